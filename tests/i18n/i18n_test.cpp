// The catalogue chosen by the locale, and numbers in the locale's form. Each test sets the
// environment it means and calls Init itself: CTest runs each in a process of its own.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace {

bool LocaleExists(const char* name) {
  const char* before = std::setlocale(LC_ALL, nullptr);
  const std::string saved = before ? before : "C";
  const bool exists = std::setlocale(LC_ALL, name) != nullptr;
  std::setlocale(LC_ALL, saved.c_str());
  return exists;
}

void UseLocale(const char* lang) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC"}) unsetenv(name);
  setenv("LANG", lang, 1);
  setenv("NORVA2KESTO_LOCALEDIR", N2K_BUILD_LOCALEDIR, 1);
  i18n::Init();
}

TEST(I18nTest, FormatPutsValuesInPlaceAndInTheTranslatorsOrder) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  for (const Case& c : {Case{"%s of %s", "1 of 2"}, Case{"%2$s, then %1$s", "2, then 1"},
                        Case{"100%% of %s", "100% of 1"}, Case{"%s %s %s", "1 2 "},
                        Case{"50% off", "50% off"}, Case{"%d stays", "%d stays"}}) {
    EXPECT_EQ(i18n::Format(c.pattern, {"1", "2"}), c.expected) << c.pattern;
  }
}

TEST(I18nTest, EnglishTextsAndNumbersInTheCLocale) {
  UseLocale("C");
  EXPECT_EQ(i18n::Language(), "");
  EXPECT_EQ(i18n::Count(28600), "28,600");
  EXPECT_EQ(i18n::Count(-1234567), "-1,234,567");
  EXPECT_EQ(i18n::Decimal(3.64, 1), "3.6");
  EXPECT_EQ(i18n::Decimal(1234.5, 2), "1,234.50");
  EXPECT_STREQ(i18n::TrN("%s row", "%s rows", 1), "%s row");
}

TEST(I18nTest, PortugueseTextsAndNumbersUnderABrazilianLocale) {
  if (!LocaleExists("pt_BR.UTF-8")) {
    GTEST_SKIP() << "the locale pt_BR.UTF-8 is not generated here: "
                    "localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 (or locale-gen) makes it";
  }
  UseLocale("pt_BR.UTF-8");
  EXPECT_EQ(i18n::Language(), "pt_BR");
  EXPECT_EQ(i18n::Count(28600), "28.600");
  EXPECT_EQ(i18n::Decimal(3.64, 1), "3,6");
  EXPECT_EQ(i18n::Decimal(0.04, 1), "0,0");
  // What programs read stays in the C form.
  char machine[32];
  std::snprintf(machine, sizeof machine, "%.1f", 3.5);
  EXPECT_STREQ(machine, "3.5");
  EXPECT_EQ(std::strtod("3.5", nullptr), 3.5);
}

}  // namespace
