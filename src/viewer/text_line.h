// TextLine: one fixed-width line of an interpretation (cp1251, one byte per character cell),
// filled by column. Text that does not fit is cut at the line's end; numbers that do not fit
// their field show '?' characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vartena::viewer {

class TextLine {
 public:
  explicit TextLine(std::size_t width) : m_text(width, ' ') {}
  TextLine& put(std::size_t col, std::string_view text);
  // Right-aligned decimal in the width columns from col.
  TextLine& number(std::size_t col, std::size_t width, std::uint64_t value);
  // Upper-case hexadecimal digits of value, exactly digits of them, from col.
  TextLine& hex(std::size_t col, std::size_t digits, std::uint64_t value);
  const std::string& text() const { return m_text; }
  std::string take() { return std::move(m_text); }

 private:
  std::string m_text;
};

// Bytes as shown in a text field: 0x00, 0x0A, 0x0D and the other control characters, which the
// font has no glyph for, become '.'.
std::string fieldText(std::string_view bytes);

}  // namespace vartena::viewer
