#include "db/table.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "db/code_page.h"
#include "db/database.h"
#include "db/error.h"
#include "db/fb/message.h"
#include "db/fb/packed_inserts.h"
#include "db/fb/statement.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {
namespace {

// Opens `query` on a select over the system tables whose parameter :TABLE_NAME is `table_name`.
void OpenOnTableName(Query& query, std::initializer_list<const char16_t*> lines,
                     const std::string& table_name) {
  for (const char16_t* line : lines) query.SQL().Add(line);
  query.ParamByName("TABLE_NAME").SetAsString(query.Db().Codepage().Decode(table_name));
  query.Open();
}

// Whether a row trigger of this RDB$TRIGGER_TYPE fires before an insert. A DML trigger's type is
// 1 (before) or 2 (after), plus up to three two-bit action slots (1 insert, 2 update, 3 delete)
// at bits 1, 3 and 5 counted from the type plus one; database and DDL triggers start at 8192.
bool FiresBeforeInsert(long long type) {
  if (type <= 0 || type >= 8192 || type % 2 == 0) return false;
  const long long slots = type + 1;
  for (int shift = 1; shift <= 5; shift += 2) {
    if (((slots >> shift) & 3) == 1) return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

const char* NeutralSql(NeutralValue value, FieldType type) {
  switch (value) {
    case NeutralValue::kZero:
      return "0";
    case NeutralValue::kBlank:
      return "' '";
    case NeutralValue::kDayZero:
      break;
  }
  switch (type) {
    case FieldType::kDate:
      return "CAST('1899-12-30' AS DATE)";
    case FieldType::kTime:
      return "CAST('00:00:00' AS TIME)";
    default:
      return "CAST('1899-12-30 00:00:00' AS TIMESTAMP)";
  }
}

}  // namespace

struct Table::Column {
  std::string name;  // as stored
  bool not_null = false;
  bool has_default = false;
  bool computed = false;
};

struct Table::Impl {
  const FieldDef& KeyDef() const { return row_defs[writable_count]; }

  std::vector<std::string> primary_key;   // its columns' names as stored, in key order
  bool trigger_fills_on_insert = false;   // an active trigger fires before each insert
  std::string table_sql;                  // the table's name as the statements write it
  std::vector<std::string> writable_sql;  // the writable columns, as the statements write them
  std::vector<std::string> column_sql;    // each field's column as the statements write it
  // The cursor's row: the writable columns, the row key, the computed columns. The INSERT takes
  // the first writable_count items of a row buffer, the UPDATE one more (the key).
  std::vector<FieldDef> row_defs;
  unsigned writable_count = 0;
  // The layouts: a row is the select's output, the INSERT's and UPDATE's parameters are prefixes
  // of it, the key is the DELETE's parameter and the INSERT returns the new row's key.
  fb::Statement select;
  fb::Statement insert;  // returns the new row's key in kReturningKey mode
  fb::Statement update;  // none when no column is writable
  fb::Statement remove;
  fb::Statement locate;    // prepared by the first Locate
  std::string row_select;  // the cursor's select without its order
  fb::Metadata insert_layout;
  fb::Metadata update_layout;
  unsigned key_offset = 0;  // of the key in the DELETE's message
  unsigned returned_offset = 0;
  std::unique_ptr<fb::PackedInserts> packed;  // kPacked mode only
  long long inserts_posted = 0;
  fb::Cursor cursor;
  bool cursor_at_end = true;
  // Row buffers: the last fetched row, the row being inserted or edited, the last posted row.
  std::vector<unsigned char> row;
  std::vector<unsigned char> work;
  std::vector<unsigned char> posted;
  std::vector<unsigned char> key;
  std::vector<unsigned char> returned;
  enum class Current { kNone, kRow, kPosted } current = Current::kNone;
  unsigned char* bound = nullptr;
  bool bound_writable = false;
};

Table::Table(std::string name, Database& database, Transaction& transaction)
    : Dataset(std::move(name), database, transaction), impl_(std::make_unique<Impl>()) {}

Table::~Table() {
  Close();
}

void Table::SetTableName(std::string table_name) {
  if (active_) throw DatasetError(name_ + ": the table name cannot change while the table is open");
  table_name_ = std::move(table_name);
}

std::string Table::Quote(const std::string& identifier) const {
  // Dialect 1 has no quoted identifiers ("x" is a string there); its names are plain upper case.
  if (Db().SqlDialect() < 3) return identifier;
  std::string quoted = "\"";
  for (const char c : identifier) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

std::vector<Table::Column> Table::ReadColumns() {
  Query query(name_, Db(), Tx());
  OpenOnTableName(query,
                  {
                      u"SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) AS FIELD_NAME,",
                      u"  CASE WHEN RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1 THEN 1 ELSE 0 END,",
                      u"  CASE WHEN RF.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL",
                      u"    AND RF.RDB$IDENTITY_TYPE IS NULL THEN 0 ELSE 1 END,",
                      u"  CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END",
                      u"FROM RDB$RELATION_FIELDS RF",
                      u"JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE",
                      u"WHERE RF.RDB$RELATION_NAME = :TABLE_NAME AND F.RDB$DIMENSIONS IS NULL",
                      u"ORDER BY RF.RDB$FIELD_POSITION",
                  },
                  table_name_);
  std::vector<Column> columns;
  for (; !query.Eof(); query.Next()) {
    columns.push_back({Db().Codepage().Encode(query.Fields(0).AsString()),
                       query.Fields(1).AsInteger() != 0, query.Fields(2).AsInteger() != 0,
                       query.Fields(3).AsInteger() != 0});
  }
  return columns;
}

std::vector<std::string> Table::ReadPrimaryKey() {
  Query query(name_, Db(), Tx());
  OpenOnTableName(
      query,
      {
          u"SELECT TRIM(TRAILING FROM S.RDB$FIELD_NAME)",
          u"FROM RDB$RELATION_CONSTRAINTS RC",
          u"JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME",
          u"WHERE RC.RDB$RELATION_NAME = :TABLE_NAME AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
          u"ORDER BY S.RDB$FIELD_POSITION",
      },
      table_name_);
  std::vector<std::string> key;
  for (; !query.Eof(); query.Next()) {
    key.push_back(Db().Codepage().Encode(query.Fields(0).AsString()));
  }
  return key;
}

bool Table::ReadTriggerFillsOnInsert() {
  Query query(name_, Db(), Tx());
  // CHECK constraints are system triggers too; they cannot give a column a value.
  OpenOnTableName(query,
                  {
                      u"SELECT RDB$TRIGGER_TYPE FROM RDB$TRIGGERS",
                      u"WHERE RDB$RELATION_NAME = :TABLE_NAME",
                      u"  AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0",
                      u"  AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                  },
                  table_name_);
  for (; !query.Eof(); query.Next()) {
    if (FiresBeforeInsert(query.Fields(0).AsInteger())) return true;
  }
  return false;
}

void Table::Open() {
  if (active_) return;
  if (table_name_.empty()) throw DatasetError(name_ + ": no table name is set");
  StartedTransaction();
  const std::vector<Column> columns = ReadColumns();
  if (columns.empty()) {
    throw DatasetError(name_ + ": Table '" + table_name_ + "' does not exist");
  }
  try {
    impl_->primary_key = ReadPrimaryKey();
    impl_->trigger_fills_on_insert = ReadTriggerFillsOnInsert();
    PrepareStatements(columns, impl_->primary_key);
    active_ = true;
    state_ = State::kBrowse;
    OpenCursor();
  } catch (...) {
    Close();
    throw;
  }
}

void Table::PrepareStatements(const std::vector<Column>& columns,
                              const std::vector<std::string>& key) {
  Impl& m = *impl_;
  std::vector<std::string> writable;
  std::vector<std::string> computed;
  for (const Column& column : columns) {
    (column.computed ? computed : writable).push_back(Quote(column.name));
  }
  m.table_sql = Quote(table_name_);
  m.writable_sql = writable;
  m.writable_count = static_cast<unsigned>(writable.size());

  std::string select = "SELECT ";
  for (const std::string& column : writable) select += column + ", ";
  select += "RDB$DB_KEY";
  for (const std::string& column : computed) select += ", " + column;
  select += " FROM " + m.table_sql;
  m.row_select = select;
  if (!key.empty()) {
    std::vector<std::string> quoted;
    for (const std::string& column : key) quoted.push_back(Quote(column));
    select += " ORDER BY " + Join(quoted, ", ");
  }
  m.select = PrepareStatement(select);
  const fb::Metadata& row_layout = m.select.Output();
  m.row_defs = row_layout.Describe();
  const std::size_t row_length = row_layout.Length();
  m.row.assign(row_length, 0);
  m.work.assign(row_length, 0);
  m.posted.assign(row_length, 0);

  m.insert_layout = row_layout.Prefix(m.writable_count);
  PrepareInsert(insert_mode_);

  if (!writable.empty()) {
    m.update = PrepareStatement("UPDATE " + m.table_sql + " SET " + Join(writable, " = ?, ") +
                                " = ? WHERE RDB$DB_KEY = ?");
    m.update_layout = row_layout.Prefix(m.writable_count + 1);
  }
  m.remove = PrepareStatement("DELETE FROM " + m.table_sql + " WHERE RDB$DB_KEY = ?");
  m.key_offset = m.remove.Input().Describe()[0].offset;
  m.key.assign(m.remove.Input().Length(), 0);

  std::deque<Field> fields;
  unsigned next_writable = 0;
  unsigned next_computed = m.writable_count + 1;
  for (const Column& column : columns) {
    FieldDef def = m.row_defs[column.computed ? next_computed++ : next_writable++];
    def.not_null = column.not_null && !column.computed;
    def.required = def.not_null && !column.has_default;
    def.read_only = column.computed;
    fields.emplace_back(std::move(def), Db().Codepage(), Blobs());
    m.column_sql.push_back(Quote(column.name));
  }
  SetFields(std::move(fields));
}

void Table::PrepareInsert(InsertMode mode) {
  Impl& m = *impl_;
  m.packed.reset();  // it sends through the INSERT prepared here
  // Every writable column is named, so that a NULL is sent as NULL and no DEFAULT applies.
  std::string insert = "INSERT INTO " + m.table_sql;
  if (m.writable_sql.empty()) {
    insert += " DEFAULT VALUES";
  } else {
    std::vector<std::string> marks(m.writable_sql.size(), "?");
    insert += " (" + Join(m.writable_sql, ", ") + ") VALUES (" + Join(marks, ", ") + ")";
  }
  if (mode == InsertMode::kReturningKey) {
    m.insert = PrepareStatement(insert + " RETURNING RDB$DB_KEY");
    m.returned_offset = m.insert.Output().Describe()[0].offset;
    m.returned.assign(m.insert.Output().Length(), 0);
  } else {
    m.insert = PrepareStatement(insert);
  }
  if (mode == InsertMode::kPacked && !m.writable_sql.empty()) {
    m.packed = std::make_unique<fb::PackedInserts>(
        m.table_sql, m.writable_sql, m.insert, m.insert_layout,
        [this](std::string_view sql) { return PrepareStatement(sql); });
  }
}

void Table::SetInsertMode(InsertMode mode) {
  if (!active_ || mode == insert_mode_) {
    insert_mode_ = mode;
    return;
  }
  CheckBrowse();
  SendHeldRows();
  PrepareInsert(mode);
  insert_mode_ = mode;
}

void Table::OpenCursor() {
  Impl& m = *impl_;
  m.cursor.Close();
  m.cursor = m.select.OpenCursor(StartedTransaction());
  m.cursor_at_end = false;
  rec_no_ = 0;
  FetchRow();
}

void Table::FetchRow() {
  Impl& m = *impl_;
  if (!m.cursor_at_end && m.cursor.Fetch(m.row.data())) {
    ++rec_no_;
    m.current = Impl::Current::kRow;
    BindRow(m.row.data(), false);
    eof_ = false;
    return;
  }
  m.cursor_at_end = true;
  m.current = Impl::Current::kNone;
  BindRow(nullptr, false);
  eof_ = true;
}

void Table::BindRow(unsigned char* buffer, bool writable) {
  Impl& m = *impl_;
  if (m.bound == buffer && m.bound_writable == writable) return;
  BindFields(buffer, writable);
  m.bound = buffer;
  m.bound_writable = writable;
}

unsigned char* Table::CurrentRow() const {
  switch (impl_->current) {
    case Impl::Current::kRow:
      return impl_->row.data();
    case Impl::Current::kPosted:
      return impl_->posted.data();
    case Impl::Current::kNone:
      break;
  }
  return nullptr;
}

void Table::CheckBrowse() const {
  if (!active_) {
    throw DatasetError(name_ + ": Cannot perform this operation on a closed dataset");
  }
  if (state_ != State::kBrowse) {
    throw DatasetError(name_ + ": a row is being inserted or edited; Post or Cancel it first");
  }
}

void Table::CheckCurrentRow() const {
  if (impl_->current == Impl::Current::kNone)
    throw DatasetError(name_ + ": there is no current row");
}

bool Table::CurrentRowHasKey() const {
  std::int16_t null = 0;
  std::memcpy(&null, CurrentRow() + impl_->KeyDef().null_offset, sizeof null);
  return null == 0;
}

void Table::CheckCurrentRowKey() const {
  CheckCurrentRow();
  if (!CurrentRowHasKey()) {
    throw DatasetError(name_ + ": the row was appended without its row key; read it again to " +
                       "locate, edit or delete it");
  }
}

void Table::Refresh() {
  CheckBrowse();
  SendHeldRows();
  const bool had_row = CurrentRow() != nullptr && CurrentRowHasKey();
  const std::string key = had_row ? RowKey() : std::string();
  OpenCursor();
  if (!had_row) return;
  try {
    Locate(key);
  } catch (const DatasetError&) {
    // The row is gone: the cursor's first row stays current.
  }
}

void Table::Close() {
  if (HeldRows() > 0 && Tx().InTransaction()) {
    try {
      SendHeldRows();
    } catch (const Error&) {
      // Nobody to tell: a caller that must know sends them before closing.
    }
  }
  // Also tidies up after an Open that failed half-way.
  impl_->cursor.Close();
  ClearFields();
  impl_ = std::make_unique<Impl>();
  active_ = false;
  eof_ = true;
  rec_no_ = 0;
  state_ = State::kInactive;
}

void Table::ReleaseStatements() noexcept {
  Close();
}

void Table::First() {
  CheckBrowse();
  SendHeldRows();
  if (impl_->current == Impl::Current::kRow && rec_no_ == 1) return;
  OpenCursor();
}

void Table::Next() {
  CheckBrowse();
  SendHeldRows();
  if (!eof_) FetchRow();
}

void Table::Append() {
  CheckBrowse();
  Impl& m = *impl_;
  std::fill(m.work.begin(), m.work.end(), 0);
  fb::SetAllNull(m.row_defs, m.work.data());
  BindRow(m.work.data(), true);
  state_ = State::kInsert;
  eof_ = false;
}

void Table::Edit() {
  CheckBrowse();
  CheckCurrentRowKey();
  SendHeldRows();
  Impl& m = *impl_;
  std::memcpy(m.work.data(), CurrentRow(), m.work.size());
  BindRow(m.work.data(), true);
  state_ = State::kEdit;
}

void Table::Post() {
  if (state_ != State::kInsert && state_ != State::kEdit) {
    throw DatasetError(name_ + ": Dataset not in edit or insert mode");
  }
  for (const Field& field : fields_) {
    if (field.OversizeLength() > 0) {
      throw FieldValueError(
          "Trying to store a string of length " + std::to_string(field.OversizeLength()) +
              " into a field that can only contain " + std::to_string(field.Def().length),
          field.FieldName());
    }
    if (field.Required() && field.IsNull()) {
      throw FieldValueError("Field '" + field.FieldName() + "' must have a value",
                            field.FieldName());
    }
  }
  if (state_ == State::kInsert && insert_mode_ == InsertMode::kCheckOnly) {
    // The server's own check of the row, which a write meets after the checks above: no DEFAULT
    // fills a NULL, since every writable column is sent. A trigger that fires before the insert
    // may give the column its value; only the server can tell then.
    for (const Field& field : fields_) {
      if (!impl_->trigger_fills_on_insert && field.NotNull() && field.IsNull()) {
        throw FieldValueError("validation error for column \"" + table_name_ + "\".\"" +
                                  field.FieldName() + "\", value \"*** null ***\"",
                              field.FieldName());
      }
    }
    // The row passed every check a write makes; it is forgotten, not sent.
    ++impl_->inserts_posted;
    Cancel();
    return;
  }
  Impl& m = *impl_;
  fb::Transaction& transaction = StartedTransaction();
  const FieldDef& key = m.KeyDef();
  bool block_full = false;
  if (state_ == State::kInsert) {
    if (m.packed) {
      block_full = m.packed->Add(m.work.data());
    } else if (insert_mode_ == InsertMode::kReturningKey) {
      m.insert.Execute(transaction, m.insert_layout, m.work.data(), &m.insert.Output(),
                       m.returned.data());
      std::memcpy(m.work.data() + key.offset, m.returned.data() + m.returned_offset, key.length);
      std::memset(m.work.data() + key.null_offset, 0, sizeof(std::int16_t));
    } else {
      m.insert.Execute(transaction, m.insert_layout, m.work.data(), nullptr, nullptr);
    }
    ++m.inserts_posted;
  } else if (m.update) {
    m.update.Execute(transaction, m.update_layout, m.work.data(), nullptr, nullptr);
  }
  // The posted row stays current (without its key when none was returned: Append left it NULL).
  std::swap(m.work, m.posted);
  m.current = Impl::Current::kPosted;
  BindRow(m.posted.data(), false);
  state_ = State::kBrowse;
  eof_ = false;
  if (block_full) SendHeldRows();
}

void Table::Cancel() {
  if (state_ != State::kInsert && state_ != State::kEdit) return;
  state_ = State::kBrowse;
  BindRow(CurrentRow(), false);
  eof_ = impl_->current == Impl::Current::kNone;
}

void Table::Delete() {
  CheckBrowse();
  CheckCurrentRowKey();
  SendHeldRows();
  Impl& m = *impl_;
  std::memcpy(m.key.data() + m.key_offset, CurrentRow() + m.KeyDef().offset, m.KeyDef().length);
  m.remove.Execute(StartedTransaction(), m.key.data());
  FetchRow();
}

const std::vector<std::string>& Table::PrimaryKeyColumns() const {
  return impl_->primary_key;
}

bool Table::TriggerFillsOnInsert() const {
  return impl_->trigger_fills_on_insert;
}

unsigned Table::HeldRows() const {
  return impl_->packed ? impl_->packed->Held() : 0;
}

void Table::SendHeldRows() {
  Impl& m = *impl_;
  if (HeldRows() == 0) return;
  m.packed->Send(StartedTransaction(), m.inserts_posted - m.packed->Held() + 1);
}

void Table::DropHeldRows() noexcept {
  if (impl_->packed) impl_->packed->Drop();
}

long long Table::InsertsPosted() const {
  return impl_->inserts_posted;
}

unsigned Table::RowsPerStatement() const {
  return impl_->packed ? impl_->packed->Capacity() : 1;
}

std::string Table::RowKey() const {
  CheckCurrentRowKey();
  const FieldDef& key = impl_->KeyDef();
  return std::string(reinterpret_cast<const char*>(CurrentRow() + key.offset), key.length);
}

void Table::Locate(std::string_view row_key) {
  CheckBrowse();
  SendHeldRows();
  Impl& m = *impl_;
  if (row_key.size() != m.KeyDef().length) {
    throw DatasetError(name_ + ": not a row key of table '" + table_name_ + "'");
  }
  if (!m.locate) m.locate = PrepareStatement(m.row_select + " WHERE RDB$DB_KEY = ?");
  // The key has the same single parameter as the DELETE; its NULL indicator stays 0.
  std::memcpy(m.key.data() + m.key_offset, row_key.data(), row_key.size());
  fb::Cursor cursor =
      m.locate.OpenCursor(StartedTransaction(), m.remove.Input(), m.key.data(), m.select.Output());
  // A fetch that finds nothing leaves the buffer as it was, so the current row stays intact.
  const bool found = cursor.Fetch(m.posted.data());
  cursor.Close();
  if (!found) throw DatasetError(name_ + ": the row to locate no longer exists");
  m.current = Impl::Current::kPosted;
  BindRow(m.posted.data(), false);
  eof_ = false;
}

long long Table::FillNulls(const std::vector<NullFill>& fills) {
  CheckBrowse();
  SendHeldRows();
  Impl& m = *impl_;
  std::string assignments;
  for (const NullFill& fill : fills) {
    if (fill.field_index < 0 || fill.field_index >= FieldCount()) {
      throw DatasetError(name_ + ": there is no field number " + std::to_string(fill.field_index));
    }
    const Field& field = fields_[fill.field_index];
    if (field.ReadOnly()) continue;
    const std::string& column = m.column_sql[fill.field_index];
    if (!assignments.empty()) assignments += ", ";
    assignments +=
        column + " = COALESCE(" + column + ", " + NeutralSql(fill.value, field.DataType()) + ")";
  }
  if (assignments.empty()) {
    // Nothing to fill: each row is still written back once, so its triggers fire.
    const auto writable = std::find_if(fields_.begin(), fields_.end(),
                                       [](const Field& field) { return !field.ReadOnly(); });
    if (writable == fields_.end()) return 0;
    const std::string& column = m.column_sql[writable - fields_.begin()];
    assignments = column + " = " + column;
  }
  fb::Statement statement = PrepareStatement("UPDATE " + m.table_sql + " SET " + assignments);
  statement.Execute(StartedTransaction());
  return static_cast<long long>(statement.AffectedRecords());
}

}  // namespace db
