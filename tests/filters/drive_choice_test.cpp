/*
 * Checks how a typed key becomes a drive slot, how the volume in that slot and the unformat mode
 * decide whether the drive is accepted, refused or ignored, and what the error message says. The
 * decision rows all run against one invented set of partition tables.
 */
#include <gtest/gtest.h>

#include "filters/drive_choice.h"

namespace vartena::filters {
namespace {

// Slots not filled here, such as F in slot 3, stand for missing drives. E is present but has a
// file system that neither mode takes, so both ways to be refused are covered.
disk::PartitionTables sampleTables() {
  disk::PartitionTables t;
  auto& c = t.volumes[0];  // C: NTFS on disk 1
  c.diskNumber = 1;
  c.slot = 0;
  c.fsKind = disk::FsKind::Ntfs;
  c.startLba = 2048;
  c.sectorsPerCluster = 8;
  c.serial = "SERIAL-C";
  auto& d = t.volumes[1];  // D: FAT-32 on disk 2
  d.diskNumber = 2;
  d.fsKind = disk::FsKind::Fat32;
  d.startLba = 63;
  d.sectorsPerCluster = 16;
  d.serial = "SERIAL-D";
  auto& e = t.volumes[2];  // E: FAT-16
  e.diskNumber = 2;
  e.fsKind = disk::FsKind::Fat16;
  auto& z = t.volumes[23];  // Z: NTFS
  z.diskNumber = 0;
  z.fsKind = disk::FsKind::Ntfs;
  return t;
}

// The low five bits are the same for both cases of a letter: 'C' is 0x43 and 'c' is 0x63, both
// give 3 - 3 = 0. A and B come out negative and have no slot; '[' gives 27 - 3 = 24, the highest
// slot accepted here.
TEST(DriveSlot, CodeAnd31Minus3) {
  EXPECT_EQ(driveSlotOf('C'), 0);
  EXPECT_EQ(driveSlotOf('c'), 0);
  EXPECT_EQ(driveSlotOf('Z'), 23);
  EXPECT_EQ(driveSlotOf('z'), 23);
  EXPECT_EQ(driveSlotOf('['), 24);
  EXPECT_EQ(driveSlotOf('A'), std::nullopt);
  EXPECT_EQ(driveSlotOf('b'), std::nullopt);
  EXPECT_EQ(driveSlotOf('\\'), std::nullopt);  // 28 - 3 = 25
  EXPECT_EQ(driveSlotOf(0), std::nullopt);
  EXPECT_EQ(driveSlotOf('3'), 16);  // the digit names the slot of S, as the code rule says
}

// Ignored is for a key without a slot, Refused for a slot without a usable volume, which is why
// '[' is refused and 'A' ignored. Unformat mode takes NTFS only, so D changes from accepted to
// refused while C stays accepted.
TEST(DriveDecision, ByFileSystemAndMode) {
  const disk::PartitionTables t = sampleTables();
  struct Row { std::uint8_t code; bool unformat; DriveVerdict verdict; char mode; char letter; };
  const Row rows[] = {
      {'C', false, DriveVerdict::Accepted, 'N', 'C'}, {'c', false, DriveVerdict::Accepted, 'N', 'C'},
      {'D', false, DriveVerdict::Accepted, 'F', 'D'}, {'D', true, DriveVerdict::Refused, 0, 0},
      {'C', true, DriveVerdict::Accepted, 'N', 'C'},  {'E', false, DriveVerdict::Refused, 0, 0},
      {'F', false, DriveVerdict::Refused, 0, 0},      {'A', false, DriveVerdict::Ignored, 0, 0},
      {'B', true, DriveVerdict::Ignored, 0, 0},       {'z', false, DriveVerdict::Accepted, 'N', 'Z'},
      {'[', false, DriveVerdict::Refused, 0, 0},
  };
  for (const Row& r : rows) {
    const DriveDecision d = decideDrive(r.code, t, r.unformat);
    EXPECT_EQ(d.verdict, r.verdict) << r.code << " " << r.unformat;
    // The zeros in the other rows only fill the columns; choice is compared for accepted drives
    // alone.
    if (d.verdict == DriveVerdict::Accepted) {
      EXPECT_EQ(d.choice.mode, r.mode) << r.code;
      EXPECT_EQ(d.choice.letter, r.letter) << r.code;
    }
  }
  const DriveDecision c = decideDrive('C', t, false);
  EXPECT_EQ(c.choice.diskNumber, 1);
  EXPECT_EQ(c.choice.firstLba, 2048u);
  EXPECT_EQ(c.choice.sectorsPerCluster, 8);
  EXPECT_EQ(c.choice.serial, "SERIAL-C");
}

// The English texts are compared whole, so the double spaces, the CR LF and the space that ends
// only the longer text all count. The Russian ones are checked by their ending and by whether
// FAT32 is named.
TEST(DriveError, UnformatModeStopsAfterNtfs) {
  using texts::UiLanguage;
  EXPECT_EQ(driveErrorTitle(UiLanguage::English), "THE DISC IS NOT CORRECTLY SPECIFIED!");
  EXPECT_EQ(driveErrorTitle(UiLanguage::Russian), "ДИСК УКАЗАН НЕВЕРНО!");
  EXPECT_EQ(driveErrorText(UiLanguage::English, false),
            "The  specified  disk  is  either  missing,  or its \r\nfile system is different from NTFS  or FAT32. ");
  EXPECT_EQ(driveErrorText(UiLanguage::English, true),
            "The  specified  disk  is  either  missing,  or its \r\nfile system is different from NTFS.");
  const std::string ru = driveErrorText(UiLanguage::Russian, true);
  EXPECT_EQ(ru.substr(ru.size() - 5), "NTFS.");
  EXPECT_EQ(ru.find("FAT32"), std::string::npos);
  EXPECT_NE(driveErrorText(UiLanguage::Russian, false).find("FAT32"), std::string::npos);
}

}  // namespace
}  // namespace vartena::filters
