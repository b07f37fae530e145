// A text of the catalogue, translated where it is written (i18n::Tr, i18n::TrN, so that the
// catalogue's extraction finds it), with its values put in, as the window shows it.
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "i18n/translate.h"

inline QString Formatted(const char* translated,
                         std::initializer_list<std::string_view> values = {}) {
  return QString::fromStdString(i18n::Format(translated, values));
}
