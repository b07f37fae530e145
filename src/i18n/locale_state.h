// What Init learns of the locale, read by the number formatting afterwards.
#pragma once

#include <string>

namespace i18n::detail {

struct NumberForm {
  std::string decimal_mark = ".";
  std::string group_separator = ",";
};

// Written once by Init, before any thread starts; read-only afterwards.
NumberForm& PersonNumberForm();

}  // namespace i18n::detail
