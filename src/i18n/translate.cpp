#include "i18n/translate.h"

#include <libintl.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "i18n/locale_state.h"

namespace i18n {
namespace detail {

NumberForm& PersonNumberForm() {
  static NumberForm form;
  return form;
}

}  // namespace detail

namespace {

bool HoldsCatalogue(const std::filesystem::path& folder) {
  std::error_code error;
  // Any language will do: the folder is the installation's or the build's.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (std::filesystem::exists(entry.path() / "LC_MESSAGES" / (std::string(kDomain) + ".mo"),
                                error)) {
      return true;
    }
  }
  return false;
}

// The folder the catalogues are read from (see Init).
std::string CatalogueFolder() {
  if (const char* chosen = std::getenv("NORVA2KESTO_LOCALEDIR"); chosen && *chosen) return chosen;
  if (HoldsCatalogue(N2K_LOCALEDIR)) return N2K_LOCALEDIR;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string build_tree = N2K_BUILD_TREE;
  if (!error && executable.string().rfind(build_tree + "/", 0) == 0) return N2K_BUILD_LOCALEDIR;
  return N2K_LOCALEDIR;
}

// The person-facing number form of the locale that LC_NUMERIC names in the environment. The C
// locale groups nothing: there, and wherever the locale has no grouping, the English form stays.
void LearnNumberForm() {
  const std::lconv* conventions = std::localeconv();
  detail::NumberForm& form = detail::PersonNumberForm();
  const std::string decimal_mark = conventions->decimal_point ? conventions->decimal_point : "";
  const std::string separator = conventions->thousands_sep ? conventions->thousands_sep : "";
  if (decimal_mark.empty() || separator.empty() || separator == decimal_mark) return;
  form.decimal_mark = decimal_mark;
  form.group_separator = separator;
}

}  // namespace

void Init() {
  std::setlocale(LC_ALL, "");
  LearnNumberForm();
  std::setlocale(LC_NUMERIC, "C");
  bindtextdomain(kDomain, CatalogueFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* text) {
  return dgettext(kDomain, text);
}

const char* TrN(const char* singular, const char* plural, unsigned long long count) {
  static_assert(sizeof(unsigned long) == sizeof(unsigned long long), "ngettext's count is 64 bits");
  return dngettext(kDomain, singular, plural, static_cast<unsigned long>(count));
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size() + 16 * values.size());
  std::size_t next = 0;  // the value a plain %s takes
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      text += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      text += '%';
      ++i;
      continue;
    }
    std::size_t cursor = i + 1;
    std::size_t number = 0;
    while (cursor < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[cursor]))) {
      number = number * 10 + static_cast<std::size_t>(pattern[cursor] - '0');
      ++cursor;
    }
    std::size_t index = next;
    if (number > 0 && cursor < pattern.size() && pattern[cursor] == '$') {
      index = number - 1;
      ++cursor;
    } else {
      cursor = i + 1;  // digits without '$' are no position
    }
    if (cursor < pattern.size() && pattern[cursor] == 's') {
      if (index < values.size()) text += *(values.begin() + index);
      if (index == next) ++next;
      i = cursor;
      continue;
    }
    text += pattern[i];  // not a placeholder of ours: kept as written
  }
  return text;
}

std::string Language() {
  // The header of the catalogue in use names its language; without one the texts are English.
  const std::string header = dgettext(kDomain, "");
  const std::string key = "Language: ";
  const std::size_t start = header.find(key);
  if (start == std::string::npos) return "";
  const std::size_t end = header.find('\n', start);
  return header.substr(start + key.size(), end - start - key.size());
}

}  // namespace i18n
