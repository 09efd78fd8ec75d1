// SectorView: what the last read left for the screens. The view buffer holds the two sectors at
// the position (a whole FILE record); the extras hold what an interpretation needs beyond them
// and what only a read can give: the GPT entries after a protective MBR, the pieces of a FILE
// record kept in other records. A paint never reads the disk: it decodes copies of these bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "disk/disk_types.h"
#include "ntfs/data_extents.h"
#include "ntfs/file_record.h"
#include "viewer/viewed_volume.h"

namespace vartena::viewer {

inline constexpr std::size_t kViewBytes = 2 * disk::kSectorSize;

// The rest of a FILE record whose runs or names lie in extension records named by its
// $ATTRIBUTE_LIST, gathered through the MFT of its volume.
struct RecordExtras {
  bool gathered = false;           // a list was found and followed
  std::vector<ntfs::ExtentRun> runs;
  bool haveSize = false;
  std::uint64_t realSize = 0;
  std::uint64_t allocatedSize = 0;
  bool complete = true;
  bool haveNameRecord = false;     // the names lie in an extension record
  std::array<std::uint8_t, ntfs::kFileRecordSize> nameRecord{};  // fixup applied
};

// The backup copy of a GPT partition entry array (VP_GPT).
struct GptCopy {
  bool present = false;
  disk::DiskNumber disk = 0;
  disk::Lba arrayLba = 0;
  std::uint32_t entrySize = 128;
  std::uint32_t entryCount = 0;
  std::vector<std::uint8_t> entries;  // entryCount x entrySize bytes
};

struct SectorView {
  std::array<std::uint8_t, kViewBytes> bytes{};
  bool loaded = false;      // a read has filled the buffer for (disk, lba)
  disk::DiskNumber disk = -1;
  disk::Lba lba = 0;
  std::uint64_t diskSectors = 0;  // the disk's size when it was read
  bool readFailed = false;  // part of the buffer could not be read and is zeros
  int systemCode = 0;

  // The sectors lba + 2 and lba + 3 when the first sector is a GPT-protective MBR followed by a
  // GPT header (read for the partition table view).
  bool haveGptEntries = false;
  std::array<std::uint8_t, kViewBytes> gptEntries{};

  // The record extras for the FILE record view, and the volume the record belongs to (its
  // cluster size and start for the calculated addresses).
  RecordExtras record;
  std::optional<ViewedVolume> recordVolume;
};

}  // namespace vartena::viewer
