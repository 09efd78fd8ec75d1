// Replays the saved fuzz inputs (crash inputs and seeds) through the same entry points and
// invariants as the fuzz targets, so that a fixed fault stays fixed in every ordinary build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disk/boot_sector.h"
#include "disk/le_bytes.h"
#include "disk/partition_scan.h"
#include "disktexts/disk_table.h"
#include "fixtures/memory_disk.h"
#include "ntfs/file_record.h"
#include "record_builder.h"

namespace vartena::ntfs {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty vector, the same as an empty file, so
// callers that need bytes must check for that.
std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Picks files whose name starts with the prefix, since rfind limited to position 0 can match only
// there. Directory order is unspecified, so sorting keeps the replay order stable.
std::vector<fs::path> inputsFor(const std::string& prefix) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(VARTENA_FUZZ_REGRESSIONS)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(FuzzReplay, FileRecordInputs) {
  const auto inputs = inputsFor("file_record-");
  // Without this check a missing set of inputs would let the loop run zero times and the test
  // pass.
  ASSERT_FALSE(inputs.empty());
  // Reused for every input and both decoders, so the checks also cover an object still holding
  // earlier results.
  FileRecordInfo info;
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const auto data = readFile(path);
    ASSERT_FALSE(data.empty());
    // Byte 0 of an input is a flag and the rest is the record, cut or zero-padded to the full
    // size: a 101-byte file gives 100 record bytes, then zeros.
    std::vector<std::uint8_t> record(kFileRecordSize, 0);
    std::copy_n(data.begin() + 1, std::min(data.size() - 1, kFileRecordSize), record.begin());
    // An odd flag byte patches the header fields and copies the update sequence number at 0x30 to
    // the end of the first 512-byte sector, so arbitrary bytes can get past the header checks to
    // the attributes.
    if ((data[0] & 1) != 0) {
      disk::putBytes(record, 0, "FILE", 4);
      disk::put16(record, 0x04, 0x30);
      disk::put32(record, 0x18, 0x400);
      disk::put32(record, 0x1C, 0x400);
      disk::put16(record, 0x1FE, disk::le16(record, 0x30));
    }
    const std::uint8_t code = decodeFileRecord(record, info);
    EXPECT_EQ(code, info.errorCode);
    EXPECT_TRUE(code <= 15 && code != 13);
    // Must stop the test on failure, because runCount is the index on the next line; the entry
    // after the last run has to be a zero-length terminator.
    ASSERT_LE(info.runCount, kMaxRuns);
    EXPECT_EQ(info.runs[info.runCount].length, 0u);
    EXPECT_LT(info.longNameLength, info.longName.size());
    // Name length counts two-byte UTF-16 units: offset 100 with 10 units ends at 120, which must
    // lie inside the record.
    EXPECT_LE(std::size_t{info.longNameUtf16Offset} + 2u * info.longNameUtf16Length, kFileRecordSize);

    // The same bytes as the name record of a base record that keeps its name elsewhere.
    std::vector<std::uint8_t> base = test::RecordBuilder()
                                         .standardInformation()
                                         .attributeList()
                                         .residentData(std::vector<std::uint8_t>(8, 1))
                                         .build();
    FileRecordInfo plain;
    // Confirms that the base alone yields no name, so the call below has to turn to the fuzzed
    // record.
    ASSERT_EQ(decodeFileRecord(base, plain), kErrNoFileName);
    const std::uint8_t split = decodeFileRecordNamedBy(base, record, info);
    EXPECT_EQ(split, info.errorCode);
    EXPECT_LT(info.longNameLength, info.longName.size());
    EXPECT_LE(std::size_t{info.longNameUtf16Offset} + 2u * info.longNameUtf16Length, kFileRecordSize);
  }
}

TEST(FuzzReplay, BootSectorInputs) {
  const auto inputs = inputsFor("boot_sector-");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const auto data = readFile(path);
    const auto strict = disk::decodeBootSector(data);
    const auto loose = disk::decodeBootSector(data, disk::SignatureCheck::Ignored);
    // Ignoring the signature may accept more sectors, but must not change the kind of one the
    // strict check accepts.
    if (strict.kind != disk::BootKind::None) {
      EXPECT_EQ(strict.kind, loose.kind);
    }
    if (data.size() < 512) {
      EXPECT_EQ(loose.kind, disk::BootKind::None);
    }
  }
}

TEST(FuzzReplay, PartitionInputs) {
  const auto inputs = inputsFor("partitions-");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    testing::MemoryDiskProvider provider;
    provider.add(0, readFile(path));
    // Paths meant not to exist keep the host's own disks and mounts out of the result.
    const disk::SystemRoots roots{"/nonexistent-sys-block", "/nonexistent-mountinfo"};
    const disk::PartitionTables tables = disk::discoverPartitions(provider, roots);
    const disk::DiskPartitions& d = tables.disks[0];
    EXPECT_GE(d.slotCount, 0);
    EXPECT_LE(d.slotCount, disk::kSlotsPerDisk);
    // Table lines keep their fixed width even when the partition data is garbage.
    for (const auto& line : disktexts::diskTableLines(d, 0, texts::UiLanguage::English)) EXPECT_EQ(line.size(), 124u);
  }
}

}  // namespace
}  // namespace vartena::ntfs
