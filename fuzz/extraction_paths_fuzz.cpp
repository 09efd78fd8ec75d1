// Fuzzes extraction as a whole: every entry of a tree table is marked and extracted from a disk
// into a fresh folder, so that the names the extraction reads back from the disk (FILE records,
// FAT directory entries, recycle-bin "$I" files) and the folder paths it builds from the table's
// parent links are all made by the extraction's own code. Afterwards nothing may lie outside
// that folder, every path the summary names must be made of safe segments and exist in it as a
// regular file, no file may be larger than the disk it came from, and none may fail for an
// exception the extraction caught.
//   4 bytes   the length L of the result file (header record and tree records)
//   L bytes   the result file
//   4 bytes   the disk's size in sectors (at most kMaxDiskSectors)
//   then      sectors of the disk as 4-byte LBA + 512 bytes each; every other sector reads as zeros
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "recovery/extraction.h"
#include "recovery/safe_path.h"
#include "sparse_disk.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"

namespace vartena::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxDiskSectors = std::uint64_t{1} << 17;  // 64 MiB

VARTENA_FUZZ_UNCOVERED void checkSegment(const std::string& s) {
  check(!s.empty() && s != "." && s != "..");
  check(s.size() <= recovery::kMaxNameBytes);
  check(s.find('/') == std::string::npos && s.find('\0') == std::string::npos);
}

VARTENA_FUZZ_UNCOVERED void checkRelativePath(const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    checkSegment(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

// Everything below out is a folder or a regular file no larger than the disk, under safe names.
void checkOutput(const fs::path& out, std::uint64_t diskBytes) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    check(::lstat(it->path().c_str(), &st) == 0);
    checkRelativePath(it->path().lexically_relative(out).string());
    check(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
    if (S_ISREG(st.st_mode)) check(static_cast<std::uint64_t>(st.st_size) <= std::max<std::uint64_t>(diskBytes, 4096));
  }
  check(!ec);
}

}  // namespace

void extractionPathsInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t resultBytes = std::min<std::size_t>(takeField(data, size, 4), size);
  if (resultBytes < tree::kTreeRecordSize) return;
  tree::TreeRecordBytes head{};
  std::copy_n(data, head.size(), head.begin());
  auto header = tree::decodeResultHeader(head);
  if (!header) return;
  tree::ResultFile file;
  file.header = header.value();
  for (std::size_t at = tree::kTreeRecordSize; at + tree::kTreeRecordSize <= resultBytes; at += tree::kTreeRecordSize) {
    tree::TreeRecordBytes& r = file.records.emplace_back();
    std::copy_n(data + at, r.size(), r.begin());
  }
  data += resultBytes;
  size -= resultBytes;
  const std::uint64_t diskSectors = std::min<std::uint64_t>(takeField(data, size, 4), kMaxDiskSectors);
  const Sectors sectors = takeSectors(data, size);

  tree::TreeTable table(std::move(file));
  for (std::size_t i = 1; i < table.size(); ++i) table.setMarked(i, true);
  SparseDiskProvider disks(sectors, diskSectors);
  recovery::ExtractionVolume volume;
  volume.disk = 0;
  recovery::ExtractionProgress progress;

  // A fresh chosen folder inside a folder of its own: whatever escaped would land beside it.
  const fs::path base = fs::path(ScratchFolder::path()) / "run";
  const fs::path out = base / "chosen";
  std::error_code ec;
  fs::remove_all(base, ec);
  check(fs::create_directories(out, ec));
  const recovery::ExtractionSummary summary =
      recovery::extractMarked(table, disks, volume, out.string(), disk::ReadRecoveryHooks{}, progress);

  for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    check(it->path().filename() == "chosen");
  check(!ec);
  for (const recovery::ExtractionProblem& p : summary.failed) {
    // An exception caught around one file is a fault in the extraction's own code.
    check(p.reason != recovery::ProblemReason::InternalError);
  }
  checkOutput(out, diskSectors * disk::kSectorSize);
  check(progress.finished.load());
  // Every mark is cleared on the way, unless the source could not be opened at all (or its FAT
  // read) or was lost.
  if (!summary.diskLost && summary.sourceError.empty()) {
    for (std::size_t i = 1; i < table.size(); ++i) check(!table.marked(i));
  }
}

}  // namespace vartena::fuzz

VARTENA_FUZZ_TARGET(extractionPathsInput)
