#include "conversion/referencing_rows.h"

#include "conversion/check_condition.h"
#include "db/constraints.h"
#include "db/query.h"
#include "db/transaction.h"
#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

// The condition of the rows a clearing statement deletes ("Delete From T Where C": C); "" when it
// deletes every row.
std::u16string DeletedRowsCondition(const Phase& phase) {
  const std::u16string& statement = phase.clearing_statement;
  const std::size_t where = statement.find(u" Where ");
  return where == std::u16string::npos ? std::u16string() : statement.substr(where + 7);
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

long long CountReferencingRows(db::Transaction& transaction, const db::ForeignKey& key,
                               const Phase& phase) {
  std::u16string match;
  for (std::size_t i = 0; i < key.columns.size(); ++i) {
    match += u" AND N2K_D." + QuotedName(key.referenced_columns[i]) + u" = N2K_C." +
             QuotedName(key.columns[i]);
  }
  const std::u16string condition = DeletedRowsCondition(phase);
  db::Query count("Constraints", transaction.Db(), transaction);
  count.SQL().Add(u"SELECT COUNT(*) FROM " + QuotedName(key.table) + u" N2K_C");
  count.SQL().Add(u"WHERE EXISTS (SELECT 1 FROM " + QuotedName(key.referenced_table) +
                  u" N2K_D WHERE 1 = 1" + match +
                  (condition.empty() ? u"" : u" AND (" + condition + u")") + u")");
  count.Open();
  return count.Fields(0).AsInteger();
}

std::string Consequence(const db::ForeignKey& key, long long rows, const Phase& phase) {
  const char* pattern = nullptr;
  switch (key.on_delete) {
    case db::DeleteRule::kCascade:
      pattern = i18n::TrN(
          "Table %1$s of the target database has %2$s row that refer through "
          "its foreign key %3$s (%4$s) to rows of %5$s that the conversion "
          "deletes: ON DELETE CASCADE would delete them too. Nothing was "
          "changed. Run the conversion with --allow-cascade (AllowCascade=1 "
          "in [Run]) to let that happen, or remove those rows or the "
          "constraint first.",
          "Table %1$s of the target database has %2$s rows that refer "
          "through its foreign key %3$s (%4$s) to rows of %5$s that the "
          "conversion deletes: ON DELETE CASCADE would delete them too. "
          "Nothing was changed. Run the conversion with --allow-cascade "
          "(AllowCascade=1 in [Run]) to let that happen, or remove those "
          "rows or the constraint first.",
          static_cast<unsigned long long>(rows));
      break;
    case db::DeleteRule::kSetNull:
      pattern = i18n::TrN(
          "Table %1$s of the target database has %2$s row that refer through "
          "its foreign key %3$s (%4$s) to rows of %5$s that the conversion "
          "deletes: ON DELETE SET NULL would set their %4$s to NULL. Nothing "
          "was changed. Run the conversion with --allow-cascade "
          "(AllowCascade=1 in [Run]) to let that happen, or remove those "
          "rows or the constraint first.",
          "Table %1$s of the target database has %2$s rows that refer "
          "through its foreign key %3$s (%4$s) to rows of %5$s that the "
          "conversion deletes: ON DELETE SET NULL would set their %4$s to "
          "NULL. Nothing was changed. Run the conversion with "
          "--allow-cascade (AllowCascade=1 in [Run]) to let that happen, or "
          "remove those rows or the constraint first.",
          static_cast<unsigned long long>(rows));
      break;
    case db::DeleteRule::kSetDefault:
      pattern = i18n::TrN(
          "Table %1$s of the target database has %2$s row that refer through "
          "its foreign key %3$s (%4$s) to rows of %5$s that the conversion "
          "deletes: ON DELETE SET DEFAULT would set their %4$s to its "
          "default. Nothing was changed. Run the conversion with "
          "--allow-cascade (AllowCascade=1 in [Run]) to let that happen, or "
          "remove those rows or the constraint first.",
          "Table %1$s of the target database has %2$s rows that refer "
          "through its foreign key %3$s (%4$s) to rows of %5$s that the "
          "conversion deletes: ON DELETE SET DEFAULT would set their %4$s to "
          "its default. Nothing was changed. Run the conversion with "
          "--allow-cascade (AllowCascade=1 in [Run]) to let that happen, or "
          "remove those rows or the constraint first.",
          static_cast<unsigned long long>(rows));
      break;
    case db::DeleteRule::kRestrict:
      pattern = i18n::TrN(
          "Table %1$s of the target database has %2$s row that refer through "
          "its foreign key %3$s (%4$s) to rows of %5$s that the conversion "
          "deletes: the server would refuse to delete them. Nothing was "
          "changed. Remove those rows, or the constraint, and run the "
          "conversion again.",
          "Table %1$s of the target database has %2$s rows that refer "
          "through its foreign key %3$s (%4$s) to rows of %5$s that the "
          "conversion deletes: the server would refuse to delete them. "
          "Nothing was changed. Remove those rows, or the constraint, and "
          "run the conversion again.",
          static_cast<unsigned long long>(rows));
      break;
  }
  return i18n::Format(
      pattern, {key.table, i18n::Count(rows), key.name, Join(key.columns), phase.target_table});
}

}  // namespace

void CheckReferencingRows(DataModule& module, const std::vector<const Phase*>& phases,
                          bool allow_changes) {
  db::Transaction transaction("CheckKesto", module.ADCKesto);
  transaction.SetReadOnly(true);
  for (const Phase* phase : phases) {
    const db::TableConstraints constraints = db::ReadConstraints(transaction, phase->target_table);
    for (const db::ForeignKey& key : constraints.referenced_by) {
      if (key.table == phase->target_table) continue;
      if (allow_changes && key.on_delete != db::DeleteRule::kRestrict) continue;
      const long long rows = CountReferencingRows(transaction, key, *phase);
      if (rows > 0) throw ReferencingRows(Consequence(key, rows, *phase));
    }
  }
}

}  // namespace conversion
