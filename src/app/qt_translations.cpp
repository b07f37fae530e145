#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>

#include "i18n/translate.h"

std::unique_ptr<QTranslator> LoadQtTranslations() {
  const std::string language = i18n::Language();
  if (language.empty()) return nullptr;  // Qt's texts are English already
  auto translator = std::make_unique<QTranslator>();
  // qtbase_pt_BR.qm, Debian's qt6-translations-l10n.
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
