// Encoding of one 1024-byte NTFS FILE record and of runlists, used by the NTFS builder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "disk/le_bytes.h"

namespace vartena::sample::detail {

constexpr std::size_t kRecordSize = 1024;

// One run of a runlist: lcn empty for a sparse run.
struct Run {
  std::uint64_t length = 0;
  std::optional<std::uint64_t> lcn;
};

// The runlist bytes, ended by a zero header byte. Offsets are signed deltas from the previous
// non-sparse run, stored in as few bytes as they need.
std::vector<std::uint8_t> encodeRunlist(const std::vector<Run>& runs);

// Replaces the last word of every 512-byte sector with usn and keeps the replaced words in the
// update-sequence array at usaOffset (which must already hold the count).
void applyFixup(disk::MutableByteSpan bytes, std::size_t usaOffset, std::uint16_t usn);

class RecordWriter {
 public:
  RecordWriter(std::uint32_t recordNumber, std::uint16_t sequence, std::uint16_t flags);

  // Each adder returns false (and leaves the record unchanged) when the attribute does not fit.
  [[nodiscard]] bool addResident(std::uint32_t type, std::u16string_view name, disk::ByteSpan value,
                                 bool indexed = false);
  [[nodiscard]] bool addNonResident(std::uint32_t type, std::u16string_view name, const std::vector<Run>& runs,
                                    std::uint64_t allocatedSize, std::uint64_t realSize, std::uint16_t flags = 0);
  std::size_t freeBytes() const;
  // End marker, bytes in use, update sequence. The writer is spent afterwards.
  std::array<std::uint8_t, kRecordSize> finish(std::uint16_t usn);

 private:
  bool append(const std::vector<std::uint8_t>& attribute);
  std::array<std::uint8_t, kRecordSize> m_bytes{};
  std::size_t m_used = 0;
  std::uint16_t m_nextId = 0;
};

}  // namespace vartena::sample::detail
