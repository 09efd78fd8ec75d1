// Where a device's reads may overlap, the MFT scan decodes its transfers on several reader
// threads and takes the results in order. The result file, the listing and every counter must be
// those of the one-thread scan of the same bytes: a volume of thousands of records in three
// fragments, with chains that cross transfers, folders listed after their files, missing
// parents, $MFT records seen in several transfers, names held in extension records of other
// transfers, system names and unreadable sectors.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "disk/le_bytes.h"
#include "tree/listing.h"
#include "tree/result_file.h"
#include "scan_fixture.h"

namespace vartena::ntfs {
namespace {

// Reads the same bytes as any other device, fails a read that touches a bad sector, and calls
// itself whatever kind the test asks for. Its reads share nothing that changes, so several may
// run at once.
class SharedBytesDevice final : public disk::SectorDevice {
 public:
  SharedBytesDevice(const std::vector<std::uint8_t>& bytes, const std::set<disk::Lba>& bad, disk::DeviceKind kind)
      : m_bytes(bytes), m_bad(bad), m_kind(kind) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    const std::size_t sectors = buffer.size() / disk::kSectorSize;
    const auto bad = m_bad.lower_bound(lba);
    if (bad != m_bad.end() && *bad < lba + sectors) {
      std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
      return {false, 0, EIO};
    }
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const std::uint64_t at = lba * disk::kSectorSize + i;
      buffer[i] = at < m_bytes.size() ? m_bytes[at] : 0;
    }
    return {true, buffer.size(), 0};
  }
  disk::TransferResult write(disk::Lba, disk::ByteSpan) override { return {}; }
  std::uint64_t sizeBytes() const override { return m_bytes.size(); }
  disk::DeviceKind kind() const override { return m_kind; }
  disk::Result<disk::MediaInfo> mediaInfo() override { return disk::MediaInfo{}; }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  const std::set<disk::Lba>& m_bad;
  disk::DeviceKind m_kind;
};

class SharedBytesProvider final : public disk::DiskProvider {
 public:
  SharedBytesProvider(const std::vector<std::uint8_t>& bytes, const std::set<disk::Lba>& bad, disk::DeviceKind kind)
      : m_bytes(bytes), m_bad(bad), m_kind(kind) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode) override {
    if (n != 0) return disk::makeError(disk::Status::NotFound, "no such disk");
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<SharedBytesDevice>(m_bytes, m_bad, m_kind));
  }
  std::string pathOf(disk::DiskNumber n) const override { return n == 0 ? "shared" : ""; }

 private:
  const std::vector<std::uint8_t>& m_bytes;
  const std::set<disk::Lba>& m_bad;
  disk::DeviceKind m_kind;
};

// 5000 records in three fragments of the MFT; record n lies at lbaOf(n).
struct LargeVolume {
  static constexpr std::uint64_t kStart = 64;
  static constexpr std::uint32_t kSpc = 8;
  static constexpr std::uint32_t kRecords = 5000;
  struct Fragment {
    std::uint32_t first;
    std::uint32_t count;
    std::uint64_t lcn;
  };
  static constexpr std::array<Fragment, 3> kFragments{{{0, 1600, 100}, {1600, 1600, 1000}, {3200, 1800, 3000}}};

  std::vector<std::uint8_t> image;

  static std::uint64_t lbaOf(std::uint32_t n) {
    for (const Fragment& f : kFragments) {
      if (n < f.first + f.count) return kStart + f.lcn * kSpc + 2 * std::uint64_t{n - f.first};
    }
    return 0;
  }
  void add(const test::RecordSpec& spec) { test::putRecord(image, lbaOf(spec.number), spec); }

  LargeVolume() {
    test::RecordSpec mft = test::makeSpec(0, 5, "$MFT");
    mft.size = std::uint64_t{kRecords} * 1024;
    for (const Fragment& f : kFragments) mft.runs.emplace_back(f.count / 4, f.lcn);
    add(mft);
    test::RecordSpec root = test::makeSpec(5, 5, ".");
    root.folder = true;
    add(root);
    // A folder every 97 records: mostly under the folder before it, some under the root, some
    // under a folder that comes later, some under a parent no record holds (a lost folder).
    std::uint32_t folder = 5;
    for (std::uint32_t n = 16; n < kRecords; ++n) {
      test::RecordSpec s = test::makeSpec(n, folder, "file" + std::to_string(n) + (n % 3 == 0 ? ".doc" : ".jpg"));
      s.created = 131000000000000000ULL + std::uint64_t{n} * 7'000'000'000ULL;
      s.modified = s.created + (n % 4 == 0 ? 0 : 3'600'000'000ULL);
      if (n % 97 == 16) {
        s.folder = true;
        s.name = "dir" + std::to_string(n);
        s.parent = n % 5 == 0 ? 5 : n % 7 == 0 ? n + 300 : n % 11 == 0 ? 90000 + n % 3 : folder;
        folder = n;
      } else {
        s.size = n % 13 == 0 ? 0 : 1000 + n;
        s.runs = {{1 + n % 3, 20000 + std::uint64_t{n} * 3}};
        if (n % 61 == 0) s.parent = 80000 + n % 4;  // missing parents met by several chains
        if (n % 89 == 0) s.name = "tracking.log";
      }
      s.deleted = n % 5 == 0;
      add(s);
    }
    // Files whose names lie in extension records, the two pieces in different transfers and in
    // either order; one deleted, its extension one sequence number behind.
    struct Split {
      std::uint32_t base;
      std::uint32_t name;
      std::uint16_t sequence;
      bool deleted;
    };
    for (const Split& sp : {Split{1100, 2600, 3, false}, Split{3500, 800, 2, false}, Split{4200, 4201, 5, true},
                            Split{1500, 1499, 7, false}}) {
      test::RecordSpec b = test::makeSpec(sp.base, 5, "");
      b.nameElsewhere = true;
      b.sequence = sp.sequence;
      b.size = 5000 + sp.base;
      b.runs = {{2, 30000 + std::uint64_t{sp.base}}, {1, 40000 + std::uint64_t{sp.base}}};
      b.deleted = sp.deleted;
      add(b);
      test::RecordSpec n = test::makeSpec(sp.name, 16, "split" + std::to_string(sp.base) + ".doc");
      n.baseReference = sp.base | (std::uint64_t{static_cast<std::uint16_t>(sp.sequence - (sp.deleted ? 1 : 0))} << 48);
      n.deleted = sp.deleted;
      add(n);
    }
    // $MFT records in the root in three transfers: the first two made at the same time.
    for (const auto& [n, created] : {std::pair{700u, 1u}, std::pair{1650u, 1u}, std::pair{3300u, 2u}}) {
      test::RecordSpec m = test::makeSpec(n, 5, "$MFT");
      m.size = 4096;
      m.created = 130000000000000000ULL + created * 864'000'000'000ULL;
      add(m);
    }
    image.resize((kStart + 3500 * kSpc) * disk::kSectorSize, 0);
  }

  NtfsVolumeParams params() const {
    NtfsVolumeParams p;
    p.disk = 0;
    p.volumeStart = kStart;
    p.sectorsPerCluster = kSpc;
    p.mftLcn = kFragments[0].lcn;
    p.serial = "PARALLELSCAN00000001";
    return p;
  }
  std::vector<MftFragment> fragments() const {
    std::vector<MftFragment> out;
    for (const Fragment& f : kFragments) out.push_back({f.first, f.first + f.count - 1, lbaOf(f.first)});
    return out;
  }
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Outcome {
  ScanReport report;
  std::string result;
  std::string listing;
  std::vector<std::uint64_t> counters;
};

// Chains read the fragments sector by sector on the scan's own thread and link the whole table at
// once: a reference that shares nothing with the transfer-by-transfer path but the decoder.
enum class Mode { LogicalDisk, Fragments, Chains };

Outcome scan(const LargeVolume& v, const std::set<disk::Lba>& bad, disk::DeviceKind kind, Mode mode,
             bool listing = true) {
  SharedBytesProvider disks(v.image, bad, kind);
  test::TempFolder folder;
  filters::FilterSettings filter = test::allFilesFilter();
  filter.analyticTextFile = listing;
  tree::ScanCounters c;
  const tree::ScanOutput output{folder.path(), texts::UiLanguage::English};
  Outcome out;
  if (mode == Mode::LogicalDisk) {
    out.report = scanLogicalDisk(disks, v.params(), filter, c, output);
  } else if (mode == Mode::Fragments) {
    out.report = scanMftFragments(disks, v.params(), v.fragments(), LargeVolume::kRecords - 1, filter, c, output);
  } else {
    ChainRanges ranges{};
    for (std::size_t i = 0; i < LargeVolume::kFragments.size(); ++i) {
      const auto& f = LargeVolume::kFragments[i];
      ranges[i] = {static_cast<std::uint32_t>(LargeVolume::lbaOf(f.first)), 2 * f.count};
    }
    out.report = scanChainRanges(disks, v.params(), ranges, filter, c, output);
  }
  out.result = readAll(folder.file(tree::kResultFileName));
  out.listing = readAll(folder.file(tree::kListingFileName));
  out.counters = {c.existingFound,      c.deletedFound,         c.existingSelected,      c.deletedSelected,
                  c.existingFolders,    c.deletedFolders,       c.existingFoundBytes,    c.deletedFoundBytes,
                  c.existingSelectedBytes, c.deletedSelectedBytes, c.recordsProcessed,   c.recordsTotal,
                  c.lowestLcn,          c.highestLcn,           c.mftGenerations,        c.unreadableRecords};
  return out;
}

TEST(ParallelScan, ReaderThreadsGiveTheOneThreadResult) {
  const LargeVolume v;
  // A bad sector in the middle of a transfer, one on a record's second half, and the first
  // sector of the third fragment.
  const std::set<disk::Lba> bad = {LargeVolume::lbaOf(1000), LargeVolume::lbaOf(2050) + 1, LargeVolume::lbaOf(3200)};
  const Outcome chains = scan(v, bad, disk::DeviceKind::Memory, Mode::Chains);
  ASSERT_EQ(chains.report.status, ScanStatus::Done) << chains.report.detail;
  for (const Mode mode : {Mode::LogicalDisk, Mode::Fragments}) {
    SCOPED_TRACE(mode == Mode::LogicalDisk ? "logical disk" : "fragments");
    const Outcome one = scan(v, bad, disk::DeviceKind::Memory, mode);
    const Outcome many = scan(v, bad, disk::DeviceKind::ImageFile, mode);
    ASSERT_EQ(one.report.status, ScanStatus::Done) << one.report.detail;
    ASSERT_EQ(many.report.status, ScanStatus::Done) << many.report.detail;
    // The volume is what it is meant to be, so that the comparison below compares something.
    EXPECT_GT(one.report.recordsWritten, 4000u);
    EXPECT_GT(one.report.lostFolders, 3u);
    for (const char* split : {"split1100.doc", "split3500.doc", "split4200.doc", "split1500.doc"})
      EXPECT_NE(one.result.find(split), std::string::npos) << split;
    EXPECT_EQ(one.counters[15], 3u);  // unreadable records
    EXPECT_EQ(one.counters[14], 3u);  // MFT generations: record 0, then two more times
    EXPECT_EQ(one.counters[10], LargeVolume::kRecords);

    EXPECT_EQ(many.report.recordsWritten, one.report.recordsWritten);
    EXPECT_EQ(many.report.lostFolders, one.report.lostFolders);
    EXPECT_EQ(many.counters, one.counters);
    ASSERT_EQ(many.result.size(), one.result.size());
    EXPECT_TRUE(many.result == one.result);
    EXPECT_TRUE(many.listing == one.listing);
    EXPECT_TRUE(one.result == chains.result);
    EXPECT_TRUE(one.listing == chains.listing);
    // Without a listing the writer looks only at the folders: the same result.
    const Outcome bare = scan(v, bad, disk::DeviceKind::ImageFile, mode, false);
    EXPECT_TRUE(bare.listing.empty());
    EXPECT_TRUE(bare.result == chains.result);
  }
}

}  // namespace
}  // namespace vartena::ntfs
