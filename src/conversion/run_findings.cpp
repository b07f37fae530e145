#include "conversion/run_findings.h"

#include "conversion/mapping_program.h"
#include "db/query.h"
#include "db/table.h"
#include "funcoes/funcoes.h"
#include "funcoes/otr.h"
#include "i18n/translate.h"

namespace conversion {

RunFindings::RunFindings(const Phase& phase, db::Dataset& source, FindingsSink& sink)
    : phase_(phase), source_(source), sink_(sink) {
  for (const std::string& column : phase.source_key) {
    key_fields_.push_back(&source.FieldByName(column));
  }
  integer_key_ = RowsByKey::IsInteger(key_fields_);
}

void RunFindings::RowWritten(long long row) {
  const long long first =
      key_fields_.empty() ? row : keys_.FirstRow(RowsByKey::KeyOf(key_fields_, integer_key_), row);
  if (row_.found.empty() && first == row) return;
  // "ID_PRODUTO=9" only for a row that has something to report: most rows have nothing.
  const std::string key = DescribeSourceKey(phase_.source_key, source_);
  for (Finding& finding : row_.found) {
    finding.phase = phase_.name;
    finding.source_row = row;
    finding.source_key = key;
    sink_.Add(finding);
  }
  row_.found.clear();
  if (first != row) {
    sink_.Add({FindingKind::kKeyRepeated,
               phase_.name,
               row,
               key,
               "",
               {},
               {},
               i18n::Format(i18n::Tr("also written from source row %s"), {std::to_string(first)})});
  }
}

void RunFindings::CountNulls(DataModule& module, db::Table& target) {
  // The columns the defaulting pass fills, as TOtr::ValorDefault chooses them.
  std::vector<int> filled;
  std::u16string counts;
  for (int index = 0; index < target.FieldCount(); ++index) {
    const db::Field& field = target.Fields(index);
    if (field.ReadOnly() || !TOtr::NeutralValueOf(field.DataType())) continue;
    filled.push_back(index);
    counts += (counts.empty() ? u"" : u", ") +
              (u"Count(*) - Count(\"" + TStr::FromUtf8(field.FieldName()) + u"\")");
  }
  if (filled.empty()) return;
  db::Query& query = module.QryKesto;
  query.Close();
  query.SQL().Clear();
  query.SQL().Add(u"Select " + counts);
  query.SQL().Add(u"From " + TStr::FromUtf8(phase_.target_table));
  query.Open();
  for (std::size_t column = 0; column < filled.size(); ++column) {
    const long long nulls = query.Fields(static_cast<int>(column)).AsInteger();
    if (nulls > 0) sink_.Add(NullsDefaulted(phase_.name, target.Fields(filled[column]), nulls));
  }
  query.Close();
}

}  // namespace conversion
