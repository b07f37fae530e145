#include "baseline/parameters.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "db/error.h"

namespace baseline {
namespace {

template <typename T>
void Store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

Parameters::Parameters(const db::fb::Metadata& layout, const std::vector<std::string>& columns,
                       const db::CodePage& code_page)
    : defs_(layout.Describe()), buffer_(layout.Length(), 0), code_page_(code_page) {
  if (defs_.size() != columns.size()) {
    throw std::runtime_error("the statement takes " + std::to_string(defs_.size()) +
                             " parameters for " + std::to_string(columns.size()) + " columns");
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    defs_[i].name = columns[i];
    parameters_.emplace_back(*this, static_cast<int>(i));
  }
}

Parameters::Parameter* Parameters::FindField(std::string_view column) {
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].name == column) return &parameters_[i];
  }
  return nullptr;
}

Parameters::Parameter& Parameters::FieldByName(std::string_view column) {
  if (Parameter* parameter = FindField(column)) return *parameter;
  throw std::runtime_error("no parameter for the column " + std::string(column));
}

void Parameters::SetAllNull() {
  db::fb::SetAllNull(defs_, buffer_.data());
}

void Parameters::MarkSet(const db::FieldDef& def) {
  Store<std::int16_t>(buffer_.data() + def.null_offset, 0);
}

void Parameters::Refuse(const db::FieldDef& def, const std::string& what) const {
  throw std::runtime_error("column " + def.name + ": " + what);
}

void Parameters::SetText(int index, std::u16string_view text) {
  const db::FieldDef& def = defs_[index];
  if (text.empty()) return;  // stays NULL
  if (def.type != db::FieldType::kString) Refuse(def, "a text for a column that is no text");
  try {
    code_page_.EncodeTo(text, encoded_);
  } catch (const db::ConversionError& error) {
    Refuse(def, error.what());
  }
  if (encoded_.size() > def.length) {
    Refuse(def, "a text of " + std::to_string(encoded_.size()) + " bytes for " +
                    std::to_string(def.length));
  }
  unsigned char* at = buffer_.data() + def.offset;
  if (def.layout == db::SlotLayout::kVarying) {
    Store(at, static_cast<std::uint16_t>(encoded_.size()));
    at += 2;
  } else {
    std::memset(at + encoded_.size(), ' ', def.length - encoded_.size());
  }
  std::memcpy(at, encoded_.data(), encoded_.size());
  MarkSet(def);
}

void Parameters::SetInteger(int index, std::int32_t value) {
  const db::FieldDef& def = defs_[index];
  switch (def.type) {
    case db::FieldType::kSmallint:
    case db::FieldType::kInteger:
    case db::FieldType::kBigint:
      StoreInteger(def, value);
      return;
    default:
      SetFloat(index, value);
  }
}

void Parameters::SetFloat(int index, double value) {
  const db::FieldDef& def = defs_[index];
  switch (def.type) {
    case db::FieldType::kSmallint:
    case db::FieldType::kInteger:
    case db::FieldType::kBigint:
    case db::FieldType::kScaled: {
      // Rounded here, half to even: the server would round half away from zero.
      const double scaled = std::nearbyint(value * std::pow(10.0, -def.scale));
      if (!(std::fabs(scaled) < 9223372036854775808.0)) Refuse(def, "a value out of range");
      StoreInteger(def, static_cast<std::int64_t>(scaled));
      return;
    }
    case db::FieldType::kFloat:
      Store(buffer_.data() + def.offset, static_cast<float>(value));
      MarkSet(def);
      return;
    case db::FieldType::kDouble:
      Store(buffer_.data() + def.offset, value);
      MarkSet(def);
      return;
    default:
      Refuse(def, "a number for a column that is no number");
  }
}

void Parameters::StoreInteger(const db::FieldDef& def, std::int64_t value) {
  unsigned char* at = buffer_.data() + def.offset;
  switch (def.layout) {
    case db::SlotLayout::kInt16:
      if (value < std::numeric_limits<std::int16_t>::min() ||
          value > std::numeric_limits<std::int16_t>::max()) {
        Refuse(def, "a value out of range");
      }
      Store(at, static_cast<std::int16_t>(value));
      break;
    case db::SlotLayout::kInt32:
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        Refuse(def, "a value out of range");
      }
      Store(at, static_cast<std::int32_t>(value));
      break;
    default:
      Store(at, value);
  }
  MarkSet(def);
}

}  // namespace baseline
