/*
 * Replaces the installed Qt translator on a language change, keeping at most one installed.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace vartena::shell {

bool useQtTranslations(texts::UiLanguage lang) {
  // Qt does not take ownership of an installed translator, so it is kept here beyond the call.
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (lang != texts::UiLanguage::Russian) return true;
  auto translator = std::make_unique<QTranslator>();
  // On failure nothing is installed, and the earlier translator is already gone.
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace vartena::shell
