/*
 * Gives typed access to a raw row or parameter buffer whose layout comes from the statement's
 * metadata. The constructor records type, scale, length and offsets per column, and the getters
 * and setters use them to convert between the stored form and UTF-16 text, 32-bit integers or
 * doubles. Each value has a separate null flag, which getters check first and setters clear last.
 * One buffer serves all rows, so a value lasts only until the next fetch or write.
 */
#include "baseline/message.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "baseline/win1252.h"

namespace baseline {
namespace {

// Column scales are negative for decimals: a scale of -2 gives a factor of 0.01 when reading, and
// the negated scale gives 100 when writing.
double PowerOfTen(int exponent) {
  return std::pow(10.0, exponent);
}

std::runtime_error Unsupported(const Message::Column& column) {
  return std::runtime_error("column " + column.name + ": SQL type " + std::to_string(column.type) +
                            " is not handled");
}

std::int32_t ToInt32(double value, const std::string& name) {
  const double rounded = std::nearbyint(value);  // ties to even
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    throw std::runtime_error("column " + name + ": value out of range");
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

Message::Message(Client& client, Firebird::IMessageMetadata* metadata)
    : Message(client, metadata, {}) {}

Message::Message(Client& client, Firebird::IMessageMetadata* metadata,
                 std::vector<std::string> names) {
  Firebird::ThrowStatusWrapper* status = client.Status();
  const unsigned count = metadata->getCount(status);
  for (unsigned i = 0; i < count; ++i) {
    // Falls back to the alias when no name was supplied for the position. Clearing the lowest type
    // bit removes the nullable marker, so the switches below can compare with the plain SQL_
    // constants.
    columns_.push_back({i < names.size() ? names[i] : std::string(metadata->getAlias(status, i)),
                        metadata->getType(status, i) & ~1u, metadata->getScale(status, i),
                        metadata->getLength(status, i), metadata->getOffset(status, i),
                        metadata->getNullOffset(status, i)});
  }
  buffer_.assign(metadata->getMessageLength(status), 0);
}

// Takes the first exact, case-sensitive match. The search is linear, which is why the mappings
// resolve their indexes once and not per row.
int Message::Find(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name == name) return static_cast<int>(i);
  }
  throw std::runtime_error("no column " + std::string(name));
}

// The caller must have checked the column's type, since T is not compared with it. The buffer is
// mutable so that the const getters can share this accessor with the setters.
template <typename T>
T& Message::At(int index) const {
  return *reinterpret_cast<T*>(buffer_.data() + columns_[index].offset);
}

short& Message::NullFlag(int index) const {
  return *reinterpret_cast<short*>(buffer_.data() + columns_[index].null_offset);
}

bool Message::IsNull(int index) const {
  return NullFlag(index) != 0;
}

std::u16string Message::Text(int index) const {
  if (IsNull(index)) return {};
  const Column& column = columns_[index];
  const char* data = reinterpret_cast<const char*>(buffer_.data() + column.offset);
  switch (column.type) {
    case SQL_VARYING:
      // A VARCHAR starts with a two-byte length followed by the characters, so the text begins at
      // data + 2 and only the used part is decoded.
      return DecodeWin1252({data + 2, At<unsigned short>(index)});
    case SQL_TEXT:
      return DecodeWin1252({data, column.length});
    default:
      throw Unsupported(column);
  }
}

std::int32_t Message::Integer(int index) const {
  if (IsNull(index)) return 0;
  const Column& column = columns_[index];
  if (column.type == SQL_LONG && column.scale == 0) return At<std::int32_t>(index);
  if (column.type == SQL_SHORT && column.scale == 0) return At<std::int16_t>(index);
  // Scaled, 64-bit and floating columns take the route through double, so a stored 1234 with scale
  // -2 is read as 12.34 and returned as 12.
  return ToInt32(Float(index), column.name);
}

double Message::Float(int index) const {
  if (IsNull(index)) return 0.0;
  const Column& column = columns_[index];
  switch (column.type) {
    case SQL_DOUBLE:  // a dialect-1 NUMERIC reports a scale that does not apply to the double
      return At<double>(index);
    case SQL_FLOAT:
      return At<float>(index);
    case SQL_LONG:
      return At<std::int32_t>(index) * PowerOfTen(column.scale);
    case SQL_SHORT:
      return At<std::int16_t>(index) * PowerOfTen(column.scale);
    case SQL_INT64:
      return static_cast<double>(At<std::int64_t>(index)) * PowerOfTen(column.scale);
    default:
      throw Unsupported(column);
  }
}

void Message::SetAllNull() {
  for (std::size_t i = 0; i < columns_.size(); ++i) NullFlag(static_cast<int>(i)) = -1;
}

void Message::SetText(int index, std::u16string_view text) {
  // This exit comes before the type check, so clearing works on a column of any type.
  if (text.empty()) {
    NullFlag(index) = -1;
    return;
  }
  const Column& column = columns_[index];
  const std::string bytes = EncodeWin1252(text);
  // Checked before anything is copied, because a longer text would run into the next column's
  // bytes. One character encodes to one byte, so the size is also the character count.
  if (bytes.size() > column.length) {
    throw std::runtime_error("Trying to store a string of length " + std::to_string(bytes.size()) +
                             " into a field that can only contain " +
                             std::to_string(column.length) + " (" + column.name + ")");
  }
  char* data = reinterpret_cast<char*>(buffer_.data() + column.offset);
  switch (column.type) {
    case SQL_VARYING:
      At<unsigned short>(index) = static_cast<unsigned short>(bytes.size());
      std::memcpy(data + 2, bytes.data(), bytes.size());
      break;
    case SQL_TEXT:
      std::memcpy(data, bytes.data(), bytes.size());
      // CHAR has no stored length; the rest of the field is blank-filled so that nothing from an
      // earlier row remains.
      std::memset(data + bytes.size(), ' ', column.length - bytes.size());
      break;
    default:
      throw Unsupported(column);
  }
  MarkSet(index);
}

void Message::SetInteger(int index, std::int32_t value) {
  const Column& column = columns_[index];
  switch (column.type) {
    case SQL_LONG:
    case SQL_SHORT:
    case SQL_INT64:
      // SetFloat applies the scale and clears the null flag itself, hence the direct return.
      if (column.scale != 0) return SetFloat(index, value);
      if (column.type == SQL_LONG) {
        At<std::int32_t>(index) = value;
      } else if (column.type == SQL_INT64) {
        At<std::int64_t>(index) = value;
      } else {
        if (value < -32768 || value > 32767)
          throw std::runtime_error(column.name + ": out of range");
        At<std::int16_t>(index) = static_cast<std::int16_t>(value);
      }
      break;
    case SQL_DOUBLE:
      At<double>(index) = value;
      break;
    default:
      throw Unsupported(column);
  }
  MarkSet(index);
}

void Message::SetFloat(int index, double value) {
  const Column& column = columns_[index];
  switch (column.type) {
    case SQL_DOUBLE:
      At<double>(index) = value;
      break;
    case SQL_INT64:
      // Moves the decimals into the integer and rounds halves away from zero: 0.125 with scale -2
      // becomes 12.5 and is stored as 13. An unscaled SQL_LONG goes through ToInt32 instead, with
      // ties to even and a range check.
      At<std::int64_t>(index) = std::llround(value * PowerOfTen(-column.scale));
      break;
    case SQL_LONG:
      At<std::int32_t>(index) =
          column.scale == 0
              ? ToInt32(value, column.name)
              : static_cast<std::int32_t>(std::lround(value * PowerOfTen(-column.scale)));
      break;
    default:
      throw Unsupported(column);
  }
  MarkSet(index);
}

}  // namespace baseline
