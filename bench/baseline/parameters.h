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
  // One parameter, written as a field of the data layer is written: the target column of the
  // mapping interpreter. Each setter throws std::runtime_error naming the column for a value its
  // column cannot take: a text longer than the column or with a character outside the code page,
  // a number out of range, a value of a type the column does not store this way.
  class Parameter {
   public:
    Parameter(Parameters& owner, int index) : owner_(&owner), index_(index) {}
    void SetAsString(std::u16string_view text) { owner_->SetText(index_, text); }
    void SetAsInteger(std::int32_t value) { owner_->SetInteger(index_, value); }
    void SetAsFloat(double value) { owner_->SetFloat(index_, value); }

   private:
    Parameters* owner_;
    int index_;
  };

  // `columns` names the parameters in order: the columns they go to.
  Parameters(const db::fb::Metadata& layout, const std::vector<std::string>& columns,
             const db::CodePage& code_page);
  // The parameters point at their buffer.
  Parameters(const Parameters&) = delete;
  Parameters& operator=(const Parameters&) = delete;

  const std::vector<db::FieldDef>& Defs() const { return defs_; }
  unsigned char* Buffer() { return buffer_.data(); }
  // The parameter of `column`; nullptr when the statement has none.
  Parameter* FindField(std::string_view column);
  // The parameter of `column`; std::runtime_error when the statement has none.
  Parameter& FieldByName(std::string_view column);

  // Before each row: every parameter NULL (a zeroed buffer reads as not NULL).
  void SetAllNull();

 private:
  void SetText(int index, std::u16string_view text);
  void SetInteger(int index, std::int32_t value);
  void SetFloat(int index, double value);
  void StoreInteger(const db::FieldDef& def, std::int64_t value);
  void MarkSet(const db::FieldDef& def);
  [[noreturn]] void Refuse(const db::FieldDef& def, const std::string& what) const;

  std::vector<db::FieldDef> defs_;
  std::vector<unsigned char> buffer_;
  std::vector<Parameter> parameters_;  // one per def, in order
  const db::CodePage& code_page_;
  std::string encoded_;  // the bytes of the last text, its storage reused
};

}  // namespace baseline
