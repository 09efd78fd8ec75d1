// The choices of the dialog VHD in the core: the typed disk number and the range in its forms.
#include <gtest/gtest.h>

#include "service/write_mark.h"
#include "service/zero_form.h"

namespace vartena::service {
namespace {

// Makes a disk record whose geometry covers whole cylinders only, while sizeBytes keeps the
// sectors past them. For 100000 sectors that is 6 cylinders and a totalSectors of 96390, so a
// range limited by the geometry would miss the 99999 expected below. A flash record differs in
// both the media kind and the serial.
disk::DiskRecord present(std::uint64_t sectors, disk::MediaKind kind = disk::MediaKind::Hard) {
  disk::DiskRecord r;
  r.present = true;
  r.mediaKind = kind;
  r.serial = kind == disk::MediaKind::Flash ? "Flash 1234ABCD      " : "SERIAL              ";
  r.sizeBytes = sectors * 512;
  r.geometry.heads = 255;
  r.geometry.sectorsPerTrack = 63;
  r.geometry.cylinders = static_cast<std::uint32_t>(sectors / 16065);
  r.geometry.totalSectors = std::uint64_t{r.geometry.cylinders} * 16065;
  return r;
}

// The typed number counts from 1 and the records from 0, so "8" selects records[7]. A number that
// names a slot is handed back even when that disk is refused: "2" gives 1 although the slot is
// empty. Input that names no slot gives -1.
TEST(ZeroFormTest, TheTypedDiskNumber) {
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  records[7] = present(100000);
  records[2] = present(100000);
  records[3] = present(100000, disk::MediaKind::Flash);
  records[4] = present(100000);
  disk::SystemDisks system;
  system.system[2] = true;
  system.program[4] = true;
  struct Case {
    const char* typed;
    ZeroDiskVerdict verdict;
    disk::DiskNumber disk;
  };
  for (const Case c : {Case{"", ZeroDiskVerdict::Empty, -1}, Case{"8", ZeroDiskVerdict::Accepted, 7},
                       Case{"9", ZeroDiskVerdict::InvalidNumber, -1}, Case{"0", ZeroDiskVerdict::NoSuchDisk, -1},
                       Case{"12", ZeroDiskVerdict::InvalidNumber, -1}, Case{"a", ZeroDiskVerdict::InvalidNumber, -1},
                       Case{"2", ZeroDiskVerdict::NoSuchDisk, 1}, Case{"3", ZeroDiskVerdict::SystemDisk, 2},
                       Case{"4", ZeroDiskVerdict::FlashMedia, 3}, Case{"5", ZeroDiskVerdict::ProgramDisk, 4}}) {
    // Starts at a value no case expects, so a verdict that left the output untouched would show
    // up.
    disk::DiskNumber n = 99;
    EXPECT_EQ(zeroDiskVerdict(c.typed, records, system, n), c.verdict) << c.typed;
    EXPECT_EQ(n, c.disk) << c.typed;
  }
}

// The size is 32230 sectors, but the two whole cylinders hold just 32130. The end must come from
// the size, or the last 100 sectors would be left out.
TEST(ZeroFormTest, TheWholeDiskIsItsRealSize) {
  // Two whole cylinders and 100 sectors past them.
  ZeroRangeForm form(present(2 * 16065 + 100));
  EXPECT_EQ(form.start(), 0u);
  EXPECT_EQ(form.end(), 32229u);
  EXPECT_EQ(form.count(), 32230u);
  const disk::ChsAddress end = form.endChs();  // 32229 = 511 x 63 + 36: track 511 = cylinder 2, head 1
  EXPECT_EQ(end.cylinder, 2u);
  EXPECT_EQ(end.head, 1u);
  EXPECT_EQ(end.sector, 37u);
  const disk::ChsAddress start = form.startChs();
  EXPECT_EQ(start.cylinder, 0u);
  EXPECT_EQ(start.head, 0u);
  EXPECT_EQ(start.sector, 1u);
}

// The calls build on each other: each one starts from the range the previous one left, so their
// order matters.
TEST(ZeroFormTest, EachFormCorrectsTheOthers) {
  ZeroRangeForm form(present(100000));
  form.setCount(1000);
  EXPECT_EQ(form.end(), 999u);
  // Moving the start keeps the end at 999 and shortens the count from 1000 to 500.
  form.setStartLba(500);
  EXPECT_EQ(form.start(), 500u);
  EXPECT_EQ(form.count(), 500u);
  form.setStartLba(5000);  // beyond the end
  EXPECT_EQ(form.start(), 0u);
  form.setStartChs({0, 100, 1});  // head beyond the heads: the last sector of cylinder 0 = 16064, past the end
  // A CHS start past the end becomes the end, whereas the LBA start past the end above went back
  // to 0.
  EXPECT_EQ(form.start(), 999u);
  EXPECT_EQ(form.count(), 1u);
  form.setStartLba(0);
  form.setEndChs({1, 0, 0});  // sector 0 is taken as 1
  EXPECT_EQ(form.end(), 16065u);
  form.setEndLba(1ULL << 40);
  EXPECT_EQ(form.end(), 99999u);
  form.setStartLba(100);
  form.setEndLba(50);
  EXPECT_EQ(form.end(), 100u) << "an end below the start is the start";
  form.setCount(0);
  EXPECT_EQ(form.count(), 1u);
  form.setCount(1ULL << 50);
  EXPECT_EQ(form.end(), 99999u);
  // Both bounds are inclusive, hence a count of 10001.
  form.setRange(30000, 40000);
  EXPECT_EQ(form.start(), 30000u);
  EXPECT_EQ(form.count(), 10001u);
}

// Allowing needs a present, unmarked disk that is neither the system's nor the program's. Removing
// is still offered on a marked system disk, so a mark there can be taken off.
TEST(MarkChoiceTest, WhichDisksEachRoleOffers) {
  disk::DiskRecord absent;
  disk::DiskRecord plain = present(1000);
  disk::DiskRecord marked = present(1000);
  marked.writeAllowed = true;
  struct Case {
    const char* name;
    const disk::DiskRecord* record;
    bool system, program, allow, remove;
  };
  for (const Case c : {Case{"absent", &absent, false, false, false, false},
                       Case{"plain", &plain, false, false, true, false},
                       Case{"marked", &marked, false, false, false, true},
                       Case{"system", &plain, true, false, false, false},
                       Case{"marked system", &marked, true, false, false, true},
                       Case{"program", &plain, false, true, false, false}}) {
    // The first argument picks the role: true asks about setting the mark, false about removing
    // it.
    EXPECT_EQ(markOffered(true, *c.record, c.system, c.program), c.allow) << c.name;
    EXPECT_EQ(markOffered(false, *c.record, c.system, c.program), c.remove) << c.name;
  }
}

}  // namespace
}  // namespace vartena::service
