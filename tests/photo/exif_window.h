// Recogniser windows built byte by byte: a JPEG start, an APP1 segment with "Exif", a TIFF header
// in either byte order and IFD0 entries whose values the test places where it wants.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "photo/photo_classifier.h"

namespace vartena::photo_test {

class ExifWindow {
 public:
  // app1 is where the APP1 segment starts (2 for FF D8 FF E1, 20 behind a JFIF APP0).
  explicit ExifWindow(bool bigEndian, std::size_t app1 = 2, std::uint16_t app1Length = 0x1000)
      : m_big(bigEndian), m_tiff(app1 + 10) {
    w[0] = 0xFF;
    w[1] = 0xD8;
    w[app1] = 0xFF;
    w[app1 + 1] = 0xE1;
    w[app1 + 2] = static_cast<std::uint8_t>(app1Length >> 8);
    w[app1 + 3] = static_cast<std::uint8_t>(app1Length);
    std::memcpy(&w[app1 + 4], "Exif\0\0", 6);
    w[m_tiff] = w[m_tiff + 1] = bigEndian ? 'M' : 'I';
    u16(m_tiff + 2, 42);
    u32(m_tiff + 4, 8);
  }

  void u16(std::size_t at, std::uint32_t v) {
    const auto a = static_cast<std::uint8_t>(v);
    const auto b = static_cast<std::uint8_t>(v >> 8);
    w[at] = m_big ? b : a;
    w[at + 1] = m_big ? a : b;
  }
  void u32(std::size_t at, std::uint32_t v) {
    if (m_big) {
      u16(at, v >> 16);
      u16(at + 2, v & 0xFFFF);
    } else {
      u16(at, v & 0xFFFF);
      u16(at + 2, v >> 16);
    }
  }
  void text(std::size_t at, const std::string& s) { std::memcpy(&w[at], s.data(), s.size()); }

  void entries(std::uint16_t count) { u16(m_tiff + 8, count); }
  // Entry k of IFD0, an ASCII value: count and value offset (from the TIFF header) as given.
  void entry(std::size_t k, std::uint16_t tag, std::uint32_t count, std::uint32_t valueOffset) {
    const std::size_t at = m_tiff + 10 + 12 * k;
    u16(at, tag);
    u16(at + 2, 2);
    u32(at + 4, count);
    u32(at + 8, valueOffset);
  }
  // An ASCII entry whose value (with its NUL) goes to valueOffset.
  void asciiEntry(std::size_t k, std::uint16_t tag, const std::string& value, std::uint32_t valueOffset) {
    entry(k, tag, static_cast<std::uint32_t>(value.size() + 1), valueOffset);
    text(m_tiff + valueOffset, value);
    w[m_tiff + valueOffset + value.size()] = 0;
  }
  // An ASCII value of four bytes or fewer, inside the entry itself.
  void inlineEntry(std::size_t k, std::uint16_t tag, const std::string& value) {
    entry(k, tag, static_cast<std::uint32_t>(value.size() + 1), 0);
    text(m_tiff + 10 + 12 * k + 8, value);
  }
  std::size_t tiff() const { return m_tiff; }

  std::array<std::uint8_t, photo::kPhotoWindowBytes> w{};

 private:
  bool m_big;
  std::size_t m_tiff;
};

// The usual camera photograph: Model and DateTime in IFD0, values behind the directory.
inline ExifWindow cameraWindow(bool bigEndian, const std::string& model, const std::string& dateTime) {
  ExifWindow x(bigEndian);
  x.entries(2);
  x.asciiEntry(0, 0x0110, model, 100);
  x.asciiEntry(1, 0x0132, dateTime, 200);
  return x;
}

}  // namespace vartena::photo_test
