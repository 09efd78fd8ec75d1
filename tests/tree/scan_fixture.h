// A small NTFS volume for the scan tests: an MFT in two fragments described by record 0, and
// the records each test adds, placed at the LBA their number gives.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "filters/filter_settings.h"
#include "fixtures/temp_dir.h"
#include "mft_image.h"
#include "ntfs/mft_fragments.h"
#include "ntfs/mft_scan.h"

namespace vartena::ntfs::test {

struct SmallVolume {
  static constexpr std::uint64_t kStart = 64;        // volume start LBA
  static constexpr std::uint32_t kSpc = 8;
  static constexpr std::uint64_t kFirstLcn = 4;      // records 0-15
  static constexpr std::uint64_t kSecondLcn = 40;    // records 16-31
  static constexpr std::uint32_t kRecords = 32;

  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(1024 * 1024, 0);
  bool record0AttributeList = false;

  static std::uint64_t lbaOf(std::uint32_t n) {
    return n < 16 ? kStart + kFirstLcn * kSpc + 2 * n : kStart + kSecondLcn * kSpc + 2 * (n - 16);
  }
  void add(RecordSpec spec) { putRecord(image, lbaOf(spec.number), spec); }
  // Record 0 and the root; call before scanning (again after changing record0AttributeList).
  void addSystem() {
    RecordSpec mft = makeSpec(0, 5, "$MFT");
    mft.size = kRecords * 1024;
    mft.runs = {{4, kFirstLcn}, {4, kSecondLcn}};
    mft.attributeList = record0AttributeList;
    add(mft);
    RecordSpec root = makeSpec(5, 5, ".");
    root.folder = true;
    add(root);
  }
  NtfsVolumeParams params() const {
    NtfsVolumeParams p;
    p.disk = 0;
    p.volumeStart = kStart;
    p.sectorsPerCluster = kSpc;
    p.mftLcn = kFirstLcn;
    p.serial = "TESTSERIAL0000000001";
    return p;
  }
  static std::vector<MftFragment> fragments() {
    return {{0, 15, lbaOf(0)}, {16, kRecords - 1, lbaOf(16)}};
  }
};

// Everything, existing and deleted, no extension or name filter.
inline filters::FilterSettings allFilesFilter() {
  filters::FilterSettings f;
  f.noExtensionFilter = true;
  f.noNameFilter = true;
  f.excludeSystemFiles = false;
  f.searchDeleted = true;
  f.searchExisting = true;
  return f;
}

using TempFolder = vartena::testing::TempDir;

}  // namespace vartena::ntfs::test
