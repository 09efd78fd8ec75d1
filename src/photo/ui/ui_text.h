// Text pairs and messages in the language, as the photo windows take them.
#pragma once

#include <QString>

#include "texts/language.h"
#include "widgets/message_box.h"

namespace vartena::photo::ui {

inline QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

inline widgets::MessageRequest messageRequest(const texts::MessagePair& pair, texts::UiLanguage lang,
                                              widgets::MessageIcon icon, bool yesNo = false) {
  return {icon, pair.title.in(lang), pair.text.in(lang), yesNo};
}

}  // namespace vartena::photo::ui
