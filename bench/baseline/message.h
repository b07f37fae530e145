// A message buffer laid out by a statement's metadata (a row of a select, or the parameters of an
// insert), read and written by column index with the converter's value rules.
#pragma once

#include <firebird/Interface.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baseline/firebird.h"

namespace baseline {

class Message {
 public:
  struct Column {
    std::string name;
    unsigned type;  // SQL_* without the nullable bit
    int scale;
    unsigned length;
    unsigned offset;
    unsigned null_offset;
  };

  Message(Client& client, Firebird::IMessageMetadata* metadata);
  // `names` for metadata that has none (the parameters of an insert).
  Message(Client& client, Firebird::IMessageMetadata* metadata, std::vector<std::string> names);

  unsigned char* Buffer() { return buffer_.data(); }
  const std::vector<Column>& Columns() const { return columns_; }
  // Throws std::runtime_error when there is no column of that name.
  int Find(std::string_view name) const;

  // Reading: NULL reads as "", 0 or 0.0; CHAR keeps its padding.
  bool IsNull(int index) const;
  std::u16string Text(int index) const;
  std::int32_t Integer(int index) const;
  double Float(int index) const;

  // Writing: an empty text stores NULL; a text longer than its column throws std::runtime_error.
  void SetAllNull();
  void SetText(int index, std::u16string_view text);
  void SetInteger(int index, std::int32_t value);
  void SetFloat(int index, double value);

 private:
  short& NullFlag(int index) const;
  void MarkSet(int index) { NullFlag(index) = 0; }
  template <typename T>
  T& At(int index) const;

  std::vector<Column> columns_;
  mutable std::vector<unsigned char> buffer_;
};

}  // namespace baseline
