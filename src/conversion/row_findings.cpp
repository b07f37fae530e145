#include "conversion/row_findings.h"

#include <algorithm>

#include "funcoes/funcoes.h"
#include "funcoes/otr.h"

namespace conversion {

void RowFindings::TextCut(const std::string& target_column, std::u16string_view before,
                          std::u16string_view after) {
  const std::u16string lost(before.substr(std::min(after.size(), before.size())));
  found.push_back({FindingKind::kTextCut, "", 0, "", target_column, std::u16string(before),
                   std::u16string(after), "lost '" + TStr::ToUtf8(lost) + "'"});
}

void RowFindings::CityNotFound(const std::string& target_column, std::u16string_view source_text,
                               bool integer_text, std::int32_t written) {
  const std::string code = TStr::ToUtf8(source_text);
  const std::string message = integer_text
                                  ? "no CIDADE row has COD_CID_IBGE " + code
                                  : "'" + code + "' is no integer IBGE code: looked up as 0";
  found.push_back({FindingKind::kCityNotFound, "", 0, "", target_column,
                   std::u16string(source_text), TStr::FromUtf8(std::to_string(written)),
                   message + "; " + std::to_string(written) + " was written"});
}

Finding NullsDefaulted(const std::string& phase, const db::Field& field, long long count) {
  return {FindingKind::kNullsDefaulted,
          phase,
          0,
          "",
          field.FieldName(),
          {},
          std::u16string(TOtr::NeutralValueOf(field.DataType())->text),
          std::to_string(count)};
}

}  // namespace conversion
