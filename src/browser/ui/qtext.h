// Texts as the widgets take them: a text pair in the language, and the texts of the tree table's
// rows and folder labels.
#pragma once

#include <QString>
#include <string_view>

#include "texts/cp1251.h"
#include "texts/language.h"

namespace vartena::browser::ui {

inline QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// A list cell or a folder label as the listing and the folder tree give it (cp1251).
inline QString rowText(std::string_view text) { return QString::fromStdString(texts::cp1251ToUtf8(text)); }

// The characters of such a text one by one, as rowText reads them.
template <class Visit>
void forEachRowChar(std::string_view text, Visit visit) {
  for (char c : text) visit(texts::cp1251ToUnicode(static_cast<std::uint8_t>(c)));
}

}  // namespace vartena::browser::ui
