#include "cli/display_names.h"

#include "i18n/translate.h"

namespace cli {

std::string PhaseTitle(const std::string& name) {
  for (const char* known :
       {i18n::TrNoop("products"), i18n::TrNoop("customers"), i18n::TrNoop("suppliers")}) {
    if (name == known) return i18n::Tr(known);
  }
  return name;
}

std::string KindTitle(conversion::FindingKind kind) {
  switch (kind) {
    case conversion::FindingKind::kWouldFail:
      return i18n::Tr("would fail");
    case conversion::FindingKind::kSkipped:
      return i18n::Tr("skipped");
    case conversion::FindingKind::kTextCut:
      return i18n::Tr("text cut");
    case conversion::FindingKind::kCityNotFound:
      return i18n::Tr("city not found");
    case conversion::FindingKind::kKeyRepeated:
      return i18n::Tr("key repeated");
    case conversion::FindingKind::kNullsDefaulted:
      return i18n::Tr("nulls defaulted");
    case conversion::FindingKind::kNotChecked:
      return i18n::Tr("not checked");
    case conversion::FindingKind::kRunFailed:
      return i18n::Tr("run failed");
    case conversion::FindingKind::kMissing:
      return i18n::Tr("missing");
    case conversion::FindingKind::kExtra:
      return i18n::Tr("extra");
    case conversion::FindingKind::kDiffers:
      return i18n::Tr("differs");
  }
  return std::string(conversion::KindName(kind));
}

std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++columns;  // not a continuation byte
  }
  return columns;
}

std::string PadRight(std::string text, std::size_t width) {
  const std::size_t columns = Columns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t columns = Columns(text);
  return columns < width ? std::string(width - columns, ' ') + text : text;
}

}  // namespace cli
