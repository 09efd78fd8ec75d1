#include "tree/record_names.h"

#include <utility>

#include "texts/cp1251.h"
#include "texts/utf16_local.h"

namespace vartena::tree {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

std::size_t escapedLength(unsigned char c) {
  if (c == '\\' || c == '\n') return 2;
  return needsEscape(c) ? 4 : 1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void NameRun::reserve(std::size_t records, std::size_t bytes) {
  m_ends.reserve(records);
  m_bytes.reserve(bytes);
}

void NameRun::clear() {
  m_ends.clear();
  m_bytes.clear();
}

void NameRun::add(std::string_view utf8) {
  const std::size_t start = m_bytes.size();
  m_bytes.append(utf8);
  endName(start);
}

void NameRun::addUtf16le(const std::uint8_t* utf16le, std::size_t units) {
  const std::size_t start = m_bytes.size();
  texts::appendUtf16leAsUtf8(m_bytes, utf16le, units);
  endName(start);
}

void NameRun::addCp1251(std::string_view cp1251) {
  const std::size_t start = m_bytes.size();
  for (const char c : cp1251) texts::appendUtf8(m_bytes, texts::cp1251ToUnicode(static_cast<std::uint8_t>(c)));
  endName(start);
}

// Escapes the name just appended from start on, in place (back to front, so that no byte is
// overwritten before it is read), and ends its line. Names without a character to escape, all
// but a damaged or hostile few, are only looked at.
void NameRun::endName(std::size_t start) {
  std::size_t escaped = 0;
  for (std::size_t k = start; k < m_bytes.size(); ++k) escaped += escapedLength(static_cast<unsigned char>(m_bytes[k]));
  const std::size_t rawEnd = m_bytes.size();
  if (escaped != rawEnd - start) {
    m_bytes.resize(start + escaped);
    std::size_t to = m_bytes.size();
    for (std::size_t from = rawEnd; from > start;) {
      const auto c = static_cast<unsigned char>(m_bytes[--from]);
      if (!needsEscape(c)) {
        m_bytes[--to] = static_cast<char>(c);
      } else if (c == '\\' || c == '\n') {
        m_bytes[--to] = c == '\\' ? '\\' : 'n';
        m_bytes[--to] = '\\';
      } else {
        m_bytes[--to] = kHex[c & 0x0F];
        m_bytes[--to] = kHex[c >> 4];
        m_bytes[--to] = 'x';
        m_bytes[--to] = '\\';
      }
    }
  }
  m_bytes.push_back('\n');
  m_ends.push_back(m_bytes.size());
}

std::string_view NameRun::lines(std::size_t first, std::size_t count) const {
  if (count == 0) return {};
  const std::size_t begin = first == 0 ? 0 : m_ends[first - 1];
  return std::string_view(m_bytes).substr(begin, m_ends[first + count - 1] - begin);
}

void RecordNames::append(NameRun run) {
  if (run.empty()) return;
  m_starts.push_back(m_size);
  m_size += run.size();
  m_runs.push_back(std::move(run));
}

void RecordNames::clear() {
  m_runs.clear();
  m_starts.clear();
  m_size = 0;
}

bool NameTable::addLine(std::string_view line) {
  const std::size_t start = m_text.size();
  const auto refuse = [&] {
    m_text.resize(start);
    return false;
  };
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (c != '\\') {
      m_text.push_back(c);
      continue;
    }
    if (++k == line.size()) return refuse();
    if (line[k] == '\\') {
      m_text.push_back('\\');
    } else if (line[k] == 'n') {
      m_text.push_back('\n');
    } else if (line[k] == 'x' && k + 2 < line.size() && hexValue(line[k + 1]) >= 0 && hexValue(line[k + 2]) >= 0) {
      m_text.push_back(static_cast<char>(hexValue(line[k + 1]) * 16 + hexValue(line[k + 2])));
      k += 2;
    } else {
      return refuse();
    }
  }
  m_ends.push_back(m_text.size());
  return true;
}

void NameTable::reserve(std::size_t names, std::size_t bytes) {
  m_ends.reserve(names);
  m_text.reserve(bytes);
}

void NameTable::clear() {
  m_text.clear();
  m_ends.clear();
}

}  // namespace vartena::tree
