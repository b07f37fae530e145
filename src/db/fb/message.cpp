#include "db/fb/message.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "db/error.h"
#include "db/fb/client.h"

namespace db::fb {
namespace {

SlotLayout LayoutOf(unsigned sql_type) {
  switch (sql_type) {
    case SQL_VARYING:
      return SlotLayout::kVarying;
    case SQL_SHORT:
      return SlotLayout::kInt16;
    case SQL_LONG:
      return SlotLayout::kInt32;
    case SQL_INT64:
      return SlotLayout::kInt64;
    case SQL_FLOAT:
      return SlotLayout::kFloat;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return SlotLayout::kDouble;
    default:
      return SlotLayout::kFixed;
  }
}

FieldType TypeOf(unsigned sql_type, int sub_type, int scale) {
  switch (sql_type) {
    case SQL_TEXT:
    case SQL_VARYING:
      return FieldType::kString;
    case SQL_SHORT:
      return scale < 0 ? FieldType::kScaled : FieldType::kSmallint;
    case SQL_LONG:
      return scale < 0 ? FieldType::kScaled : FieldType::kInteger;
    case SQL_INT64:
      return scale < 0 ? FieldType::kScaled : FieldType::kBigint;
    case SQL_FLOAT:
      return FieldType::kFloat;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return FieldType::kDouble;
    case SQL_TIMESTAMP:
      return FieldType::kTimestamp;
    case SQL_TYPE_DATE:
      return FieldType::kDate;
    case SQL_TYPE_TIME:
      return FieldType::kTime;
    case SQL_BOOLEAN:
      return FieldType::kBoolean;
    case SQL_BLOB:
      return sub_type == 1 ? FieldType::kTextBlob : FieldType::kBlob;
    default:
      return FieldType::kOther;
  }
}

}  // namespace

unsigned Metadata::Count() const {
  Status status;
  return metadata_->getCount(&status);
}

unsigned Metadata::Length() const {
  Status status;
  return metadata_->getMessageLength(&status);
}

std::vector<FieldDef> Metadata::Describe() const {
  Status status;
  Firebird::IMessageMetadata* metadata = metadata_.Get();
  const unsigned count = Count();
  std::vector<FieldDef> defs(count);
  for (unsigned i = 0; i < count; ++i) {
    FieldDef& def = defs[i];
    def.name = metadata->getAlias(&status, i);
    const unsigned sql_type = metadata->getType(&status, i) & ~1u;  // without the nullable bit
    def.layout = LayoutOf(sql_type);
    def.sub_type = metadata->getSubType(&status, i);
    def.scale = metadata->getScale(&status, i);
    def.length = metadata->getLength(&status, i);
    def.char_set = metadata->getCharSet(&status, i);
    def.offset = metadata->getOffset(&status, i);
    def.null_offset = metadata->getNullOffset(&status, i);
    def.type = TypeOf(sql_type, def.sub_type, def.scale);
  }
  return defs;
}

Metadata Metadata::Prefix(unsigned count) const {
  Status status;
  Owner<Firebird::IMetadataBuilder> builder(metadata_->getBuilder(&status));
  builder->truncate(&status, count);
  Metadata prefix(builder->getMetadata(&status));
  Firebird::IMessageMetadata* full = metadata_.Get();
  for (unsigned i = 0; i < count; ++i) {
    if (prefix.Get()->getOffset(&status, i) != full->getOffset(&status, i) ||
        prefix.Get()->getNullOffset(&status, i) != full->getNullOffset(&status, i)) {
      throw DatasetError("The client library lays out a partial row differently");
    }
  }
  return prefix;
}

Metadata Metadata::Repeated(unsigned times) const {
  Status status;
  Firebird::IMessageMetadata* one = metadata_.Get();
  const unsigned count = Count();
  Owner<Firebird::IMetadataBuilder> builder(Master()->getMetadataBuilder(&status, count * times));
  for (unsigned copy = 0; copy < times; ++copy) {
    for (unsigned item = 0; item < count; ++item) {
      const unsigned index = copy * count + item;
      builder->setType(&status, index, one->getType(&status, item) | 1u);
      builder->setSubType(&status, index, one->getSubType(&status, item));
      builder->setLength(&status, index, one->getLength(&status, item));
      builder->setScale(&status, index, one->getScale(&status, item));
      builder->setCharSet(&status, index, one->getCharSet(&status, item));
    }
  }
  return Metadata(builder->getMetadata(&status));
}

void MakeNamesUnique(std::vector<FieldDef>& defs) {
  std::unordered_set<std::string> taken;
  for (FieldDef& def : defs) {
    if (taken.insert(def.name).second) continue;
    for (int suffix = 1;; ++suffix) {
      std::string candidate = def.name + "_" + std::to_string(suffix);
      if (taken.insert(candidate).second) {
        def.name = std::move(candidate);
        break;
      }
    }
  }
}

void SetAllNull(const std::vector<FieldDef>& defs, unsigned char* buffer) {
  constexpr std::int16_t kNull = -1;
  for (const FieldDef& def : defs) std::memcpy(buffer + def.null_offset, &kNull, sizeof kNull);
}

}  // namespace db::fb
