#include "conversion/row_findings.h"

#include <algorithm>

#include "funcoes/funcoes.h"
#include "funcoes/otr.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {

void RowFindings::TextCut(const std::string& target_column, std::u16string_view before,
                          std::u16string_view after) {
  const std::u16string lost(before.substr(std::min(after.size(), before.size())));
  found.push_back({FindingKind::kTextCut, "", 0, "", target_column, std::u16string(before),
                   std::u16string(after),
                   i18n::Format(i18n::Tr("lost '%s'"), {TStr::ToUtf8(lost)})});
}

void RowFindings::CityNotFound(const std::string& target_column, std::u16string_view source_text,
                               bool integer_text, std::int32_t written) {
  const std::string code = TStr::ToUtf8(source_text);
  const std::string value = std::to_string(written);
  const std::string message =
      integer_text
          ? i18n::Format(i18n::Tr("no CIDADE row has COD_CID_IBGE %1$s; %2$s was written"),
                         {code, value})
          : i18n::Format(
                i18n::Tr("'%1$s' is no integer IBGE code: looked up as 0; %2$s was written"),
                {code, value});
  found.push_back({FindingKind::kCityNotFound, "", 0, "", target_column,
                   std::u16string(source_text), TStr::FromUtf8(value), message});
}

Finding NullsDefaulted(const std::string& phase, const db::Field& field, long long count) {
  return {FindingKind::kNullsDefaulted,
          phase,
          0,
          "",
          field.FieldName(),
          {},
          std::u16string(TOtr::NeutralValueOf(field.DataType())->text),
          i18n::Format(i18n::TrN("%s NULL written as its neutral value",
                                 "%s NULLs written as their neutral value",
                                 static_cast<unsigned long long>(count)),
                       {i18n::Count(count)})};
}

}  // namespace conversion
