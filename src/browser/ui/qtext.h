// A text pair in the language, as the widgets take it.
#pragma once

#include <QString>

#include "texts/language.h"

namespace vartena::browser::ui {

inline QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

}  // namespace vartena::browser::ui
