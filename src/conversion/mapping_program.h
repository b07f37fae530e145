// Runs a mapping table (mapping.h) over rows: its columns are looked up once, then each call
// assigns one target row from one source row, in the table's order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion/city_lookup.h"
#include "conversion/mapping.h"
#include "db/code_page.h"
#include "db/dataset.h"
#include "funcoes/funcoes.h"

namespace conversion {

// What the rules did to a row that an operator may want to know of. Told during
// MappingProgram::Run, for the row being mapped.
class MappingFindings {
 public:
  // A cut lost text: `after` is the value the cut left, a start of `before`. For a cut rule the
  // texts around the cut; for StrDef its result without and with its length.
  virtual void TextCut(const std::string& target_column, std::u16string_view before,
                       std::u16string_view after) = 0;
  // The IBGE code `source_text` ("" for NULL) found no CIDADE row, or is no integer text and was
  // looked up as 0 (`integer_text` false); `written` went into the column: 0, or the city of
  // code 0 when the text was no integer.
  virtual void CityNotFound(const std::string& target_column, std::u16string_view source_text,
                            bool integer_text, std::int32_t written) = 0;

 protected:
  ~MappingFindings() = default;
};

class MappingProgram {
 public:
  // Looks every column of `mapping` up by name, once, in the open `source` and `target`. A column
  // that one of them lacks is not an error here: the row that first needs it fails as FieldByName
  // fails ("TblKesto: Field 'CPF' not found"), so a branch's columns are needed only by rows that
  // take it. `target_code_page` decides which capitals the upper-casing rule may make; `cities`
  // serves the city lookups. Every argument must outlive the program, and both datasets must stay
  // open on the same statement and table.
  MappingProgram(const Mapping& mapping, db::Dataset& source, db::Dataset& target,
                 const db::CodePage& target_code_page, CityLookup& cities);
  MappingProgram(const MappingProgram&) = delete;
  MappingProgram& operator=(const MappingProgram&) = delete;

  // Assigns the target's current row (appended or being edited) from the source's current row, in
  // the mapping's order: each assignment reads its source, applies its rules, then writes its
  // target column. `number` is the numbering counter for this row. `findings`, when given, hears
  // of cuts that lost text and of city lookups that found nothing; without it nothing is compared
  // or reported. Errors are those of reading and writing fields; the row is left as far as it got.
  void Run(std::int32_t number, MappingFindings* findings = nullptr);

  // The assignment Run was making when it last threw (or last made): a failure can name its source
  // and target column with it. nullptr before the first, and while a branch reads its test column.
  const Assignment* CurrentAssignment() const { return current_; }

 private:
  struct Resolved {
    const Assignment* assignment;
    db::Field* source;  // nullptr: none, or not in the source
    db::Field* target;  // nullptr: not in the target
  };
  struct ResolvedBranch {
    const Branch* branch;
    db::Field* test;
    std::vector<Resolved> when_equal;
    std::vector<Resolved> otherwise;
  };

  Resolved Resolve(const Assignment& assignment);
  std::vector<Resolved> Resolve(const std::vector<Assignment>& assignments);
  void Assign(const Resolved& step, std::int32_t number, MappingFindings* findings);
  std::u16string ApplyRules(std::u16string text, const std::vector<Rule>& rules,
                            const std::string& target_column, MappingFindings* findings) const;
  db::Field& SourceField(db::Field* resolved, const std::string& column);
  db::Field& TargetField(db::Field* resolved, const std::string& column);

  db::Dataset& source_;
  db::Dataset& target_;
  CityLookup& cities_;
  TStr::CanStore can_store_;
  std::vector<std::variant<Resolved, ResolvedBranch>> steps_;
  const Assignment* current_ = nullptr;
};

// "ID_PRODUTO=9": the key columns' names and values in the source's current row, for messages
// that name a source row. Throws as FieldByName does for a key the source lacks.
std::string DescribeSourceKey(const std::vector<std::string>& key_columns, db::Dataset& source);

}  // namespace conversion
