/*
 * Runs a byte-driven state machine in which m_phase says what the next byte means and m_offset
 * counts from the file's first byte, across calls. Marker segments are skipped by their length,
 * and after a start-of-scan header the walk searches for 0xFF until a real marker appears. Because
 * all progress is in members, a piece may end anywhere, even between 0xFF and its code. reset() is
 * needed before a used walker takes another file.
 */
#include "photo/jpeg_extent.h"

#include <algorithm>
#include <cstring>

namespace vartena::photo {
namespace {

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;

constexpr bool isRestart(std::uint8_t c) { return c >= 0xD0 && c <= 0xD7; }

}  // namespace

void JpegWalker::reset() { *this = JpegWalker(); }

void JpegWalker::fail(std::uint64_t at) {
  m_state = State::Failed;
  m_end = at;
}

void JpegWalker::onMarker(std::uint8_t c, std::uint64_t at) {
  if (c == 0xFF) {
    m_phase = Phase::MarkerCode;  // fill bytes before a marker
  } else if (c == kEoi) {
    m_state = State::Ended;
    // at is the offset of the code byte, so FF D9 at 1000 and 1001 gives a length of 1002.
    m_end = at + 1;
  } else if (isRestart(c) || c == 0x01) {
    m_phase = Phase::MarkerPrefix;  // markers without a length
  } else if (c < 0xC0 || c == kSoi) {
    fail(at - 1);  // a reserved code, or a second start of image: another file begins
  } else {
    m_marker = c;
    m_phase = Phase::Length0;
  }
}

JpegWalker::State JpegWalker::feed(disk::ByteSpan bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  while (m_state == State::Running && p < end) {
    switch (m_phase) {
      case Phase::Soi0:
        if (*p != 0xFF) fail(m_offset);
        // Setting the phase after fail() does no harm, because the loop stops on m_state.
        m_phase = Phase::Soi1;
        break;
      case Phase::Soi1:
        if (*p != kSoi) fail(m_offset);
        m_phase = Phase::MarkerPrefix;
        break;
      case Phase::MarkerPrefix:
        if (*p != 0xFF) fail(m_offset);
        m_phase = Phase::MarkerCode;
        break;
      case Phase::MarkerCode: onMarker(*p, m_offset); break;
      case Phase::Length0:
        m_lengthHigh = *p;
        m_phase = Phase::Length1;
        break;
      case Phase::Length1: {
        const std::uint32_t length = (std::uint32_t{m_lengthHigh} << 8) | *p;
        // The length field counts its own two bytes: 00 10 means 16, leaving 14 to skip, and
        // anything below 2 is impossible.
        if (length < 2) {
          fail(m_offset);
          break;
        }
        m_skip = length - 2;
        m_phase = m_skip == 0 ? (m_marker == kSos ? Phase::Entropy : Phase::MarkerPrefix) : Phase::Skip;
        break;
      }
      case Phase::Skip: {
        const std::size_t n = std::min<std::size_t>(m_skip, static_cast<std::size_t>(end - p));
        m_skip -= static_cast<std::uint32_t>(n);
        p += n;
        m_offset += n;
        if (m_skip == 0) m_phase = m_marker == kSos ? Phase::Entropy : Phase::MarkerPrefix;
        // p and m_offset have already moved past the skipped bytes, so the shared step at the
        // bottom of the loop must not run.
        continue;
      }
      case Phase::Entropy: {
        const auto* ff = static_cast<const std::uint8_t*>(std::memchr(p, 0xFF, static_cast<std::size_t>(end - p)));
        const std::uint8_t* stop = ff ? ff : end;
        m_offset += static_cast<std::uint64_t>(stop - p);
        p = stop;
        // On a hit, the shared step consumes the 0xFF itself; without one the piece is used up and
        // the phase stays for the next call.
        if (ff) m_phase = Phase::EntropyPrefix;
        else continue;
        break;
      }
      case Phase::EntropyPrefix:
        if (*p == 0x00 || isRestart(*p)) {
          m_phase = Phase::Entropy;  // a stuffed byte or a restart marker inside the scan
        } else {
          onMarker(*p, m_offset);  // the scan has ended: a table, the next scan, or the end
        }
        break;
    }
    ++p;
    ++m_offset;
  }
  return m_state;
}

std::optional<std::uint64_t> jpegLength(disk::ByteSpan bytes) {
  JpegWalker walker;
  if (walker.feed(bytes) != JpegWalker::State::Ended) return std::nullopt;
  return walker.endOffset();
}

}  // namespace vartena::photo
