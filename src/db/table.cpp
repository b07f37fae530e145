#include "db/table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "db/code_page.h"
#include "db/database.h"
#include "db/error.h"
#include "db/fb/message.h"
#include "db/fb/row_inserts.h"
#include "db/fb/statement.h"
#include "db/table_schema.h"
#include "db/table_sql.h"
#include "db/transaction.h"

namespace db {

std::optional<std::string> PostRefusal(const Field& field) {
  if (field.OversizeLength() > 0) {
    return "Trying to store a string of length " + std::to_string(field.OversizeLength()) +
           " into a field that can only contain " + std::to_string(field.Def().length);
  }
  if (field.Required() && field.IsNull())
    return "Field '" + field.FieldName() + "' must have a value";
  return std::nullopt;
}

struct Table::Impl {
  // The key follows the writable columns: with three of them it is row_defs[3]. Valid once
  // PrepareStatements has filled row_defs.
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
  fb::Statement update;  // none when no column is writable
  fb::Statement remove;
  fb::Statement locate;    // prepared by the first Locate
  std::string row_select;  // the cursor's select without its order
  fb::Metadata insert_layout;
  fb::Metadata update_layout;
  unsigned key_offset = 0;                  // of the key in the DELETE's message
  std::unique_ptr<fb::RowInserts> inserts;  // after insert_layout: it refers to it
  long long inserts_posted = 0;
  fb::Cursor cursor;
  bool cursor_at_end = true;
  // Row buffers: the last fetched row, the row being inserted or edited, the last posted row.
  std::vector<unsigned char> row;
  std::vector<unsigned char> work;
  std::vector<unsigned char> posted;
  std::vector<unsigned char> key;
  // Where the current row lives. It is not changed by Append or Edit, which bind the fields to
  // `work`, so Cancel can find the row to go back to.
  enum class Current { kNone, kRow, kPosted } current = Current::kNone;
  // The buffer and mode last given to BindFields, kept so that BindRow can skip a binding that is
  // already in place.
  unsigned char* bound = nullptr;
  bool bound_writable = false;
};

Table::Table(std::string name, Database& database, Transaction& transaction)
    : Dataset(std::move(name), database, transaction), impl_(std::make_unique<Impl>()) {}

Table::~Table() {
  try {
    Close();
  } catch (const Error&) {
    // Closed all the same; a caller that must hear of held rows closes or commits first.
  }
}

void Table::SetTableName(std::string table_name) {
  if (active_) throw DatasetError(name_ + ": the table name cannot change while the table is open");
  table_name_ = std::move(table_name);
}

void Table::Open() {
  if (active_) return;
  if (table_name_.empty()) throw DatasetError(name_ + ": no table name is set");
  StartedTransaction();
  const TableSchema schema = ReadTableSchema(name_, Db(), Tx(), table_name_);
  if (schema.columns.empty()) {
    throw DatasetError(name_ + ": Table '" + table_name_ + "' does not exist");
  }
  try {
    impl_->primary_key = schema.primary_key;
    impl_->trigger_fills_on_insert = schema.trigger_fills_on_insert;
    PrepareStatements(schema);
    active_ = true;
    state_ = State::kBrowse;
    OpenCursor();
  } catch (...) {
    Close();
    throw;
  }
}

void Table::PrepareStatements(const TableSchema& schema) {
  Impl& m = *impl_;
  const int dialect = Db().SqlDialect();
  std::vector<std::string> writable;
  std::vector<std::string> computed;
  for (const TableSchema::Column& column : schema.columns) {
    (column.computed ? computed : writable).push_back(QuoteIdentifier(column.name, dialect));
  }
  std::vector<std::string> key;
  for (const std::string& column : schema.primary_key) {
    key.push_back(QuoteIdentifier(column, dialect));
  }
  m.table_sql = QuoteIdentifier(table_name_, dialect);
  m.writable_sql = writable;
  m.writable_count = static_cast<unsigned>(writable.size());

  m.row_select = SelectRowsSql(m.table_sql, writable, computed);
  m.select = PrepareStatement(OrderedByKeySql(m.row_select, key));
  const fb::Metadata& row_layout = m.select.Output();
  m.row_defs = row_layout.Describe();
  const std::size_t row_length = row_layout.Length();
  m.row.assign(row_length, 0);
  m.work.assign(row_length, 0);
  m.posted.assign(row_length, 0);

  m.insert_layout = row_layout.Prefix(m.writable_count);
  PrepareInsert(insert_mode_);

  if (!writable.empty()) {
    m.update = PrepareStatement(UpdateByKeySql(m.table_sql, writable));
    m.update_layout = row_layout.Prefix(m.writable_count + 1);
  }
  m.remove = PrepareStatement(DeleteByKeySql(m.table_sql));
  m.key_offset = m.remove.Input().Describe()[0].offset;
  m.key.assign(m.remove.Input().Length(), 0);

  std::deque<Field> fields;
  unsigned next_writable = 0;
  unsigned next_computed = m.writable_count + 1;
  for (const TableSchema::Column& column : schema.columns) {
    FieldDef def = m.row_defs[column.computed ? next_computed++ : next_writable++];
    def.not_null = column.not_null && !column.computed;
    def.required = def.not_null && !column.has_default;
    def.read_only = column.computed;
    fields.emplace_back(std::move(def), Db().Codepage(), Blobs());
    m.column_sql.push_back(QuoteIdentifier(column.name, dialect));
  }
  SetFields(std::move(fields));
}

void Table::PrepareInsert(InsertMode mode) {
  Impl& m = *impl_;
  m.inserts.reset();  // before its INSERT is prepared anew
  m.inserts = std::make_unique<fb::RowInserts>(
      mode, m.table_sql, m.writable_sql, m.insert_layout,
      [this](std::string_view sql) { return PrepareStatement(sql); });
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

// The mode is compared as well as the address: Post's swap leaves the bound bytes at the same
// address, now under `posted`, and the fields still have to become read-only.
void Table::BindRow(unsigned char* buffer, bool writable) {
  Impl& m = *impl_;
  if (m.bound == buffer && m.bound_writable == writable) return;
  BindFields(buffer, writable);
  m.bound = buffer;
  m.bound_writable = writable;
}

// Null when there is no current row. While a row is being inserted or edited this is still the row
// from before, not the working copy.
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
  // Held rows are pending work, as rows posted one at a time are: they are sent before the table
  // lets go of them, and a refusal is thrown once the table is closed.
  std::exception_ptr failure;
  if (HeldRows() > 0 && Tx().InTransaction()) {
    try {
      SendHeldRows();
    } catch (const Error&) {
      failure = std::current_exception();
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
  if (failure) std::rethrow_exception(failure);
}

void Table::ReleaseStatements() noexcept {
  // The connection ends its transactions first, which sends or drops held rows.
  DropHeldRows();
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
    if (std::optional<std::string> refusal = PostRefusal(field)) {
      throw FieldValueError(*refusal, field.FieldName());
    }
  }
  Impl& m = *impl_;
  fb::Transaction& transaction = StartedTransaction();
  bool block_full = false;
  if (state_ == State::kInsert) {
    block_full = m.inserts->Insert(transaction, m.work.data(), m.KeyDef());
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
  // Append cleared eof_, so it is worked out again: cancelling on an empty table or past the last
  // row brings it back.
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
  return impl_->inserts ? impl_->inserts->Held() : 0;
}

void Table::SendHeldRows() {
  Impl& m = *impl_;
  const unsigned held = HeldRows();
  if (held == 0) return;
  m.inserts->SendHeld(StartedTransaction(), m.inserts_posted - held + 1);
}

void Table::DropHeldRows() noexcept {
  if (impl_->inserts) impl_->inserts->DropHeld();
}

long long Table::InsertsPosted() const {
  return impl_->inserts_posted;
}

unsigned Table::RowsPerStatement() const {
  return impl_->inserts ? impl_->inserts->RowsPerStatement() : 1;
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
  if (!m.locate) m.locate = PrepareStatement(LocateSql(m.row_select));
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
  std::vector<ColumnFill> columns;
  for (const NullFill& fill : fills) {
    if (fill.field_index < 0 || fill.field_index >= FieldCount()) {
      throw DatasetError(name_ + ": there is no field number " + std::to_string(fill.field_index));
    }
    const Field& field = fields_[fill.field_index];
    if (field.ReadOnly()) continue;
    columns.push_back({m.column_sql[fill.field_index], fill.neutral_sql});
  }
  const auto writable = std::find_if(fields_.begin(), fields_.end(),
                                     [](const Field& field) { return !field.ReadOnly(); });
  if (writable == fields_.end()) return 0;
  fb::Statement statement = PrepareStatement(
      FillNullsSql(m.table_sql, columns, m.column_sql[writable - fields_.begin()]));
  statement.Execute(StartedTransaction());
  return static_cast<long long>(statement.AffectedRecords());
}

}  // namespace db
