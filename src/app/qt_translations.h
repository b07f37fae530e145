// Qt's own texts (standard buttons, file dialogs, editors' context menus) in the language that the
// program's catalogue chose, from Qt's translations of the machine.
#pragma once

#include <QTranslator>
#include <memory>

// Installs Qt's translation for i18n::Language() when the machine has one; the translator lives
// as long as the returned object. Call after i18n::Init.
std::unique_ptr<QTranslator> LoadQtTranslations();
