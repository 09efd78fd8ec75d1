// FixedLines: a block of screen lines of one width, held in place (no allocation), one cp1251
// byte per character cell. The screens are rebuilt for every position, thousands of times in a
// scripted run, so their texts live in fixed arrays.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vartena::viewer {

template <std::size_t Width, std::size_t Lines>
struct FixedLines {
  static constexpr std::size_t kWidth = Width;
  static constexpr std::size_t kLines = Lines;
  std::array<std::array<char, Width>, Lines> rows{};

  void clear() {
    for (auto& row : rows) row.fill(' ');
  }
  std::string_view line(std::size_t i) const { return {rows[i].data(), Width}; }
  // Writes text at column col of line i; what does not fit the line is cut.
  void put(std::size_t i, std::size_t col, std::string_view text) {
    if (i >= Lines || col >= Width) return;
    const std::size_t n = std::min(text.size(), Width - col);
    std::copy_n(text.data(), n, rows[i].data() + col);
  }
  bool operator==(const FixedLines&) const = default;
};

}  // namespace vartena::viewer
