/*
 * Turns names and paths into single folder entries of at most kMaxNameBytes bytes.
 * sanitizeSegment() does the replacing and shortening, and returns an empty string for a name that
 * cannot be used; safeSegments() drops such a part, while safeName() puts underscores in its
 * place. numberedName() shortens again to make room for its number.
 */
#include "recovery/safe_path.h"

#include <algorithm>

namespace vartena::recovery {
namespace {

// Length of the UTF-8 sequence starting with lead byte b (1 for a stray continuation byte).
std::size_t sequenceLength(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// The longest prefix of s of at most n bytes that ends on a character boundary.
std::string_view cutAtBoundary(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s;
  std::size_t end = 0;
  while (end < s.size()) {
    std::size_t len = sequenceLength(static_cast<unsigned char>(s[end]));
    // Stops before a character that would pass n: "aé" is three bytes, so n = 2 gives "a".
    if (end + len > n) break;
    end += len;
  }
  return s.substr(0, end);
}

// Shortens to at most limit bytes, keeping a short extension.
std::string fitName(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  std::size_t dot = name.rfind('.');
  // The extension counts its dot and is at most 16 bytes, so limit must not be smaller than that.
  // A leading dot, as in ".profile", starts no extension.
  std::string ext = (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) ? name.substr(dot) : std::string();
  std::string base = name.substr(0, name.size() - ext.size());
  return std::string(cutAtBoundary(base, limit - ext.size())) + ext;
}

}  // namespace

std::string sanitizeSegment(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const char c = utf8[k];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\') {
      out.push_back('_');
    } else if (b == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[k + 1]) <= 0x9F) {
      out.push_back('_');  // a C1 control character (U+0080 to U+009F)
      ++k;
    } else {
      out.push_back(c);
    }
  }
  // Because ".." ends up empty, a path cannot climb out of its folder.
  if (out.empty() || out == "." || out == "..") return {};
  return fitName(out, kMaxNameBytes);
}

std::string safeName(std::string_view utf8) {
  std::string out = sanitizeSegment(utf8);
  // ".." becomes "__", and an empty name "_".
  if (out.empty()) out.assign(std::max<std::size_t>(1, utf8.size()), '_');
  return out;
}

std::vector<std::string> safeSegments(std::string_view utf8Path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  bool first = true;
  // An end separator or a double one gives an empty part, which is dropped: "a//b/" yields a and
  // b.
  while (start <= utf8Path.size()) {
    std::size_t end = utf8Path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = utf8Path.size();
    std::string_view part = utf8Path.substr(start, end - start);
    // Only the first part can be a drive: "C:\Users\a" yields Users and a.
    const bool drivePrefix = first && part.size() == 2 && part[1] == ':' &&
                             ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
    if (!drivePrefix) {
      std::string seg = sanitizeSegment(part);
      if (!seg.empty()) segments.push_back(std::move(seg));
    }
    first = false;
    start = end + 1;
  }
  return segments;
}

std::string numberedName(const std::string& name, std::uint64_t n) {
  std::size_t dot = name.rfind('.');
  // Without an extension the number goes last: ".profile" becomes ".profile (2)".
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  const std::string suffix = " (" + std::to_string(n) + ")";
  std::string ext = name.substr(dot);
  std::string base = name.substr(0, dot);
  // Only the base and an overlong extension are cut, never the number, so different numbers always
  // give different names.
  const std::size_t room = kMaxNameBytes - suffix.size() - std::min(ext.size(), kMaxNameBytes / 2);
  if (ext.size() > kMaxNameBytes / 2) ext = std::string(cutAtBoundary(ext, kMaxNameBytes / 2));
  return std::string(cutAtBoundary(base, room)) + suffix + ext;
}

}  // namespace vartena::recovery
