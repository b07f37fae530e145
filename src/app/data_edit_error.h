// The error of an edit in a data grid that the dataset refuses: a text longer than its column, a
// number out of range, a text the code page cannot store, "'abc' is not a valid integer value".
// The operator corrects it: the window shows it in a plain message box and keeps what was typed.
#pragma once

#include <stdexcept>

class DataEditError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
