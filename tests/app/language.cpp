#include "language.h"

#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qt_translations.h"
#include "i18n/translate.h"

namespace window_test {

bool UseLocale(const char* locale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const bool exists = std::setlocale(LC_ALL, locale) != nullptr;
  std::setlocale(LC_ALL, before.c_str());
  if (!exists) return false;
  ::unsetenv("LANGUAGE");
  ::setenv("LC_ALL", locale, 1);
  ::setenv("NORVA2KESTO_LOCALEDIR", N2K_BUILD_LOCALEDIR, 1);
  i18n::Init();
  static std::unique_ptr<QTranslator> qt_texts;
  qt_texts = LoadQtTranslations();
  return true;
}

}  // namespace window_test
