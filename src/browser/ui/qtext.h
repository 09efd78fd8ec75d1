// Texts as the widgets take them: a text pair in the language, and the texts of the tree table's
// rows and folder labels.
#pragma once

#include <QString>
#include <string_view>

#include "texts/cp1251.h"
#include "texts/language.h"

namespace vartena::browser::ui {

inline QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// A list cell or a folder label as the listing and the folder tree give it (UTF-8).
inline QString rowText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The characters of such a text one by one, as rowText reads them.
template <class Visit>
void forEachRowChar(std::string_view text, Visit visit) {
  for (std::size_t pos = 0; pos < text.size();) visit(texts::nextUtf8(text, pos));
}

}  // namespace vartena::browser::ui
