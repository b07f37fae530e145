// The error of a refused edit in a data grid (a text that does not convert for a numeric column,
// say). The last-chance handling shows it in a plain message box with its message and one "&OK":
// no bug report, no screenshot, nothing saved.
#pragma once

#include <stdexcept>

namespace crash {

class DataEditError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace crash
