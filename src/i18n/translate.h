// The program's own texts in the operator's language, through GNU gettext (glibc's libintl), so
// that every layer, with Qt or without, reads one catalogue: po/<language>.po, compiled by msgfmt.
//
// How a text is written: in English, whole, with %s (or %1$s, %2$s when a translator may need to
// reorder) for every value, never assembled from fragments:
//   i18n::Format(i18n::Tr("checking %s: %s"), {phase, i18n::Count(rows)})
//   i18n::Format(i18n::TrN("%s row", "%s rows", rows), {i18n::Count(rows)})
// The values are texts already formatted for a person (i18n::Count, i18n::Decimal); `%%` is a
// percent sign. Texts that are the system's own and must stay as they stand in every language
// ("pronto", "Erro ao Abrir DataSet", the platform's data messages) are not marked.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace i18n {

// The catalogue's domain and file name (norva2kesto.mo).
inline constexpr const char* kDomain = "norva2kesto";

// Takes the language of the texts from the environment as gettext does (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and the form of numbers for a person from LC_NUMERIC, then puts LC_NUMERIC
// back to "C": printf, strtod and the data layer's number texts must never follow the locale,
// since they make SQL, CSV and the values written into the target. Call it at start-up before any
// thread starts, and in the window after the QApplication exists (which sets the locale again).
// The catalogue is read from $NORVA2KESTO_LOCALEDIR when set, else from the installation's
// locale folder, else, for a program run from its build tree, from the build's own.
void Init();

// The translation of `text`, or `text` itself when the catalogue has none.
const char* Tr(const char* text);
// The singular or plural form for `count` in the language's plural rule.
const char* TrN(const char* singular, const char* plural, unsigned long long count);
// Marks a text for the catalogue without translating it here (a table of texts translated where
// they are shown, with Tr).
constexpr const char* TrNoop(const char* text) {
  return text;
}

// `pattern` with its %s and %N$s replaced by `values` in order (or by number); %% gives %. A
// placeholder without a value is left out.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

// The language the texts are shown in: the catalogue's ("pt_BR"), or "" for the English texts.
std::string Language();

}  // namespace i18n
