// The window's texts from the program's catalogue as Qt strings: i18n gives UTF-8, Qt holds UTF-16.
// The window marks its texts with i18n::Tr and i18n::TrN as every layer does, so that one
// catalogue holds them all:
//   Translated(i18n::Tr("Databases"))
//   Formatted(i18n::Tr("emptying %s…"), table)
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "i18n/translate.h"

// `text`, a translation (UTF-8), as a Qt string.
inline QString Translated(const char* text) {
  return QString::fromUtf8(text);
}

// `pattern`, a translation, with its %s and %N$s replaced by `values` as i18n::Format does. The
// values' UTF-8 copies live until the end of the call's full expression, past Format's return.
template <typename... Values>
QString Formatted(const char* pattern, const Values&... values) {
  return QString::fromStdString(
      i18n::Format(pattern, {std::string_view(QString(values).toStdString())...}));
}

// A phase's name ("products") in the operator's language ("produtos"): the conversion layer's
// catalogue has the names.
inline QString PhaseText(const std::string& phase) {
  return phase.empty() ? QString() : Translated(i18n::Tr(phase.c_str()));
}
