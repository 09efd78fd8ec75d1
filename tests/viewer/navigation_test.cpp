// The navigation commands as one pure function over the edge cases of the sector and record
// scopes, and the run map that places MFT records on the disk.
#include <gtest/gtest.h>

#include <limits>

#include "viewer/mft_run_map.h"
#include "viewer/navigation.h"

namespace vartena::viewer {
namespace {

using N = NavCommand;

ViewerPosition sectors(disk::Lba start, disk::Lba end, disk::Lba lba, NavScope scope = NavScope::Physical) {
  ViewerPosition p;
  p.scope = scope;
  p.rangeStart = start;
  p.rangeEnd = end;
  p.lba = lba;
  return p;
}

TEST(Navigation, SectorScopesStayInTheRange) {
  constexpr disk::Lba kMax = std::numeric_limits<disk::Lba>::max();
  struct Case {
    disk::Lba start, end, lba;
    N command;
    disk::Lba expected;
    const char* what;
  };
  const Case cases[] = {
      {0, 1000, 0, N::SectorBack, 0, "Up at LBA 0 stays at 0"},
      {0, 1000, 1, N::GroupBack, 0, "Left from 1 stops at 0"},
      {0, 1000, 100, N::BlockBack, 0, "Page Up from 100 stops at 0"},
      {0, 1000, 900, N::BlockForward, 999, "Page Down 100 before the end stops at the last sector"},
      {0, 1000, 123, N::End, 999, "End is the last sector, not the end"},
      {0, 1000, 123, N::Home, 0, "Home"},
      {0, 1000, 999, N::SectorForward, 999, "Down at the last sector"},
      {0, 1000, 998, N::GroupForward, 999, "Right one before the last sector"},
      {0, 1000, 5, N::SectorForward, 6, "Down"},
      {0, 1000, 5, N::SectorBack, 4, "Up"},
      {0, 1000, 5, N::GroupForward, 7, "Right moves two sectors"},
      {0, 1000, 5, N::GroupBack, 3, "Left moves two sectors"},
      {0, 1000, 5, N::BlockForward, 133, "Page Down moves 128"},
      {0, 1000, 200, N::BlockBack, 72, "Page Up moves 128"},
      {0, 20001, 19950, N::BlockForward, 20000, "an odd sector count: Page Down to the last sector"},
      {0, 20001, 7, N::End, 20000, "an odd sector count: End"},
      {2048, 63488, 2100, N::BlockBack, 2048, "a logical disk's Page Up stops at its start"},
      {2048, 63488, 2048, N::SectorBack, 2048, "Up at a logical disk's start"},
      {2048, 63488, 63487, N::GroupForward, 63487, "Right at a logical disk's last sector"},
      {2048, 63488, 10, N::SectorForward, 2049, "a position outside the range comes back into it"},
      {0, kMax, kMax - 2, N::BlockForward, kMax - 1, "no wrap at the top of the LBA range"},
      {500, 500, 42, N::End, 42, "an empty range keeps the position"},
      {500, 400, 42, N::BlockForward, 42, "a reversed range keeps the position"},
  };
  for (const Case& c : cases) {
    const ViewerPosition next = navigate(sectors(c.start, c.end, c.lba), c.command);
    EXPECT_EQ(next.lba, c.expected) << c.what;
  }
}

TEST(Navigation, TheCommandIdentifiersAreBoundAsTheCommandTableSays) {
  const std::pair<int, N> ids[] = {{2901, N::Home},         {2904, N::End},         {2707, N::SectorForward},
                                   {2706, N::SectorBack},   {2709, N::GroupForward}, {2708, N::GroupBack},
                                   {2902, N::BlockForward}, {2903, N::BlockBack}};
  for (auto [id, command] : ids) EXPECT_EQ(navCommandOf(id), command) << id;
  EXPECT_FALSE(navCommandOf(2911));
  EXPECT_FALSE(navCommandOf(0));
}

// Records 0-15 at LBA 1000, 16-63 at 5000, 64-127 at 9000: three runs of an MFT.
ViewerPosition records(std::uint64_t record, NavScope scope = NavScope::MftRecord) {
  ViewerPosition p;
  p.scope = scope;
  p.rangeStart = 0;
  p.rangeEnd = 20000;
  p.runMap.runs = {{0, 15, 1000}, {16, 63, 5000}, {64, 127, 9000}};
  p.maxRecord = 127;
  p.record = record;
  p.lba = *p.runMap.recordLba(record);
  return p;
}

TEST(Navigation, RecordScopeCountsRecords) {
  struct Case {
    std::uint64_t record;
    N command;
    std::uint64_t expected;
    disk::Lba lba;
  };
  const Case cases[] = {
      {40, N::Home, 0, 1000},
      {40, N::End, 127, 9000 + 63 * 2},
      {15, N::SectorForward, 16, 5000},          // Down crosses into the next run
      {15, N::GroupForward, 16, 5000},           // Right moves one record, as Down does
      {16, N::GroupBack, 15, 1000 + 15 * 2},     // Left one record back
      {0, N::SectorBack, 0, 1000},
      {117, N::BlockForward, 127, 9000 + 63 * 2},  // Page Down from maxRecord - 10
      {30, N::BlockBack, 0, 1000},
      {10, N::BlockForward, 74, 9000 + 10 * 2},  // 64 records on
      {127, N::SectorForward, 127, 9126},
  };
  for (const Case& c : cases) {
    const ViewerPosition next = navigate(records(c.record), c.command);
    EXPECT_EQ(next.record, c.expected) << c.record;
    EXPECT_EQ(next.lba, c.lba) << c.record;
  }
  // A record in the last run lies at that run's LBA plus twice its offset in the run.
  EXPECT_EQ(onRecord(records(0), 100).lba, 9000u + 36 * 2);
  // A record past maxRecord is clamped.
  EXPECT_EQ(onRecord(records(0), 5000).record, 127u);
}

TEST(Navigation, VirtualRecordScopeMovesSectorsExceptEnd) {
  ViewerPosition p = records(20, NavScope::VirtualMftRecord);
  EXPECT_EQ(navigate(p, N::SectorForward).lba, p.lba + 1);
  EXPECT_EQ(navigate(p, N::GroupForward).lba, p.lba + 2);
  EXPECT_EQ(navigate(p, N::BlockForward).lba, p.lba + 128);
  EXPECT_EQ(navigate(p, N::Home).lba, 0u);
  const ViewerPosition end = navigate(p, N::End);
  EXPECT_EQ(end.record, 127u);
  EXPECT_EQ(end.lba, 9126u);
  // The record follows the sectors: two sectors on is the next record.
  EXPECT_EQ(navigate(p, N::GroupForward).record, 21u);
}

TEST(MftRunMap, RecordsBeginWhereTheirSectorsLie) {
  // Eight sectors a cluster: 4 clusters hold records 0-15, the next 2 clusters records 16-23.
  const std::vector<ntfs::ExtentRun> runs = {{0, 4, 100}, {4, 2, 50}};
  const MftRunMap map = buildMftRunMap(runs, 2048, 8);
  ASSERT_EQ(map.runs.size(), 2u);
  EXPECT_EQ(map.runs[0], (MftRun{0, 15, 2048 + 800}));
  EXPECT_EQ(map.runs[1], (MftRun{16, 23, 2048 + 400}));
  EXPECT_EQ(map.lastRecord(), 23u);
  EXPECT_EQ(map.recordLba(17), 2048u + 402);
  EXPECT_FALSE(map.recordLba(24));
  const auto at = map.recordAt(2048 + 403);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->record, 17u);
  EXPECT_EQ(at->half, 1u);

  // One sector a cluster: a record whose first sector ends a run belongs to that run.
  const std::vector<ntfs::ExtentRun> small = {{0, 3, 10}, {3, 5, 20}};
  const MftRunMap odd = buildMftRunMap(small, 0, 1);
  ASSERT_EQ(odd.runs.size(), 2u);
  EXPECT_EQ(odd.runs[0], (MftRun{0, 1, 10}));
  EXPECT_EQ(odd.runs[1], (MftRun{2, 3, 21}));

  // A sparse run or a gap in the VCNs ends the map; 64-bit LCNs are kept whole.
  const std::vector<ntfs::ExtentRun> sparse = {{0, 4, 100}, {4, 2, ntfs::kSparseLcn}, {6, 2, 300}};
  EXPECT_EQ(buildMftRunMap(sparse, 0, 8).runs.size(), 1u);
  const std::vector<ntfs::ExtentRun> gap = {{0, 4, 100}, {10, 2, 300}};
  EXPECT_EQ(buildMftRunMap(gap, 0, 8).runs.size(), 1u);
  const std::vector<ntfs::ExtentRun> far = {{0, 1, 0x1'0000'0000ull}};
  EXPECT_EQ(buildMftRunMap(far, 0, 8).runs.at(0).startLba, 0x8'0000'0000ull);
  EXPECT_TRUE(buildMftRunMap(runs, 0, 0).empty());
}

}  // namespace
}  // namespace vartena::viewer
