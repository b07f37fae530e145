#include "db/query.h"

#include <algorithm>
#include <utility>

#include "db/code_page.h"
#include "db/database.h"
#include "db/error.h"
#include "db/fb/message.h"
#include "db/fb/statement.h"
#include "db/sql_params.h"
#include "db/transaction.h"

namespace db {

std::u16string SqlLines::Text() const {
  std::u16string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += u'\n';
    text += lines_[i];
  }
  return text;
}

void Param::SetAsString(std::u16string value) {
  kind_ = Kind::kString;
  string_ = std::move(value);
}

void Param::SetAsInteger(std::int32_t value) {
  kind_ = Kind::kInteger;
  integer_ = value;
}

void Param::SetAsValueOf(const Field& field) {
  kind_ = Kind::kField;
  field_ = &field;
}

void Param::Clear() {
  kind_ = Kind::kNull;
}

// What belongs to the current text: its parsed form and, once prepared, the statement, its
// messages and the open cursor.
struct Query::Prepared {
  std::uint64_t synced_version = ~std::uint64_t{0};
  std::u16string text;           // with "?" for the parameters
  std::vector<int> occurrences;  // parameter of each "?"
  fb::Statement statement;
  std::vector<unsigned char> input;
  std::vector<unsigned char> output;
  std::vector<Field> slots;  // one per "?", over `input`
  fb::Cursor cursor;
};

Query::Query(std::string name, Database& database, Transaction& transaction)
    : Dataset(std::move(name), database, transaction), prepared_(std::make_unique<Prepared>()) {}

Query::~Query() {
  ReleaseStatements();
}

// Two checks keep the prepared statement when they can: the version shows whether the lines were
// touched, then the joined text shows whether they really differ. Clearing the lines and adding
// the same ones again changes the version but releases nothing. A different text rebuilds params_,
// which ends any reference ParamByName returned earlier.
void Query::SyncText() {
  Prepared& p = *prepared_;
  if (p.synced_version == sql_.Version()) return;
  p.synced_version = sql_.Version();
  std::u16string text = sql_.Text();
  if (text == params_text_) return;
  ReleaseStatements();
  ParsedSql parsed = ParseParams(text);
  params_.clear();
  for (std::string& param_name : parsed.names) params_.emplace_back(std::move(param_name));
  p.text = std::move(parsed.text);
  p.occurrences = std::move(parsed.occurrences);
  params_text_ = std::move(text);
}

Param& Query::ParamByName(std::string_view param_name) {
  SyncText();
  const auto found = std::find_if(params_.begin(), params_.end(),
                                  [param_name](const Param& p) { return p.Name() == param_name; });
  if (found == params_.end()) {
    throw DatasetError(name_ + ": Parameter '" + std::string(param_name) + "' not found");
  }
  return *found;
}

fb::Transaction& Query::Prepare() {
  SyncText();
  Close();
  fb::Transaction& transaction = StartedTransaction();
  Prepared& p = *prepared_;
  if (p.statement) return transaction;

  fb::Statement statement = PrepareStatement(Db().Codepage().Encode(p.text));
  const unsigned param_count = statement.Input().Count();
  if (param_count != p.occurrences.size()) {
    throw DatasetError(name_ + ": the statement has " + std::to_string(param_count) +
                       " parameters, of which " + std::to_string(p.occurrences.size()) +
                       " are named");
  }
  DescribeParams(statement.Input());

  std::vector<FieldDef> defs = statement.Output().Describe();
  fb::MakeNamesUnique(defs);
  p.output.assign(statement.Output().Length(), 0);
  std::deque<Field> fields;
  for (FieldDef& def : defs) fields.emplace_back(std::move(def), Db().Codepage(), Blobs());
  SetFields(std::move(fields));
  p.statement = std::move(statement);
  return transaction;
}

void Query::DescribeParams(const fb::Metadata& layout) {
  Prepared& p = *prepared_;
  p.input.assign(layout.Length(), 0);
  p.slots.clear();
  for (FieldDef& def : layout.Describe()) {
    def.empty_is_null = false;
    p.slots.emplace_back(std::move(def), Db().Codepage()).Bind(p.input.data(), true);
  }
}

void Query::BindParams() {
  Prepared& p = *prepared_;
  for (std::size_t i = 0; i < p.slots.size(); ++i) {
    Field& slot = p.slots[i];
    const Param& param = params_[p.occurrences[i]];
    switch (param.GetKind()) {
      case Param::Kind::kNull:
        slot.Clear();
        break;
      case Param::Kind::kString:
        slot.SetAsString(param.StringValue());
        break;
      case Param::Kind::kInteger:
        slot.SetAsInteger(param.IntegerValue());
        break;
      case Param::Kind::kField:
        slot.Assign(*param.FieldValue());
        break;
    }
    // The server converts every value to the type it described, so a longer text could only
    // fail there.
    if (slot.OversizeLength() > 0) {
      throw DatasetError(
          name_ + ": Parameter '" + param.Name() + "': Trying to store a string of length " +
          std::to_string(slot.OversizeLength()) + " into a field that can only contain " +
          std::to_string(slot.Def().length));
    }
  }
}

void Query::Open() {
  fb::Transaction& transaction = Prepare();
  if (!prepared_->statement.HasCursor()) {
    throw DatasetError(name_ + ": the statement returns no rows; it is run with ExecSQL");
  }
  BindParams();
  OpenCursor(transaction);
}

void Query::OpenCursor(fb::Transaction& transaction) {
  Prepared& p = *prepared_;
  p.cursor = p.statement.OpenCursor(transaction, p.input.data());
  active_ = true;
  eof_ = true;
  rec_no_ = 0;
  Fetch();
}

void Query::Fetch() {
  Prepared& p = *prepared_;
  if (p.cursor.Fetch(p.output.data())) {
    if (eof_) BindFields(p.output.data(), false);
    eof_ = false;
    ++rec_no_;
    return;
  }
  if (!eof_) BindFields(nullptr, false);
  eof_ = true;
}

void Query::ExecSQL() {
  // A statement that changes data comes after the rows posted before it.
  Tx().SendHeldRows();
  fb::Transaction& transaction = Prepare();
  BindParams();
  Prepared& p = *prepared_;
  const bool returns = FieldCount() > 0;
  p.statement.Execute(transaction, p.input.data(), returns ? p.output.data() : nullptr);
  rows_affected_ = static_cast<long long>(p.statement.AffectedRecords());
}

void Query::Close() {
  if (!active_) return;
  prepared_->cursor.Close();
  BindFields(nullptr, false);
  active_ = false;
  eof_ = true;
  rec_no_ = 0;
}

void Query::ReleaseStatements() noexcept {
  Close();
  Prepared& p = *prepared_;
  p.slots.clear();
  p.statement = fb::Statement();
  ClearFields();
}

void Query::CheckActive() const {
  if (!active_) {
    throw DatasetError(name_ + ": Cannot perform this operation on a closed dataset");
  }
}

void Query::First() {
  CheckActive();
  if (rec_no_ == 0 || (rec_no_ == 1 && !eof_)) return;  // empty, or on the first row
  prepared_->cursor.Close();
  OpenCursor(StartedTransaction());
}

void Query::Next() {
  CheckActive();
  if (!eof_) Fetch();
}

}  // namespace db
