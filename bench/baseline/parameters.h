// The parameters of a prepared statement (a phase's INSERT, the sequence update): one buffer laid
// out by the statement, which each row fills directly, value by value, before the statement runs.
// This is the baseline's whole write side; values are stored as the converter's fields store them
// (an empty text as NULL, texts in the target's code page, floating values rounded half to even
// into integer and scaled columns).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/code_page.h"
#include "db/fb/message.h"
#include "db/field.h"

namespace baseline {

class Parameters {
 public:
  // `columns` names the parameters in order: the columns they go to.
  Parameters(const db::fb::Metadata& layout, const std::vector<std::string>& columns,
             const db::CodePage& code_page);

  const std::vector<db::FieldDef>& Defs() const { return defs_; }
  unsigned char* Buffer() { return buffer_.data(); }
  // The parameter of `column`; std::runtime_error when the statement has none.
  int Find(const std::string& column) const;

  // Before each row: every parameter NULL (a zeroed buffer reads as not NULL).
  void SetAllNull();
  // Each throws std::runtime_error naming the column for a value its column cannot take: a text
  // longer than the column or with a character outside the code page, a number out of range, a
  // value of a type the column does not store this way.
  void SetText(int index, std::u16string_view text);
  void SetInteger(int index, std::int32_t value);
  void SetFloat(int index, double value);

 private:
  void StoreInteger(const db::FieldDef& def, std::int64_t value);
  void MarkSet(const db::FieldDef& def);
  [[noreturn]] void Refuse(const db::FieldDef& def, const std::string& what) const;

  std::vector<db::FieldDef> defs_;
  std::vector<unsigned char> buffer_;
  const db::CodePage& code_page_;
  std::string encoded_;  // the bytes of the last text, its storage reused
};

}  // namespace baseline
