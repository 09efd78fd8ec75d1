// VHD, FIND and the command 2401: the typed disk number and its refusals, the range forms, the
// zeroing end to end after the confirmation, the resume of an interrupted zeroing, and FIND's
// fields and stop question.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "disk/disk_catalogue.h"
#include "service/ui/find_window.h"
#include "service/ui/vhd_dialog.h"
#include "service/ui/zero_command.h"
#include "service/zeroing.h"
#include "service_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::service_ui_test {
namespace {

using service::ui::VhdDialog;

// Two whole cylinders of 255 x 63 = 16065 sectors and 100 more, 32230 in all. The odd rest lets
// the tests tell the real end of the disk from the end of its last full cylinder.
constexpr std::uint64_t kSectors = 2 * 16065 + 100;

class ZeroUiTest : public ServiceUiTest {
 protected:
  // The base SetUp() has to run first because it sets memory. Disk 1 is left out on purpose, so
  // that a number without a disk can be typed, and disk 3 is removable. The vector bytes keeps the
  // first content of disk 0 for later comparison, while disk0 gives access to what the commands
  // write.
  void SetUp() override {
    ServiceUiTest::SetUp();
    bytes = seededBytes(kSectors * 512, 9);
    disk0 = memory->add(0, bytes);
    memory->add(2, std::vector<std::uint8_t>(4096 * 512, 1));
    auto flash = memory->add(3, std::vector<std::uint8_t>(4096 * 512, 1));
    flash->media.removable = true;
  }
  // Reads the disks through app, which start() fills, so it can be called only after start().
  std::array<disk::DiskRecord, disk::kMaxDisks> records() {
    std::array<disk::DiskRecord, disk::kMaxDisks> r;
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
      r[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
    return r;
  }
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<testing::MemoryDisk> disk0;
};

TEST_F(ZeroUiTest, TheTypedNumberIsCheckedAsItIsTyped) {
  start();
  // Set by hand before the dialog is built: disk 2, typed as 3, now counts as a system disk.
  app.systemDisks.system[2] = true;
  VhdDialog d(records(), app.systemDisks, texts::UiLanguage::English, window.get());
  std::vector<std::string> refusals;
  d.setErrorSink([&](const std::string& title, const std::string& text) { refusals.push_back(title + "|" + text); });
  EXPECT_FALSE(d.clearButton()->isEnabled());
  struct Case {
    const char* typed;
    const char* message;  // part of it; nothing when accepted
  };
  // A typed number is one above the disk index: 2 means the absent disk 1, 3 the system disk 2 and
  // 4 the removable disk 3. 0 lies below the first disk, and 11 has two digits where one is
  // allowed.
  for (const Case c : {Case{"9", "INVALID NUMBER OF WINCHESTER|The number of the hard disk must be specified in a single number."},
                       Case{"0", "INCORRECTLY SET PHYSICAL DISK|On your computer, no such disk."},
                       Case{"2", "INCORRECTLY SET PHYSICAL DISK|On your computer, no such disk."},
                       Case{"3", "INCORRECTLY SET PHYSICAL DISK|You cannot destroy data on the physical disk \r\nwith the operating system."},
                       Case{"4", "\"Zeroing the Unallocated sectors of logical drives\" "},
                       Case{"11", "INVALID NUMBER OF WINCHESTER"}}) {
    // Emptied for each case, so that the size check proves one refusal for each typed number,
    // neither none nor two.
    refusals.clear();
    d.diskEdit()->setText(QString::fromLatin1(c.typed));
    ASSERT_EQ(refusals.size(), 1u) << c.typed;
    EXPECT_NE(refusals[0].find(c.message), std::string::npos) << c.typed << ": " << refusals[0];
    EXPECT_FALSE(d.clearButton()->isEnabled()) << c.typed;
  }
  refusals.clear();
  d.diskEdit()->setText(QStringLiteral("1"));
  EXPECT_TRUE(refusals.empty());
  EXPECT_TRUE(d.clearButton()->isEnabled());
  EXPECT_EQ(d.startLbaEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(d.endLbaEdit()->text(), QStringLiteral("32229")) << "the real last sector, past the last cylinder";
  EXPECT_EQ(d.countEdit()->text(), QStringLiteral("32230"));
  // The last sector, 32229, as cylinder, head and sector: 2 x 16065 = 32130 leaves 99, and 99 = 1
  // x 63 + 36. Sectors count from one, which gives 2/1/37.
  EXPECT_EQ(d.chsEdit(3)->text(), QStringLiteral("2"));
  EXPECT_EQ(d.chsEdit(4)->text(), QStringLiteral("1"));
  EXPECT_EQ(d.chsEdit(5)->text(), QStringLiteral("37"));

  d.endCountButton()->setChecked(true);
  d.countEdit()->setText(QStringLiteral("1000"));
  // setText() does not emit editingFinished, so the test emits it in place of the user leaving the
  // field. With the end derived from the count, start 0 and count 1000 give 999.
  Q_EMIT d.countEdit()->editingFinished();
  EXPECT_EQ(d.endLbaEdit()->text(), QStringLiteral("999"));
  d.startChsButton()->setChecked(true);
  d.chsEdit(0)->setText(QStringLiteral("0"));
  d.chsEdit(1)->setText(QStringLiteral("1"));
  d.chsEdit(2)->setText(QStringLiteral("1"));
  // Cylinder 0, head 1, sector 1 is 1 x 63 + 1 - 1 = 63. The end stays at 999, so the count
  // becomes 999 - 63 + 1 = 937.
  Q_EMIT d.chsEdit(2)->editingFinished();
  EXPECT_EQ(d.startLbaEdit()->text(), QStringLiteral("63"));
  EXPECT_EQ(d.countEdit()->text(), QStringLiteral("937"));
  d.clearButton()->click();
  ASSERT_TRUE(d.choice().has_value());
  // The choice holds the disk index, counted from zero, not the number typed.
  EXPECT_EQ(d.choice()->disk, 0);
  EXPECT_EQ(d.choice()->first, 63u);
  EXPECT_EQ(d.choice()->count, 937u);
}

TEST_F(ZeroUiTest, TheWholeDiskIsZeroedAfterTheConfirmation) {
  start();
  // The function has to be in place before the command is dispatched, as the dialog is driven
  // during that call. The cast to a reference throws if some other dialog comes up.
  onDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<VhdDialog&>(dialog);
    d.diskEdit()->setText(QStringLiteral("1"));
    d.clearButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kZeroDisk);
  EXPECT_EQ(app.viewMode, 0) << "the disk table is shown";
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "ATTENTION! THE DATA WILL BE IRREVERSIBLY DESTROYED!");
  EXPECT_TRUE(messages[0].okCancel);
  service::ui::ZeroCommand* command = service::ui::zeroCommandOf(*window);
  ASSERT_NE(command, nullptr);
  // The zeroing goes on after dispatchCommand() has returned. Waiting with the event loop running
  // lets the command finish, and only then are the disk bytes and the closing message checked.
  ASSERT_TRUE(waitFor([&] { return !command->busy(); }));
  EXPECT_TRUE(std::all_of(disk0->bytes.begin(), disk0->bytes.end(), [](std::uint8_t b) { return b == 0; }));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].title, "PERMANENTLY DELETE DATA COMPLETED");
  EXPECT_NE(messages[1].text.find("disk № 1 deleted"), std::string::npos) << messages[1].text;
  EXPECT_TRUE(terminations.empty()) << "the run goes on";
}

TEST_F(ZeroUiTest, CancelEndsTheRunWithNothingWritten) {
  start();
  // No stands for Cancel in an OK/Cancel message. The other messages still get Ok.
  answer = [](const widgets::MessageRequest& r) { return r.okCancel ? widgets::MessageAnswer::No : widgets::MessageAnswer::Ok; };
  onDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<VhdDialog&>(dialog);
    d.diskEdit()->setText(QStringLiteral("1"));
    d.clearButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kZeroDisk);
  // The termination function of the fixture only records the call, so the test lives on to compare
  // the disk with its first content.
  EXPECT_EQ(terminations.size(), 1u);
  EXPECT_EQ(disk0->bytes, bytes);
}

TEST_F(ZeroUiTest, AnInterruptedZeroingIsOfferedAndResumedWithoutASecondQuestion) {
  start();
  const disk::DiskRecord record = disk::identifyDisk(*app.disks, 0);
  // The record names the disk by its serial number and holds an inclusive range: 20000 to 29999 is
  // 10000 sectors, the count the dialog shows below.
  ASSERT_TRUE(service::saveResumeRecord(app.programFolder, {record.serial, 20000, 29999, kSectors}).ok());
  onDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<VhdDialog&>(dialog);
    EXPECT_EQ(d.diskEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(d.diskEdit()->isReadOnly());
    EXPECT_EQ(d.startLbaEdit()->text(), QStringLiteral("20000"));
    EXPECT_EQ(d.endLbaEdit()->text(), QStringLiteral("29999"));
    EXPECT_EQ(d.countEdit()->text(), QStringLiteral("10000"));
    // Read-only stops the user's typing but not setText(), so this tries to move the choice to
    // disk 2. The byte check at the end shows that disk 0 was zeroed all the same.
    d.diskEdit()->setText(QStringLiteral("3"));  // no longer reacts
    d.clearButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kZeroDisk);
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "FOUND UNFINISHED WIPING PROCESS DATA! ");
  EXPECT_NE(messages[0].text.find(record.serial + " (Disk №1)"), std::string::npos);
  service::ui::ZeroCommand* command = service::ui::zeroCommandOf(*window);
  ASSERT_TRUE(waitFor([&] { return !command->busy(); }));
  // The two messages are the offer to resume and the report at the end.
  ASSERT_EQ(messages.size(), 2u) << "no confirmation when resuming";
  EXPECT_EQ(messages[1].title, "PERMANENTLY DELETE DATA COMPLETED");
  // The bytes from 20000 x 512 up to, but not including, 30000 x 512 are zero, and those on both
  // sides keep their first values. ASSERT ends the test at the first difference instead of
  // reporting millions.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool zeroed = i >= 20000 * 512 && i < 30000 * 512;
    ASSERT_EQ(disk0->bytes[i], zeroed ? 0 : bytes[i]) << i;
  }
}

TEST_F(ZeroUiTest, ARecordOfADiskNotConnectedCanBeGivenUp) {
  start();
  ASSERT_TRUE(service::saveResumeRecord(app.programFolder, {"NOT-HERE-1234567890 ", 5, 50, 100}).ok());
  // No to the offer drops the record. The dialog still opens after that, and rejecting it without
  // a choice brings the message about the disk number, while the run goes on.
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::No; };
  onDialog = [](QDialog& dialog) { dialog.reject(); };
  window->dispatchCommand(widgets::cmd::kZeroDisk);
  ASSERT_GE(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Previous process of cleaning the hard disk is not completed");
  EXPECT_NE(messages[0].text.find("NOT-HERE-1234567890 "), std::string::npos);
  EXPECT_EQ(service::checkZeroingResume(app.programFolder, {}).state, service::ResumeState::None) << "No deletes it";
  EXPECT_EQ(messages.back().title, "INCORRECTLY SPECIFIED PHYSICAL DISK NUMBER!");
  EXPECT_TRUE(terminations.empty());
}

TEST_F(ZeroUiTest, FindShowsTheZeroingAndAsksBeforeItStops) {
  start();
  service::ZeroProgress progress;
  progress.operation.total = 1'000'000;
  disk::DiskGeometry g;
  g.heads = 255;
  g.sectorsPerTrack = 63;
  // The window reads progress anew at each fill(), so the test changes the counters and fills
  // again.
  auto* w = new service::ui::FindWindow(window.get(), progress, 0, g, true, texts::UiLanguage::English);
  w->setElapsedClock([] { return qint64{10000}; });
  w->fill();
  EXPECT_TRUE(w->clearedText().isEmpty()) << "nothing before the first sector";
  progress.operation.done = 250'000;
  progress.operation.position = 250'000;
  progress.bytesWritten = 250'000ULL * 512;
  w->fill();
  EXPECT_EQ(w->diskText(), QStringLiteral("DISK     1"));
  EXPECT_EQ(w->clearedText(), QStringLiteral("250000"));
  EXPECT_EQ(w->leftText(), QStringLiteral("750000"));
  EXPECT_EQ(w->barValue(), 25);
  EXPECT_EQ(w->speedText(), QStringLiteral("12")) << "128,000,000 bytes / 1024 / 10,000 ms";
  EXPECT_EQ(w->timeText(), QStringLiteral("00:00:30")) << "750,000 / 25 per ms / 1000";
  // The remainder 16 is shown as 17 because sectors count from one.
  EXPECT_EQ(w->chsText(), QStringLiteral("15/143/17"));  // 250000 = 3968 x 63 + 16; 3968 = 15 x 255 + 143

  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::No; };
  w->stopButton()->click();
  // The refused question leaves the request at zero; only the second click, answered with Yes,
  // sets it.
  EXPECT_EQ(progress.operation.stopRequested.load(), 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "The process of cleaning the hard disk stopped!");
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  w->stopButton()->click();
  EXPECT_EQ(progress.operation.stopRequested.load(), 1u);
  EXPECT_TRUE(terminations.empty()) << "the zeroing stops itself; its end ends the run";
  // The window reads progress, a local of this test, so it is deleted here and not left to its
  // parent, which lives until TearDown().
  delete w;
}

}  // namespace
}  // namespace vartena::service_ui_test
