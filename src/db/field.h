// A column of a dataset's current row, read and written as text, integer or floating value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {

class CodePage;

// The column types the layer distinguishes, from the column's SQL type.
enum class FieldType {
  kString,     // CHAR, VARCHAR
  kSmallint,   // SMALLINT, scale 0
  kInteger,    // INTEGER, scale 0
  kBigint,     // BIGINT, scale 0
  kScaled,     // NUMERIC/DECIMAL stored as a scaled SMALLINT, INTEGER or BIGINT
  kFloat,      // FLOAT
  kDouble,     // DOUBLE PRECISION (and dialect-1 NUMERIC of precision 10 to 18)
  kTimestamp,  // TIMESTAMP (and dialect-1 DATE)
  kDate,       // dialect-3 DATE
  kTime,       // TIME
  kBoolean,
  kTextBlob,  // BLOB SUB_TYPE TEXT
  kBlob,      // any other BLOB
  kOther,     // anything else (array columns, types of later servers)
};

// The family decides whether the null-defaulting pass fills a NULL (TOtr::NeutralValueOf holds
// the values).
enum class FieldFamily { kNumeric, kString, kDateTime, kNone };

FieldFamily FamilyOf(FieldType type);

// How a value lies in its message slot, where reading and writing it depend on that: a VARCHAR
// starts with its 16-bit length; integers and floating values come in sizes; anything else is
// `length` bytes as they are.
enum class SlotLayout { kFixed, kVarying, kInt16, kInt32, kInt64, kFloat, kDouble };

// Description of one column as the layer keeps it.
struct FieldDef {
  std::string name;
  FieldType type = FieldType::kOther;
  SlotLayout layout = SlotLayout::kFixed;
  int sub_type = 0;
  int scale = 0;        // 0 or negative, for kScaled
  unsigned length = 0;  // bytes of the slot (declared length for texts)
  unsigned char_set = 0;
  unsigned offset = 0;       // of the value in the message buffer
  unsigned null_offset = 0;  // of the 16-bit NULL indicator
  bool not_null = false;     // NOT NULL, with or without a default (table fields only)
  bool required = false;     // NOT NULL without a default (table fields only)
  bool read_only = false;    // computed by the database
  // An empty text stores NULL; query parameters turn this off for their text slots, so that ''
  // is compared as ''.
  bool empty_is_null = true;
};

// Reads the blobs of a dataset's connection and transaction, for BLOB columns read as text.
class BlobSource {
 public:
  // `blob_id` points at the 8-byte blob id of a message slot.
  virtual std::string ReadBlob(const unsigned char* blob_id) const = 0;

 protected:
  ~BlobSource() = default;
};

// Reads and writes one column of a row buffer that the owning dataset keeps. A Field stays valid
// while its dataset stays open on the same statement.
//
// Reading: a NULL column (and every column while the dataset has no current row) reads as "", 0 or
// 0.0, except that a text column read as integer must hold an integer text, and NULL, like '', does
// not: ConversionError "'%s' is not a valid integer value". CHAR reads blank-padded. A number read
// as text gives its decimal text (1.5 -> "1.5", 3.0 -> "3"). A floating or scaled value read as
// integer rounds ties to even; a value outside the 32-bit range is a RangeError.
//
// Writing: an empty text stores NULL. Numbers written to a text column become their decimal text.
// A floating value written to an integer column rounds ties to even; a value outside the column's
// range is a RangeError; a text that does not convert to a numeric column is a ConversionError. A
// text longer than its column is kept aside (the field reads as NULL meanwhile): the post that
// follows refuses it. A date-time column reads and writes as the serial number of days since
// 30 December 1899 and as "dd/mm/yyyy hh:nn:ss" (also written "yyyy-mm-dd hh:nn:ss"). BOOLEAN
// reads "True" or "False", a text BLOB its text, any other BLOB "(BLOB)"; of these only NULL can
// be written, any other value is a DatasetError.
class Field {
 public:
  // `blobs` is needed only for text BLOB columns.
  Field(FieldDef def, const CodePage& code_page, const BlobSource* blobs = nullptr);

  const std::string& FieldName() const { return def_.name; }
  const FieldDef& Def() const { return def_; }
  FieldType DataType() const { return def_.type; }
  FieldFamily Family() const { return FamilyOf(def_.type); }
  // NOT NULL in the table, with or without a default; a computed column never is. A table's
  // insert sends every writable column, so a default never fills a NULL left here.
  bool NotNull() const { return def_.not_null; }
  // NotNull without a default: the table's Post refuses a NULL here before sending the row.
  bool Required() const { return def_.required; }
  bool ReadOnly() const { return def_.read_only; }

  bool IsNull() const;
  std::u16string AsString() const;
  std::int32_t AsInteger() const;
  double AsFloat() const;

  void Clear();  // sets NULL
  void SetAsString(std::u16string_view value);
  void SetAsInteger(std::int32_t value);
  void SetAsFloat(double value);
  // The value of `from` (NULL when it is NULL, or while it keeps a text aside): its bytes when
  // both are of one type, length and scale; otherwise as text, number or date-time by the
  // families, as the setters convert. Other families (BLOB, BOOLEAN) take NULL only.
  void Assign(const Field& from);

  // The owning dataset points the field at its current row buffer (nullptr: no current row).
  // Writing is allowed only to a writable buffer (a row being inserted or edited, a parameter);
  // otherwise it is a DatasetError.
  void Bind(unsigned char* buffer, bool writable) {
    buffer_ = buffer;
    writable_ = writable && buffer != nullptr;
    oversize_.clear();  // a text kept aside belongs to the row it was written to
  }

  // Text values longer than the column are kept aside until the post checks them, since the slot
  // cannot hold them; this is the length in code-page bytes of the pending value, or 0.
  std::size_t OversizeLength() const { return oversize_.size(); }
  const std::string& OversizeBytes() const { return oversize_; }

 private:
  std::string_view Bytes() const;
  std::int64_t Integer() const;
  double Floating() const;
  void SetNotNull();
  void StoreText(std::u16string_view value);
  void StoreBytes(std::string_view bytes);
  void StoreInteger(std::int64_t value);
  void StoreFloat(double value);
  void StoreDayTime(int day, unsigned time);
  std::int32_t ToInt32(double value) const;
  [[noreturn]] void ThrowNotSupported(const char* what) const;
  void CheckWritable() const;

  FieldDef def_;
  const CodePage* code_page_;
  const BlobSource* blobs_;
  unsigned char* buffer_ = nullptr;
  bool writable_ = false;
  std::string oversize_;  // also the encoding scratch of every text written
};

}  // namespace db
