#include "app/row_cursor.h"

#include <stdexcept>

#include "app/data_edit_error.h"
#include "db/error.h"

namespace {

// The server's refusals of a change that the operator can mend or try again: a key that is taken,
// a text too long for a column, a row another transaction holds, a read-only database.
void ThrowIfRefused(const db::ServerError& error) {
  switch (error.GetKind()) {
    case db::ServerError::Kind::kKeyViolation:
    case db::ServerError::Kind::kStringTruncation:
    case db::ServerError::Kind::kLockConflict:
    case db::ServerError::Kind::kReadOnlyDatabase:
      throw DataEditError(error.what());
    default:
      return;
  }
}

}  // namespace

RowCursor::RowCursor(db::Dataset& dataset) : dataset_(dataset) {
  dataset_.First();
  for (int column = 0; column < dataset_.FieldCount(); ++column) {
    columns_.append(QString::fromStdString(dataset_.Fields(column).FieldName()));
  }
}

ColumnRule RowCursor::Rule(int column) const {
  const db::Field& field = dataset_.Fields(column);
  switch (field.DataType()) {
    case db::FieldType::kString:
      return {static_cast<int>(field.Def().length), false};
    case db::FieldType::kSmallint:
    case db::FieldType::kInteger:
    case db::FieldType::kBigint:
      return {0, true};
    default:
      return {};
  }
}

std::vector<CursorRow> RowCursor::Fetch(int count) {
  std::vector<CursorRow> rows;
  while (static_cast<int>(rows.size()) < count) {
    // Rows already copied go out first, and the dataset is moved only when none are waiting.
    // Asking for 100 with 30 left returns 30.
    if (unread_.empty() && !ReadNext()) break;
    rows.push_back(std::move(unread_.front()));
    unread_.pop_front();
  }
  return rows;
}

bool RowCursor::ReadNext() {
  if (exhausted_) return false;
  if (started_) {
    dataset_.Next();
  } else {
    started_ = true;  // the constructor left the first row current
  }
  if (dataset_.Eof()) {
    exhausted_ = true;
    return false;
  }
  unread_.push_back(Current());
  return true;
}

CursorRow RowCursor::Current() const {
  CursorRow row;
  row.values.reserve(dataset_.FieldCount());
  for (int column = 0; column < dataset_.FieldCount(); ++column) {
    row.values.append(QString::fromStdU16String(dataset_.Fields(column).AsString()));
  }
  row.key = CurrentKey();
  return row;
}

void RowCursor::TakeCurrentAsUnread() {
  if (dataset_.Eof()) {
    exhausted_ = true;
  } else {
    unread_.push_back(Current());
  }
}

// Editable and Deletable are false in this class, so only a caller that skipped them gets this
// far.
QStringList RowCursor::Write(const std::string& /*key*/, int /*column*/, const QString& /*text*/) {
  throw std::logic_error("the rows of a query are not edited");
}

void RowCursor::Remove(const std::string& /*key*/) {
  throw std::logic_error("the rows of a query are not deleted");
}

CursorRow RowCursor::Insert(const std::vector<std::pair<int, QString>>& /*values*/) {
  throw std::logic_error("no rows are inserted into a query");
}

bool TableCursor::Editable(int column) const {
  const db::Field& field = table_.Fields(column);
  switch (field.DataType()) {
    case db::FieldType::kTextBlob:
    case db::FieldType::kBlob:
    case db::FieldType::kBoolean:
    case db::FieldType::kOther:
      return false;
    default:
      return !field.ReadOnly();
  }
}

std::vector<int> TableCursor::KeyColumns() const {
  std::vector<int> key;
  for (const std::string& name : table_.PrimaryKeyColumns()) {
    const auto column = Columns().indexOf(QString::fromStdString(name));
    if (column >= 0) key.push_back(static_cast<int>(column));
  }
  return key;
}

void TableCursor::PostValues(const std::vector<std::pair<int, QString>>& values) {
  try {
    try {
      for (const auto& [column, text] : values) {
        table_.Fields(column).SetAsString(text.toStdU16String());
      }
      table_.Post();
    } catch (const db::ConversionError& error) {
      throw DataEditError(error.what());
    } catch (const db::RangeError& error) {
      throw DataEditError(error.what());
    } catch (const db::DatasetError& error) {
      // In insert or edit state the post refuses only values: too long, or required and empty.
      throw DataEditError(error.what());
    } catch (const db::ServerError& error) {
      ThrowIfRefused(error);
      throw;
    }
  } catch (...) {
    table_.Cancel();
    throw;
  }
}

QStringList TableCursor::Write(const std::string& key, int column, const QString& text) {
  table_.Locate(key);
  table_.Edit();
  PostValues({{column, text}});
  table_.Locate(key);  // as stored: computed columns and triggers have had their say
  return Current().values;
}

CursorRow TableCursor::Insert(const std::vector<std::pair<int, QString>>& values) {
  table_.Append();
  PostValues(values);
  const std::string key = table_.RowKey();
  table_.Locate(key);  // as stored
  return Current();
}

void TableCursor::Remove(const std::string& key) {
  table_.Locate(key);
  try {
    table_.Delete();
  } catch (const db::ServerError& error) {
    ThrowIfRefused(error);
    throw;
  }
  TakeCurrentAsUnread();
}
