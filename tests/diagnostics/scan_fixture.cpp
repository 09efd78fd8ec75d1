/*
 * Lays out a sample disk as a byte image and reads scan reports back into columns. Each volume is
 * built on its own, then placed at its start LBA, and the MBR entries take the same start and size
 * constants. Record and cluster numbers from the builders are kept in the result so tests can
 * compute expected LBAs. Report text goes from whole file to CR LF lines to trimmed columns.
 */
#include "scan_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "sample/fat32_builder.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"

namespace vartena::diagnostics::test {

SampleDisk buildSampleDisk() {
  SampleDisk d;
  d.bytes.assign(kDiskSectors * 512, 0);

  sample::NtfsParams np;
  np.totalSectors = kNtfsSectors;
  np.hiddenSectors = kNtfsStart;
  sample::NtfsBuilder ntfs(np);
  const std::vector<std::uint8_t> content(5000, 0x41);
  auto docs = ntfs.addFolder(sample::NtfsBuilder::kRootRecord, "Docs");
  EXPECT_TRUE(docs.ok());
  auto kept = ntfs.addFile(docs.value(), "a.doc", content);
  EXPECT_TRUE(kept.ok());
  sample::FileOptions deleted;
  deleted.deleted = true;
  auto gone = ntfs.addFile(sample::NtfsBuilder::kRootRecord, "b.doc", content, deleted);
  EXPECT_TRUE(gone.ok());
  d.deletedRecord = gone.value();
  // A name long enough to carry the record's attributes into its second sector.
  auto longNamed = ntfs.addFile(sample::NtfsBuilder::kRootRecord, std::string(200, 'L') + ".doc", content);
  EXPECT_TRUE(longNamed.ok());
  d.longNameRecord = longNamed.value();
  // The long-named file is the last one added; a file added after it must take over this
  // assignment, since tests derive the MFT chain's end from it.
  d.lastRecord = longNamed.value();
  auto volume = ntfs.build();
  EXPECT_TRUE(volume.ok());
  EXPECT_TRUE(sample::placeVolume(d.bytes, kNtfsStart, volume.value()).ok());

  sample::Fat32Params fp;
  fp.totalSectors = kFatSectors;
  fp.hiddenSectors = static_cast<std::uint32_t>(kFatStart);
  sample::Fat32Builder fat(fp);
  auto sub = fat.addFolder(fat.rootCluster(), "SUB");
  EXPECT_TRUE(sub.ok());
  d.subCluster = sub.value();
  EXPECT_TRUE(fat.addFile(sub.value(), "REPORT.TXT", content).ok());
  sample::FatOptions fatDeleted;
  fatDeleted.deleted = true;
  EXPECT_TRUE(fat.addFile(sub.value(), "OLD.DOC", content, fatDeleted).ok());
  auto fatVolume = fat.build();
  EXPECT_TRUE(fatVolume.ok());
  // The builder chooses the FAT size, so it is read from the finished boot sector's
  // sectors-per-FAT field.
  d.fatSize = disk::le32(fatVolume.value(), 0x24);
  EXPECT_TRUE(sample::placeVolume(d.bytes, kFatStart, fatVolume.value()).ok());

  sample::MbrLayout layout;
  layout.primaries.push_back({sample::kTypeNtfs, static_cast<std::uint32_t>(kNtfsStart),
                              static_cast<std::uint32_t>(kNtfsSectors), true});
  layout.primaries.push_back({sample::kTypeFat32Lba, static_cast<std::uint32_t>(kFatStart),
                              static_cast<std::uint32_t>(kFatSectors), false});
  EXPECT_TRUE(sample::writeMbr(d.bytes, layout).ok());
  return d;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::vector<Line> readLines(const std::string& path) {
  std::vector<Line> lines;
  const std::string text = readFile(path);
  std::size_t pos = text.find("\r\n");
  if (pos == std::string::npos) return lines;
  pos += 2;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    // Without a closing CR LF, end is npos and the oversized count makes substr take the rest.
    const std::string l = text.substr(pos, end - pos);
    pos = end == std::string::npos ? text.size() : end + 2;
    // Keeps the fixed offsets below in range; a line of exactly 139 characters gets an empty name.
    if (l.size() < 139) continue;
    Line line;
    // stoull throws on a column without digits.
    line.lba = std::stoull(trimmed(l.substr(0, 11)));
    line.own = trimmed(l.substr(12, 9));
    line.size = trimmed(l.substr(48, 11));
    line.deleted = l[60] != ' ';
    line.type = l.substr(96, 3);
    line.name = l.substr(139);
    lines.push_back(line);
  }
  return lines;
}

DiagnosticScanParams wholeDisk(const std::string& folder) {
  DiagnosticScanParams p;
  p.disk = 0;
  p.firstLba = 0;
  // The last LBA is inclusive: 118784 sectors end at 118783.
  p.lastLba = kDiskSectors - 1;
  p.folder = folder;
  p.searchNtfs = true;
  p.searchFat = true;
  p.filter.minimumChainLength = 16;
  return p;
}

std::string fitted(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  // The size test prevents unsigned wraparound: 2080 gets 7 spaces, and numbers of 11 or more
  // digits stay unpadded.
  return std::string(digits.size() < 11 ? 11 - digits.size() : 0, ' ') + digits;
}

disk::ReadRecoveryHooks quickHooks() {
  disk::ReadRecoveryHooks hooks;
  hooks.sleep = [](int) {};
  hooks.lostReadiness = [](disk::DiskNumber, disk::Lba, int) { return false; };
  return hooks;
}

}  // namespace vartena::diagnostics::test
