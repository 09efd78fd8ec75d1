// Every way a scan ends, as command 2206 turns it into a message, the end of the run or the
// command that opens the result.
#include <gtest/gtest.h>

#include "ntfs/ui/tree_outcome.h"
#include "widgets/command_ids.h"
#include "texts/tree_texts.h"

namespace vartena::ntfs_ui_test {
namespace {

using fat::Fat32ScanStatus;
using ntfs::ScanStatus;
using namespace ntfs::ui;

// Checks how scan results reach the user: a status becomes a TreeOutcome, and outcomeMessage then
// turns that outcome into a title and text. Expected holds the four outcome fields that the status
// tables list, and expectOutcome compares them row by row. A null message stands for success, and
// a followUp of 0 means no command is to be opened. The remaining tests cover texts built from
// scan counters: the warning about lost records and the summary shown when the tree is ready.
struct Expected {
  const texts::MessagePair* message;
  bool detail;
  bool endRun;
  int followUp;
};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others and the caller's
// loop goes on to the next row. The trace adds the row's label to a failure, which would otherwise
// point only at these shared lines.
void expectOutcome(const TreeOutcome& got, const Expected& want, const char* what) {
  SCOPED_TRACE(what);
  // Compares addresses, not wording: the outcome must refer to the very constant in the texts, and
  // a copy with the same words would fail.
  EXPECT_EQ(got.message, want.message);
  EXPECT_EQ(got.appendDetail, want.detail);
  EXPECT_EQ(got.endRun, want.endRun);
  EXPECT_EQ(got.followUp, want.followUp);
  // The icon has a meaning only where there is a message, so success rows leave it unchecked.
  // Every message in the status tables is an error.
  if (got.message != nullptr) {
    EXPECT_EQ(got.icon, widgets::MessageIcon::Error);
  }
}

TEST(TreeOutcome, NtfsStatuses) {
  // The values in want follow the order of Expected: message, detail, endRun, followUp. Only Done
  // has a follow-up command and no message. Detail and endRun are independent: MftTooLarge ends
  // the run without system detail, MftUnreadable shows detail without ending the run, and
  // ResultNotWritten does both. A new status needs its own row here, since the loop tests just
  // what is listed.
  const struct {
    ScanStatus status;
    Expected want;
    const char* what;
  } cases[] = {
      {ScanStatus::Done, {nullptr, false, false, widgets::cmd::kOpenNtfsTree}, "done"},
      {ScanStatus::AttributeListInMft, {&texts::kAttributeListMessage, false, false, 0}, "attribute list"},
      {ScanStatus::NoFileSelected, {&texts::kNoFileMessage, false, false, 0}, "no file"},
      {ScanStatus::RecordsUnreadable, {&texts::kRecordsUnreadableMessage, true, false, 0}, "records unreadable"},
      {ScanStatus::MftTooLarge, {&texts::kMftTooLongMessage, false, true, 0}, "MFT too long"},
      {ScanStatus::MftUnreadable, {&texts::kMftUnreadableMessage, true, false, 0}, "record 0 unreadable"},
      {ScanStatus::DiskUnavailable, {&texts::kDiskUnavailableMessage, true, false, 0}, "disk unavailable"},
      {ScanStatus::ResultNotWritten, {&texts::kResultNotWrittenMessage, true, true, 0}, "result not written"},
  };
  for (const auto& c : cases) expectOutcome(ntfsOutcome(c.status), c.want, c.what);
}

TEST(TreeOutcome, RecordsTheScanCouldNotReadAreNamedAtItsEnd) {
  // Lost records give a warning, not an error. The count of 4 must appear in the text, whose lines
  // are parted by \r\n.
  const widgets::MessageRequest warning = recordsLostMessage(4, texts::UiLanguage::Russian);
  EXPECT_EQ(warning.icon, widgets::MessageIcon::Warning);
  EXPECT_EQ(warning.title, "Часть записей MFT не прочитана");
  EXPECT_EQ(warning.text, "Не прочитано записей таблицы MFT: 4\r\n(нечитаемые секторы или места за концом диска).\r\n"
                          "Файлы и папки, которые они описывали, в дерево каталогов не вошли.");
  // The same counters object serves both checks, so the lost-record count is the only input that
  // changes between them.
  tree::ScanCounters counters;
  counters.unreadableRecords = 4;
  EXPECT_NE(treeReadyMessage(counters, "/r/VartenaDataRecoverySAVE.bin", texts::UiLanguage::English)
                .text.find("MFT records that could not be read: 4"),
            std::string::npos);
  // With nothing lost the summary must leave the line out altogether, not report a zero.
  counters.unreadableRecords = 0;
  EXPECT_EQ(treeReadyMessage(counters, "/r/VartenaDataRecoverySAVE.bin", texts::UiLanguage::English)
                .text.find("could not be read"),
            std::string::npos);
}

TEST(TreeOutcome, Fat32Statuses) {
  // Each status is mapped twice, once for a full run and once for preparation alone. The two
  // differ only for Done: a run opens the FAT tree, while preparation has followUp 0 because it
  // has no tree to show. Failures must give the same outcome on both paths.
  const struct {
    fat::Fat32ScanStatus status;
    Expected run;
    Expected preparation;
    const char* what;
  } cases[] = {
      {fat::Fat32ScanStatus::Done, {nullptr, false, false, widgets::cmd::kOpenFatTree}, {nullptr, false, false, 0}, "done"},
      {fat::Fat32ScanStatus::NoFileSelected, {&texts::kNoFileMessage, false, false, 0}, {&texts::kNoFileMessage, false, false, 0},
       "no file"},
      {fat::Fat32ScanStatus::DiskUnavailable, {&texts::kDiskUnavailableMessage, true, false, 0},
       {&texts::kDiskUnavailableMessage, true, false, 0}, "disk unavailable"},
      {fat::Fat32ScanStatus::BadVolume, {&texts::kBadFatVolumeMessage, true, false, 0}, {&texts::kBadFatVolumeMessage, true, false, 0},
       "bad volume"},
      {fat::Fat32ScanStatus::FatUnreadable, {&texts::kFatUnreadableMessage, true, true, 0}, {&texts::kFatUnreadableMessage, true, true, 0},
       "FAT unreadable"},
      {fat::Fat32ScanStatus::ResultNotWritten, {&texts::kResultNotWrittenMessage, true, true, 0},
       {&texts::kResultNotWrittenMessage, true, true, 0}, "result not written"},
  };
  for (const auto& c : cases) {
    expectOutcome(fat32Outcome(c.status), c.run, c.what);
    expectOutcome(fat32PreparationOutcome(c.status), c.preparation, c.what);
  }
}

TEST(TreeOutcome, MessageTextInTheLanguageWithTheSystemErrorWhereItHelps) {
  // DiskUnavailable sets appendDetail, so the system error follows the fixed text after one blank
  // line, that is "\r\n\r\n".
  const auto withDetail = outcomeMessage(ntfsOutcome(ScanStatus::DiskUnavailable), texts::UiLanguage::Russian,
                                         "open: No such device");
  EXPECT_EQ(withDetail.title, texts::kDiskUnavailableMessage.title.ru);
  EXPECT_EQ(withDetail.text, std::string(texts::kDiskUnavailableMessage.text.ru) + "\r\n\r\nopen: No such device");
  // NoFileSelected does not ask for detail, so the string passed in must be dropped, not appended.
  const auto plain = outcomeMessage(ntfsOutcome(ScanStatus::NoFileSelected), texts::UiLanguage::English, "ignored");
  EXPECT_EQ(plain.text, texts::kNoFileMessage.text.en) << "the fixed texts stay exactly as they are";
}

TEST(TreeOutcome, ReadyMessageCarriesThePathAndEveryCounterInMegabytes) {
  tree::ScanCounters c;
  c.existingFound = 10;
  c.deletedFound = 4;
  c.existingSelected = 7;
  c.deletedSelected = 2;
  c.existingFolders = 3;
  c.deletedFolders = 1;
  // The byte counts sit on both sides of a megabyte boundary to pin the rule: divide by 1,000,000
  // and drop the remainder. 25,999,999 gives 25 and 999,999 gives 0, so rounding to nearest or
  // dividing by 1,048,576 would fail.
  c.existingFoundBytes = 25'999'999;
  c.deletedFoundBytes = 1'000'000;
  c.existingSelectedBytes = 12'000'001;
  c.deletedSelectedBytes = 999'999;
  const auto m = treeReadyMessage(c, "/tmp/r/VartenaDataRecoverySAVE.bin", texts::UiLanguage::English);
  EXPECT_EQ(m.icon, widgets::MessageIcon::Information);
  // Compares the whole text, so line order, spacing and the final \r\n are fixed too. Each counter
  // in a pair has its own value, which exposes a swap of existing and deleted.
  EXPECT_EQ(m.text,
            "/tmp/r/VartenaDataRecoverySAVE.bin\r\n\r\n"
            "Files found all:  Existing 10,  Deleted 4\r\n"
            "One of them selected:  Existing 7,  Deleted 2\r\n"
            "Folders (directories):  Existing 3,  Deleted 1\r\n"
            "Total file size (MB):  Existing 25,  Deleted 1\r\n"
            "Ssize of the selected files:  Existing 12,  Deleted 0\r\n");
}

}  // namespace
}  // namespace vartena::ntfs_ui_test
