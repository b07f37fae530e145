#include "conversion/constraint_check.h"

#include <algorithm>
#include <unordered_map>

#include "conversion/check_condition.h"
#include "db/constraints.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "funcoes/funcoes.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

// The place of `column` among the fields of `table`; -1 when none has that name.
int IndexOf(db::Table& table, const std::string& column) {
  const db::Field* field = table.FindField(column);
  for (int index = 0; index < table.FieldCount(); ++index) {
    if (&table.Fields(index) == field) return index;
  }
  return -1;
}

// The first line of a server message: the reason a statement cannot be prepared.
std::string FirstLine(const std::string& message) {
  return message.substr(0, message.find('\n'));
}

}  // namespace

struct RowConstraints::Unique {
  db::UniqueKey key;
  std::vector<db::Field*> fields;
  std::vector<int> indices;  // of the fields in the target
  // Each key taken, with the source row that took it (0: a row the clearing statement keeps).
  std::unordered_map<std::string, long long> rows;
  std::optional<std::string> pending;  // the key of the row last evaluated; none with a NULL
};

struct RowConstraints::Condition {
  std::string name;
  std::string what;                  // "the CHECK constraint CK of ACADPROD, CHECK (...)"
  bool reference = false;            // a foreign key, not a CHECK
  std::vector<db::Field*> fields;    // the columns it reads, for the message
  std::vector<int> indices;          // of the fields in the target
  std::unique_ptr<db::Query> alone;  // evaluates it alone, to name it when the row fails
};

RowConstraints::RowConstraints(db::Table& target, db::Transaction& transaction,
                               std::vector<int> filled)
    : target_(target), transaction_(transaction), filled_(target.FieldCount(), false) {
  for (const int index : filled) filled_[index] = true;
  const std::string& table = target.TableName();
  const db::TableConstraints constraints = db::ReadConstraints(transaction, table);
  for (const db::UniqueKey& key : constraints.unique) {
    if (key.columns.empty()) {
      unchecked_.push_back(
          {key.name,
           i18n::Format(key.is_index ? i18n::Tr("the unique index %1$s of %2$s is on an "
                                                "expression, which the check cannot evaluate "
                                                "before the run")
                                     : i18n::Tr("the unique constraint %1$s of %2$s is on an "
                                                "expression, which the check cannot evaluate "
                                                "before the run"),
                        {key.name, table})});
      continue;
    }
    auto unique = std::make_unique<Unique>();
    unique->key = key;
    for (const std::string& column : key.columns) {
      unique->fields.push_back(&target.FieldByName(column));
      unique->indices.push_back(IndexOf(target, column));
    }
    unique_.push_back(std::move(unique));
  }

  std::vector<std::string> columns;
  for (int index = 0; index < target.FieldCount(); ++index) {
    columns.push_back(target.Fields(index).FieldName());
  }
  const bool dialect3 = target.Db().SqlDialect() >= 3;
  // Each condition as an expression that is 1 when the row breaks it: a CHECK whose condition is
  // FALSE (NULL passes), a foreign key whose columns are all set and name no row.
  std::vector<std::pair<std::unique_ptr<Condition>, std::u16string>> candidates;
  for (const db::CheckCondition& check : constraints.checks) {
    const std::string source = TStr::ToUtf8(check.source);
    const std::string what =
        check.column.empty()
            ? i18n::Format(i18n::Tr("the CHECK constraint %1$s of %2$s, %3$s"),
                           {check.name, table, source})
            : i18n::Format(i18n::Tr("the CHECK of domain %1$s of column %2$s, %3$s"),
                           {check.name, check.column, source});
    const std::optional<RowCondition> condition =
        dialect3 ? RewriteCheck(check.source, table, columns, check.column) : std::nullopt;
    if (!condition) {
      unchecked_.push_back(
          {check.name, i18n::Format(i18n::Tr("%s cannot be checked before the run"), {what})});
      continue;
    }
    auto candidate = std::make_unique<Condition>();
    candidate->name = check.name;
    candidate->what = what;
    for (const std::string& column : condition->columns) {
      candidate->fields.push_back(&target.FieldByName(column));
      candidate->indices.push_back(IndexOf(target, column));
    }
    candidates.emplace_back(std::move(candidate),
                            u"CASE WHEN NOT (" + condition->sql + u") THEN 1 ELSE 0 END");
  }
  for (const db::ForeignKey& key : constraints.references) {
    const std::string what =
        i18n::Format(i18n::Tr("the foreign key %1$s of %2$s to %3$s (%4$s)"),
                     {key.name, table, key.referenced_table, Join(key.columns)});
    if (key.referenced_table == table || !dialect3) {
      // Rows the run writes refer to rows it wrote before: only the run can tell.
      unchecked_.push_back(
          {key.name, i18n::Format(i18n::Tr("%s cannot be checked before the run"), {what})});
      continue;
    }
    auto candidate = std::make_unique<Condition>();
    candidate->name = key.name;
    candidate->what = what;
    candidate->reference = true;
    std::u16string any_null;
    std::u16string match;
    for (std::size_t i = 0; i < key.columns.size(); ++i) {
      db::Field& field = target.FieldByName(key.columns[i]);
      const int number = IndexOf(target, key.columns[i]);
      candidate->fields.push_back(&field);
      candidate->indices.push_back(number);
      const std::u16string value = ColumnParameter(table, field.FieldName(), number);
      any_null += value + u" IS NULL OR ";
      match += (i == 0 ? u"" : u" AND ") + std::u16string(u"N2K_R.") +
               QuotedName(key.referenced_columns[i]) + u" = " + value;
    }
    candidates.emplace_back(std::move(candidate),
                            u"CASE WHEN " + any_null + u"EXISTS (SELECT 1 FROM " +
                                QuotedName(key.referenced_table) + u" N2K_R WHERE " + match +
                                u") THEN 0 ELSE 1 END");
  }

  // Each alone first: one that the server refuses (a function it lacks, a name it does not
  // know) is left unchecked, the others are evaluated together, one statement per row.
  std::u16string all;
  for (auto& [candidate, expression] : candidates) {
    auto query = std::make_unique<db::Query>("Constraints", target.Db(), transaction);
    query->SQL().Add(u"SELECT " + expression + u" FROM RDB$DATABASE");
    try {
      query->Describe();
    } catch (const db::ServerError& error) {
      unchecked_.push_back(
          {candidate->name, i18n::Format(i18n::Tr("%1$s cannot be checked before the run: %2$s"),
                                         {candidate->what, FirstLine(error.what())})});
      continue;
    }
    candidate->alone = std::move(query);
    all += (all.empty() ? u"SELECT " : u", ") + expression;
    conditions_.push_back(std::move(candidate));
  }
  if (conditions_.empty()) return;
  all_conditions_ = std::make_unique<db::Query>("Constraints", target.Db(), transaction);
  all_conditions_->SQL().Add(all + u" FROM RDB$DATABASE");
  BindColumns(*all_conditions_);
  for (const auto& condition : conditions_) BindColumns(*condition->alone);
}

void RowConstraints::BindColumns(db::Query& query) {
  // Parameter N2K_Pi stands for column i of the row.
  for (int index = 0; index < target_.FieldCount(); ++index) {
    try {
      query.ParamByName("N2K_P" + std::to_string(index)).SetAsValueOf(target_.Fields(index));
    } catch (const db::DatasetError&) {
      // A column the statement does not read.
    }
  }
}

RowConstraints::~RowConstraints() = default;

std::optional<std::string> RowConstraints::KeyOf(const std::vector<db::Field*>& fields,
                                                 const std::vector<int>& indices) const {
  // As the defaulting pass leaves the row: a NULL it fills has the neutral value, which reads as
  // the texts here; any other NULL repeats nothing. Texts compare without their trailing blanks,
  // as the server's.
  std::string key;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const db::Field* field = fields[i];
    std::string value;
    if (!field->IsNull()) {
      value = TStr::ToUtf8(field->AsString());
      if (field->DataType() == db::FieldType::kString) value.erase(value.find_last_not_of(' ') + 1);
      if (field->Family() == db::FieldFamily::kNumeric && value == "0") value = "";
      if (field->Family() == db::FieldFamily::kDateTime && field->AsFloat() == 0) value = "";
    } else if (!filled_[indices[i]]) {
      return std::nullopt;
    }
    key += value;
    key += '\x1f';
  }
  return key;
}

void RowConstraints::Keep(db::Dataset& kept) {
  for (const auto& unique : unique_) {
    std::vector<db::Field*> fields;
    for (const std::string& column : unique->key.columns)
      fields.push_back(&kept.FieldByName(column));
    if (std::optional<std::string> key = KeyOf(fields, unique->indices)) {
      unique->rows.try_emplace(*key, 0);
    }
  }
}

std::optional<BrokenConstraint> RowConstraints::Evaluate() {
  const std::string& table = target_.TableName();
  for (const auto& unique : unique_) {
    unique->pending = KeyOf(unique->fields, unique->indices);
    if (!unique->pending) continue;
    const auto taken = unique->rows.find(*unique->pending);
    if (taken == unique->rows.end()) continue;
    std::u16string values;
    for (const db::Field* field : unique->fields) {
      values += (values.empty() ? u"" : u", ") + TStr::FromUtf8(field->FieldName()) + u"=" +
                field->AsString();
    }
    const char* pattern =
        taken->second == 0
            ? (unique->key.is_index ? i18n::Tr("the unique index %1$s of %2$s %3$s is written by "
                                               "a row the clearing statement keeps already")
                                    : i18n::Tr("the unique constraint %1$s of %2$s %3$s is "
                                               "written by a row the clearing statement keeps "
                                               "already"))
            : (unique->key.is_index ? i18n::Tr("the unique index %1$s of %2$s %3$s is written by "
                                               "source row %4$s already")
                                    : i18n::Tr("the unique constraint %1$s of %2$s %3$s is "
                                               "written by source row %4$s already"));
    return BrokenConstraint{Join(unique->key.columns), values,
                            i18n::Format(pattern, {unique->key.name, table, TStr::ToUtf8(values),
                                                   std::to_string(taken->second)})};
  }
  if (std::optional<BrokenConstraint> broken = EvaluateConditions(false)) return broken;
  // Once more as the defaulting pass leaves the row, when it fills a NULL a condition reads.
  std::vector<db::Field*> neutral;
  for (const auto& condition : conditions_) {
    for (std::size_t i = 0; i < condition->fields.size(); ++i) {
      db::Field* field = condition->fields[i];
      if (filled_[condition->indices[i]] && field->IsNull() && field->OversizeLength() == 0 &&
          std::find(neutral.begin(), neutral.end(), field) == neutral.end()) {
        neutral.push_back(field);
      }
    }
  }
  if (neutral.empty()) return std::nullopt;
  for (db::Field* field : neutral) {
    if (field->Family() == db::FieldFamily::kString) {
      field->SetAsString(u" ");
    } else {
      field->SetAsFloat(0);  // 0, and 30 December 1899 for a date
    }
  }
  std::optional<BrokenConstraint> broken;
  try {
    broken = EvaluateConditions(true);
  } catch (...) {
    for (db::Field* field : neutral) field->Clear();
    throw;
  }
  for (db::Field* field : neutral) field->Clear();
  return broken;
}

std::optional<BrokenConstraint> RowConstraints::Broken(const Condition& condition,
                                                       const char* pattern,
                                                       std::string_view error) {
  std::u16string values;
  std::vector<std::string> columns;
  for (const db::Field* field : condition.fields) {
    if (std::find(columns.begin(), columns.end(), field->FieldName()) != columns.end()) continue;
    columns.push_back(field->FieldName());
    values += (values.empty() ? u"" : u", ") + TStr::FromUtf8(field->FieldName()) + u"=" +
              (field->IsNull() ? u"NULL" : field->AsString());
  }
  return BrokenConstraint{Join(columns), values,
                          i18n::Format(pattern, {condition.what, TStr::ToUtf8(values), error})};
}

std::optional<BrokenConstraint> RowConstraints::EvaluateConditions(bool defaulted) {
  if (!all_conditions_) return std::nullopt;
  try {
    all_conditions_->Open();
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
      if (all_conditions_->Fields(static_cast<int>(i)).AsInteger() == 0) continue;
      all_conditions_->Close();
      const Condition& condition = *conditions_[i];
      if (condition.reference) {
        return Broken(condition, defaulted ? i18n::Tr("%1$s names no row there once the "
                                                      "defaulting pass has filled its NULLs: %2$s")
                                           : i18n::Tr("%1$s names no row there: %2$s"));
      }
      return Broken(condition, defaulted ? i18n::Tr("%1$s, is false once the defaulting pass "
                                                    "has filled its NULLs for %2$s")
                                         : i18n::Tr("%1$s, is false for %2$s"));
    }
    all_conditions_->Close();
    return std::nullopt;
  } catch (const db::ServerError& error) {
    if (error.GetKind() == db::ServerError::Kind::kConnectionLost) throw;
    // A value the condition cannot work with (a text that is no number, a division by zero)
    // fails the insert as well: name the condition that fails.
    for (const auto& condition : conditions_) {
      try {
        condition->alone->Open();
        condition->alone->Close();
      } catch (const db::ServerError& alone_error) {
        if (alone_error.GetKind() == db::ServerError::Kind::kConnectionLost) throw;
        const char* pattern =
            condition->reference
                ? (defaulted ? i18n::Tr("%1$s cannot be evaluated once the defaulting pass has "
                                        "filled its NULLs (%3$s) for %2$s")
                             : i18n::Tr("%1$s cannot be evaluated (%3$s) for %2$s"))
                : (defaulted ? i18n::Tr("%1$s, cannot be evaluated once the defaulting pass has "
                                        "filled its NULLs (%3$s) for %2$s")
                             : i18n::Tr("%1$s, cannot be evaluated (%3$s) for %2$s"));
        return Broken(*condition, pattern, FirstLine(alone_error.what()));
      }
    }
    throw;
  }
}

void RowConstraints::Claim(long long row) {
  for (const auto& unique : unique_) {
    if (unique->pending) unique->rows.try_emplace(*unique->pending, row);
  }
}

}  // namespace conversion
