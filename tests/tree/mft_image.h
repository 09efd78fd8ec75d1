// Small MFT images for the scan tests: FILE records written straight into a byte image, so that
// each test places records, fragments and damaged sectors exactly where it needs them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/le_bytes.h"

namespace vartena::ntfs::test {

// A further $FILE_NAME of a record: a hard link (Win32 or POSIX namespace) or a DOS alias (2).
struct ExtraName {
  std::uint32_t parent = 5;
  std::u16string name;
  std::uint8_t nameSpace = 0;
};

struct RecordSpec {
  std::uint32_t number = 0;
  std::uint32_t parent = 5;
  std::string name;        // ASCII
  std::u16string wideName;  // when not empty, the name instead of `name`
  std::vector<ExtraName> extraNames;  // after the first $FILE_NAME, in order
  bool folder = false;
  bool deleted = false;
  std::uint64_t size = 0;          // real size of $DATA
  std::uint64_t allocated = 0;     // 0: size rounded up to 4096
  // Non-resident runs as (length, LCN) pairs; empty with a non-zero size gives one run at lcn 100.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  bool attributeList = false;
  // The ntfs-3g layout of a file whose runlist outgrew its record: the base record (nameElsewhere)
  // keeps $STANDARD_INFORMATION, an attribute list and $DATA; an extension record (baseReference
  // set: base record number, its sequence number in the high 16 bits) holds only the $FILE_NAME.
  bool nameElsewhere = false;
  std::uint64_t baseReference = 0;
  std::uint16_t sequence = 1;
  std::uint64_t created = 131000000000000000ULL;  // 2016-02-11 ...
  std::uint64_t modified = 131000000000000000ULL;
};

inline RecordSpec makeSpec(std::uint32_t number, std::uint32_t parent, std::string name) {
  RecordSpec s;
  s.number = number;
  s.parent = parent;
  s.name = std::move(name);
  return s;
}

// Encodes one 1024-byte FILE record with its update-sequence fixups applied.
std::vector<std::uint8_t> encodeRecord(const RecordSpec& spec);

// Writes the record at lba of image (grows the image when needed).
void putRecord(std::vector<std::uint8_t>& image, std::uint64_t lba, const RecordSpec& spec);

}  // namespace vartena::ntfs::test
