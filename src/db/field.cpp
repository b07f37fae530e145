#include "db/field.h"


#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "db/code_page.h"
#include "db/error.h"
#include "db/value_text.h"
#include "db/text.h"

namespace db {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                             1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
// 2^63: the first double beyond the 64-bit range.
constexpr double kInt64Bound = 9223372036854775808.0;

// Firebird's date and time slots: days since 17 November 1858, and units of 100 µs since
// midnight.
using Date = std::int32_t;
using Time = std::uint32_t;
struct Timestamp {
  Date date;
  Time time;
};

template <typename T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

std::u16string Widen(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

FieldFamily FamilyOf(FieldType type) {
  switch (type) {
    case FieldType::kString:
      return FieldFamily::kString;
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint:
    case FieldType::kScaled:
    case FieldType::kFloat:
    case FieldType::kDouble:
      return FieldFamily::kNumeric;
    case FieldType::kTimestamp:
    case FieldType::kDate:
    case FieldType::kTime:
      return FieldFamily::kDateTime;
    case FieldType::kBoolean:
    case FieldType::kTextBlob:
    case FieldType::kBlob:
    case FieldType::kOther:
      break;
  }
  return FieldFamily::kNone;
}

Field::Field(FieldDef def, const CodePage& code_page, const BlobSource* blobs)
    : def_(std::move(def)), code_page_(&code_page), blobs_(blobs) {}

bool Field::IsNull() const {
  return buffer_ == nullptr || Load<std::int16_t>(buffer_ + def_.null_offset) != 0;
}

std::string_view Field::Bytes() const {
  const unsigned char* at = buffer_ + def_.offset;
  if (def_.layout == SlotLayout::kVarying) {
    return {reinterpret_cast<const char*>(at + 2), Load<std::uint16_t>(at)};
  }
  return {reinterpret_cast<const char*>(at), def_.length};
}

std::int64_t Field::Integer() const {
  const unsigned char* at = buffer_ + def_.offset;
  switch (def_.layout) {
    case SlotLayout::kInt16:
      return Load<std::int16_t>(at);
    case SlotLayout::kInt32:
      return Load<std::int32_t>(at);
    default:
      return Load<std::int64_t>(at);
  }
}

double Field::Floating() const {
  const unsigned char* at = buffer_ + def_.offset;
  return def_.layout == SlotLayout::kFloat ? Load<float>(at) : Load<double>(at);
}

std::u16string Field::AsString() const {
  if (IsNull()) return {};
  const unsigned char* at = buffer_ + def_.offset;
  switch (def_.type) {
    case FieldType::kString:
      return code_page_->Decode(Bytes());
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint:
      return Widen(std::to_string(Integer()));
    case FieldType::kScaled:
      return Widen(FormatScaled(Integer(), def_.scale));
    case FieldType::kFloat:
      return Widen(FormatFloat(Floating(), 7));  // all a 4-byte float holds
    case FieldType::kDouble:
      return Widen(FormatFloat(Floating(), 15));
    case FieldType::kTimestamp: {
      const auto stamp = Load<Timestamp>(at);
      std::string text = FormatDate(stamp.date);
      if (stamp.time != 0) text += " " + FormatTime(stamp.time);
      return Widen(text);
    }
    case FieldType::kDate:
      return Widen(FormatDate(Load<Date>(at)));
    case FieldType::kTime:
      return Widen(FormatTime(Load<Time>(at)));
    case FieldType::kBoolean:
      return *at != 0 ? u"True" : u"False";
    case FieldType::kTextBlob:
      if (blobs_ != nullptr) return code_page_->Decode(blobs_->ReadBlob(at));
      [[fallthrough]];
    case FieldType::kBlob:
      return u"(BLOB)";
    case FieldType::kOther:
      break;
  }
  return {};
}

std::int32_t Field::AsInteger() const {
  if (buffer_ == nullptr) return 0;  // no current row
  if (def_.type == FieldType::kString || def_.type == FieldType::kTextBlob) {
    // NULL reads as "", which is no integer text either.
    const std::u16string text = AsString();
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
      throw ConversionError("'" + ToUtf8(text) + "' is not a valid integer value");
    }
    return value;
  }
  if (IsNull()) return 0;
  switch (def_.type) {
    case FieldType::kSmallint:
    case FieldType::kInteger:
      return static_cast<std::int32_t>(Integer());
    case FieldType::kBigint: {
      const std::int64_t value = Integer();
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        throw RangeError("Value " + std::to_string(value) + " of field '" + def_.name +
                         "' is outside the integer range");
      }
      return static_cast<std::int32_t>(value);
    }
    case FieldType::kBoolean:
      return buffer_[def_.offset] != 0 ? 1 : 0;
    case FieldType::kBlob:
    case FieldType::kOther:
      ThrowNotSupported("reading as integer");
    default:
      return ToInt32(AsFloat());
  }
}

double Field::AsFloat() const {
  if (IsNull()) return 0.0;
  const unsigned char* at = buffer_ + def_.offset;
  switch (def_.type) {
    case FieldType::kString:
    case FieldType::kTextBlob: {
      const std::u16string text = AsString();
      double value = 0;
      if (!ParseFloat(text, value)) {
        throw ConversionError("'" + ToUtf8(text) + "' is not a valid floating point value");
      }
      return value;
    }
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint:
      return static_cast<double>(Integer());
    case FieldType::kScaled:
      // Dividing by the exact power of ten rounds once: 1250 / 100 is exactly 12.5.
      return static_cast<double>(Integer()) / kPow10[-def_.scale];
    case FieldType::kFloat:
    case FieldType::kDouble:
      // A dialect-1 NUMERIC(15,2) arrives as a double with scale -2; the value is not scaled.
      return Floating();
    case FieldType::kTimestamp: {
      const auto stamp = Load<Timestamp>(at);
      return ToSerial(stamp.date, stamp.time);
    }
    case FieldType::kDate:
      return ToSerial(Load<Date>(at), 0);
    case FieldType::kTime:
      return static_cast<double>(Load<Time>(at)) / kTimeUnitsPerDay;
    case FieldType::kBoolean:
      return *at != 0 ? 1.0 : 0.0;
    case FieldType::kBlob:
    case FieldType::kOther:
      break;
  }
  ThrowNotSupported("reading as a floating value");
}

std::int32_t Field::ToInt32(double value) const {
  if (std::isnan(value)) throw ConversionError("'NAN' is not a valid integer value");
  const double rounded = std::nearbyint(value);  // ties to even in the default rounding mode
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())) {
    throw RangeError("Value " + FormatFloat(value, 15) + " of field '" + def_.name +
                     "' is outside the integer range");
  }
  return static_cast<std::int32_t>(rounded);
}

void Field::CheckWritable() const {
  if (!writable_) {
    throw DatasetError("Field '" + def_.name + "' cannot be modified: no row is being edited");
  }
}

void Field::Clear() {
  CheckWritable();
  oversize_.clear();
  Store<std::int16_t>(buffer_ + def_.null_offset, -1);
}

void Field::SetNotNull() {
  Store<std::int16_t>(buffer_ + def_.null_offset, 0);
}

void Field::SetAsString(std::u16string_view value) {
  CheckWritable();
  if (value.empty() && (def_.empty_is_null || def_.type != FieldType::kString)) {
    Clear();
    return;
  }
  switch (def_.type) {
    case FieldType::kString:
      StoreText(value);
      return;
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint: {
      std::int32_t small = 0;
      std::int64_t large = 0;
      if (TryStrToInt(value, small)) {
        StoreInteger(small);
      } else if (def_.type == FieldType::kBigint && ParseInt64(value, large)) {
        StoreInteger(large);
      } else {
        throw ConversionError("'" + ToUtf8(value) + "' is not a valid integer value");
      }
      return;
    }
    case FieldType::kScaled:
    case FieldType::kFloat:
    case FieldType::kDouble: {
      double number = 0;
      if (!ParseFloat(value, number)) {
        throw ConversionError("'" + ToUtf8(value) + "' is not a valid floating point value");
      }
      StoreFloat(number);
      return;
    }
    case FieldType::kTimestamp:
    case FieldType::kDate:
    case FieldType::kTime: {
      int day = 0;
      unsigned time = 0;
      if (!ParseDateTime(value, day, time)) {
        throw ConversionError("'" + ToUtf8(value) + "' is not a valid date and time");
      }
      StoreDayTime(day, time);
      return;
    }
    default:
      ThrowNotSupported("writing a value");
  }
}

void Field::SetAsInteger(std::int32_t value) {
  CheckWritable();
  switch (def_.type) {
    case FieldType::kString:
      StoreText(Widen(std::to_string(value)));
      return;
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint:
      StoreInteger(value);
      return;
    default:
      StoreFloat(value);
  }
}

void Field::SetAsFloat(double value) {
  CheckWritable();
  if (def_.type == FieldType::kString) {
    StoreText(Widen(FormatFloat(value, 15)));
  } else {
    StoreFloat(value);
  }
}

void Field::Assign(const Field& from) {
  CheckWritable();
  if (from.IsNull()) {
    Clear();
    return;
  }
  const FieldDef& other = from.def_;
  if (other.layout == def_.layout && other.type == def_.type && other.length == def_.length &&
      other.scale == def_.scale) {
    oversize_.clear();
    const unsigned size = def_.layout == SlotLayout::kVarying ? def_.length + 2 : def_.length;
    std::memcpy(buffer_ + def_.offset, from.buffer_ + other.offset, size);
    SetNotNull();
    return;
  }
  switch (Family()) {
    case FieldFamily::kString:
      SetAsString(from.AsString());
      return;
    case FieldFamily::kNumeric:
    case FieldFamily::kDateTime:
      SetAsFloat(from.AsFloat());
      return;
    case FieldFamily::kNone:
      break;
  }
  ThrowNotSupported("a value of another type");
}

void Field::StoreText(std::u16string_view value) {
  code_page_->EncodeTo(value, oversize_);
  if (oversize_.size() > def_.length) {
    Store<std::int16_t>(buffer_ + def_.null_offset, -1);
    return;  // pending until the post refuses it
  }
  StoreBytes(oversize_);
  oversize_.clear();
}

void Field::StoreBytes(std::string_view bytes) {
  unsigned char* at = buffer_ + def_.offset;
  if (def_.layout == SlotLayout::kVarying) {
    Store<std::uint16_t>(at, static_cast<std::uint16_t>(bytes.size()));
    at += 2;
  } else {
    // CHAR is padded to its length: with blanks, or zero bytes for OCTETS.
    std::memset(at + bytes.size(), def_.char_set == 1 ? 0 : ' ', def_.length - bytes.size());
  }
  std::memcpy(at, bytes.data(), bytes.size());
  SetNotNull();
}

void Field::StoreInteger(std::int64_t value) {
  std::int64_t low = std::numeric_limits<std::int64_t>::min();
  std::int64_t high = std::numeric_limits<std::int64_t>::max();
  if (def_.layout == SlotLayout::kInt16) {
    low = std::numeric_limits<std::int16_t>::min();
    high = std::numeric_limits<std::int16_t>::max();
  } else if (def_.layout == SlotLayout::kInt32) {
    low = std::numeric_limits<std::int32_t>::min();
    high = std::numeric_limits<std::int32_t>::max();
  }
  if (value < low || value > high) {
    throw RangeError("Value " + FormatScaled(value, def_.scale) + " is out of range for field '" +
                     def_.name + "' (" + FormatScaled(low, def_.scale) + " to " +
                     FormatScaled(high, def_.scale) + ")");
  }
  unsigned char* at = buffer_ + def_.offset;
  switch (def_.layout) {
    case SlotLayout::kInt16:
      Store(at, static_cast<std::int16_t>(value));
      break;
    case SlotLayout::kInt32:
      Store(at, static_cast<std::int32_t>(value));
      break;
    default:
      Store(at, value);
  }
  SetNotNull();
}

void Field::StoreFloat(double value) {
  switch (def_.type) {
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kBigint:
    case FieldType::kScaled: {
      const double scaled = value * kPow10[-def_.scale];
      const double rounded = std::nearbyint(scaled);  // ties to even
      if (!(rounded >= -kInt64Bound && rounded < kInt64Bound)) {
        throw RangeError("Value " + FormatFloat(value, 15) + " is out of range for field '" +
                         def_.name + "'");
      }
      StoreInteger(static_cast<std::int64_t>(rounded));
      return;
    }
    case FieldType::kFloat:
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        throw RangeError("Value " + FormatFloat(value, 15) + " is out of range for field '" +
                         def_.name + "'");
      }
      Store(buffer_ + def_.offset, static_cast<float>(value));
      SetNotNull();
      return;
    case FieldType::kDouble:
      Store(buffer_ + def_.offset, value);
      SetNotNull();
      return;
    case FieldType::kTimestamp:
    case FieldType::kDate:
    case FieldType::kTime: {
      int day = 0;
      unsigned time = 0;
      if (!FromSerial(value, day, time)) {
        throw RangeError("Value " + FormatFloat(value, 15) + " is out of range for field '" +
                         def_.name + "'");
      }
      StoreDayTime(day, time);
      return;
    }
    default:
      ThrowNotSupported("writing a number");
  }
}

void Field::StoreDayTime(int day, unsigned time) {
  unsigned char* at = buffer_ + def_.offset;
  switch (def_.type) {
    case FieldType::kTimestamp:
      Store(at, Timestamp{day, time});
      break;
    case FieldType::kDate:
      Store<Date>(at, day);
      break;
    default:
      Store<Time>(at, time);
  }
  SetNotNull();
}

void Field::ThrowNotSupported(const char* what) const {
  throw DatasetError("Field '" + def_.name + "': " + what + " is not supported for its type");
}

}  // namespace db
