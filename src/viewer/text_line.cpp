/*
 * Fills a fixed-width row by column: number and hex build their whole field first and hand it to
 * put, which alone writes and cuts at the row's end.
 */
#include "viewer/text_line.h"

#include <algorithm>

#include "viewer/panels.h"

namespace vartena::viewer {

TextLine& TextLine::put(std::size_t col, std::string_view text) {
  if (col >= m_text.size()) return *this;
  const std::size_t n = std::min(text.size(), m_text.size() - col);
  m_text.replace(col, n, text.substr(0, n));
  return *this;
}

TextLine& TextLine::number(std::size_t col, std::size_t width, std::uint64_t value) {
  if (col >= m_text.size()) return *this;
  std::string field(width, ' ');
  putRightAligned(field.data(), width, value);
  return put(col, field);
}

TextLine& TextLine::hex(std::size_t col, std::size_t digits, std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string field(digits, '0');
  // Fills from the right, four bits a digit: 0x1A in 4 digits gives "001A". The limit of 16 keeps
  // the shift below 64.
  for (std::size_t i = 0; i < digits && i < 16; ++i) field[digits - 1 - i] = kDigits[(value >> (4 * i)) & 0xF];
  return put(col, field);
}

std::string fieldText(std::string_view bytes) {
  std::string out(bytes);
  // The unsigned cast keeps cp1251 bytes from 0x80 up, which a signed char holds as negative, from
  // becoming dots.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '.';
  return out;
}

}  // namespace vartena::viewer
