// Qt's own texts (the buttons of message boxes, the folder and file choosers) in the program's
// language: Debian's qt6-translations-l10n holds them; without it they stay English.
#pragma once

#include "texts/language.h"

namespace vartena::shell {

// Installs Qt's Russian translation for Russian and removes it for English. Needs a QApplication.
// Returns whether Qt's texts are now in the language asked for.
bool useQtTranslations(texts::UiLanguage lang);

}  // namespace vartena::shell
