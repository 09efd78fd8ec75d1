// Placing texts at fixed columns of the fixed-width rows and lines the disk texts are made of.
#pragma once

#include <cstddef>
#include <string>

namespace vartena::disktexts {

// text cut to width or padded with spaces to it.
inline std::string fixedWidth(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Writes text at column col of line, clipped to the line.
inline void placeAt(std::string& line, std::size_t col, const std::string& text) {
  for (std::size_t i = 0; i < text.size() && col + i < line.size(); ++i) line[col + i] = text[i];
}

// Text placed so that its last character is at column lastCol (clipped at the line's start).
inline void placeEndingAt(std::string& line, std::size_t lastCol, const std::string& text) {
  const std::size_t end = lastCol + 1;
  const std::size_t skip = text.size() > end ? text.size() - end : 0;
  placeAt(line, end - (text.size() - skip), text.substr(skip));
}

}  // namespace vartena::disktexts
