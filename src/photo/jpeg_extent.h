// Where a JPEG file ends: its segments are walked from the start-of-image marker, over the
// entropy-coded data of every scan, to the end-of-image marker. The walk is fed the photograph's
// bytes piece by piece, as the scan reads them, and keeps only a few words of state.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/le_bytes.h"

namespace vartena::photo {

class JpegWalker {
 public:
  enum class State {
    Running,  // no end found yet
    Ended,    // the end-of-image marker was found: endOffset() is the JPEG's length in bytes
    Failed,   // the bytes stopped being a JPEG at endOffset()
  };

  // Starts a walk at a file's first byte (which must be the start-of-image marker).
  void reset();
  // Feeds the next bytes. Once the walk has ended or failed, further bytes change nothing.
  State feed(disk::ByteSpan bytes);
  State state() const { return m_state; }
  // The length up to and including the end-of-image marker (Ended), or where the walk failed.
  std::uint64_t endOffset() const { return m_end; }

 private:
  enum class Phase { Soi0, Soi1, MarkerPrefix, MarkerCode, Length0, Length1, Skip, Entropy, EntropyPrefix };

  // Acts on the marker code c read at offset at; returns false when the walk failed.
  void onMarker(std::uint8_t c, std::uint64_t at);
  void fail(std::uint64_t at);

  State m_state = State::Running;
  Phase m_phase = Phase::Soi0;
  std::uint64_t m_offset = 0;  // bytes consumed so far
  std::uint64_t m_end = 0;
  std::uint32_t m_skip = 0;    // segment bytes still to skip
  std::uint8_t m_marker = 0;   // the marker whose length is being read
  std::uint8_t m_lengthHigh = 0;
};

// The length of the JPEG at the start of bytes, when its end-of-image marker lies within them.
std::optional<std::uint64_t> jpegLength(disk::ByteSpan bytes);

}  // namespace vartena::photo
