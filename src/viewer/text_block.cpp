/*
 * Fits a text block into a number of lines. The head is kept whole; a body that is too long is cut
 * and followed by a count of the hidden items.
 */
#include "viewer/text_block.h"

#include <algorithm>

#include "texts/cp1251.h"

namespace vartena::viewer {

std::vector<std::string> fitBlock(const TextBlock& block, std::size_t room, texts::UiLanguage lang,
                                  std::vector<std::string>* rest) {
  std::vector<std::string> lines = block.head;
  if (block.head.size() + block.body.size() <= room) {
    lines.insert(lines.end(), block.body.begin(), block.body.end());
    return lines;
  }
  // One line is reserved for the count: room 10 and a head of 3 show 6 body lines.
  const std::size_t shown = room > block.head.size() + 1 ? room - block.head.size() - 1 : 0;
  lines.insert(lines.end(), block.body.begin(), block.body.begin() + static_cast<long>(shown));
  // A partly filled last line could make the product exceed itemCount and wrap the subtraction
  // below.
  const std::size_t shownItems = std::min(block.itemCount, shown * block.itemsPerLine);
  lines.push_back(texts::utf8ToCp1251(block.moreText.in(lang)) + std::to_string(block.itemCount - shownItems));
  if (rest) rest->assign(block.body.begin() + static_cast<long>(shown), block.body.end());
  return lines;
}

}  // namespace vartena::viewer
