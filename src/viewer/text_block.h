// A block of interpretation lines that may be longer than the room a screen has for it: head
// lines always shown, body lines shown as far as they fit, and a "more" line naming how many
// items (runs, bytes, entries) were left out. Scripts get the whole block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "texts/language.h"

namespace vartena::viewer {

struct TextBlock {
  std::vector<std::string> head;  // cp1251
  std::vector<std::string> body;
  std::size_t itemsPerLine = 1;   // items shown by each body line
  std::size_t itemCount = 0;      // items in the whole body
  texts::TextPair moreText{"", ""};  // followed by the number of items left out
};

// The lines shown in `room` lines: everything when it fits, else the head, as many body lines as
// leave one line free, and the "more" line. The body lines left out go to `rest`, when given.
std::vector<std::string> fitBlock(const TextBlock& block, std::size_t room, texts::UiLanguage lang,
                                  std::vector<std::string>* rest = nullptr);

}  // namespace vartena::viewer
