// The row buffer a source cursor fills, read through the data layer's fields: the same reading
// rules as the converter's (NULL reads as "", 0 or 0.0, CHAR blank-padded, numbers read as text
// give their decimal text).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "db/code_page.h"
#include "db/fb/message.h"
#include "db/field.h"

namespace baseline {

class SourceRow {
 public:
  SourceRow(const db::fb::Metadata& layout, const db::CodePage& code_page);
  // The fields point into the buffer: the row stays where it is.
  SourceRow(const SourceRow&) = delete;
  SourceRow& operator=(const SourceRow&) = delete;

  unsigned char* Buffer() { return buffer_.data(); }
  // The field of `column`; nullptr when the select has none.
  const db::Field* FindField(std::string_view column) const;
  // The field of `column`; std::runtime_error when the select has none.
  const db::Field& FieldByName(std::string_view column) const;

 private:
  std::vector<unsigned char> buffer_;
  std::deque<db::Field> fields_;
};

}  // namespace baseline
