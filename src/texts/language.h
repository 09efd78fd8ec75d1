// The interface language and the bilingual text pair every message and label is made of.
#pragma once

namespace vartena::texts {

// 'R' Russian, 'E' English; the text to show is chosen at the moment of showing.
enum class UiLanguage : char { Russian = 'R', English = 'E' };

// A Russian and an English text, both UTF-8 in the source.
struct TextPair {
  const char* ru;
  const char* en;
  constexpr const char* in(UiLanguage lang) const { return lang == UiLanguage::Russian ? ru : en; }
};

// A message box: title and text, each in both languages.
struct MessagePair {
  TextPair title;
  TextPair text;
};

}  // namespace vartena::texts
