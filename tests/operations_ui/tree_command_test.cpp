// Command 2206 end to end in the main window: FILTR answered by the test, WAIT, the worker on a
// memory disk, the result file in the program folder, and the hand-over to 801/802 or a message.
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <algorithm>

#include "tree/listing.h"
#include "tree/result_file.h"
#include "tree/tree_record.h"
#include "operations_ui/tree_fixture.h"
#include "widgets/command_ids.h"
#include "widgets/wait_windows.h"
#include "fixtures/ui_pictures.h"

namespace vartena::operations_ui_test {
namespace {

using widgets::cmd::kOpenFatTree;
using widgets::cmd::kOpenNtfsTree;

// Tests call start() first and then runTreeCommand() with the letter for the dialog. What came of
// it is read from opened (the 801/802 commands), messages and terminations.
class TreeCommandTest : public TreeCommandFixture {
 protected:
  // Whether the menu item of every recovery command is enabled (all the same) or not.
  ::testing::AssertionResult recoveryItems(bool enabled) {
    // The two directions are not equally strict. With enabled false each recovery item must be
    // grey; with enabled true only kTreeOfLogicalDisk must be enabled, and the others need only
    // exist.
    for (const int id : widgets::cmd::kRecoveryCommands) {
      const QAction* item = window->action(id);
      if (item == nullptr) return ::testing::AssertionFailure() << "no menu item " << id;
      if (id == widgets::cmd::kTreeOfLogicalDisk && item->isEnabled() != enabled)
        return ::testing::AssertionFailure() << "item " << id << (enabled ? " grey" : " enabled");
      if (enabled) continue;
      if (item->isEnabled()) return ::testing::AssertionFailure() << "item " << id << " still enabled";
    }
    return ::testing::AssertionSuccess();
  }

  // Names are sorted, so a comparison does not depend on the order of the records in the result
  // file. Folders are left out.
  std::vector<std::string> fileNames(const tree::ResultFile& file) const {
    std::vector<std::string> names;
    for (const auto& bytes : file.records) {
      const tree::TreeRecord record(bytes);
      // The user's files; the volume's own "$" files are the scan's business.
      if (!record.isFolder() && !record.name().starts_with('$')) names.emplace_back(record.name());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Built from app.programFolder at the time of the call, so it follows a test that changes the
  // folder.
  std::string listingPath() const { return tree::programFilePath(app.programFolder, tree::kListingFileName); }

  // Null when there is no WAIT window. WAIT closes by itself after the scan, so look it up again
  // instead of keeping the pointer across the end of the worker.
  widgets::WaitWindow* openWait() const { return window->findChild<widgets::WaitWindow*>(); }
};

TEST_F(TreeCommandTest, NtfsLetterRunsTheScanToTheResultFileAndPosts801) {
  start();
  bool finishedBeforeOpen = false;
  // The finished flag has to be read at the moment 801 arrives; read after waitForEnd() it would
  // say nothing about the order. This handler also fills opened itself, which the checks below
  // rely on.
  window->commands().add(kOpenNtfsTree, [this, &finishedBeforeOpen] {
    finishedBeforeOpen = treeCommand()->operationCounters().finished();
    opened.push_back(kOpenNtfsTree);
  });
  // Typed in lower case; app.lastScanLetter must hold the upper-case C afterwards.
  runTreeCommand(QStringLiteral("c"));
  EXPECT_EQ(app.viewMode, 0) << "the disk table is shown under FILTR";
  ASSERT_NE(openWait(), nullptr) << "WAIT opens with the worker";
  EXPECT_EQ(openWait()->periodMs(), 2000);
  ASSERT_TRUE(waitForEnd());

  EXPECT_EQ(opened, std::vector<int>{kOpenNtfsTree});
  EXPECT_TRUE(finishedBeforeOpen) << "801 comes after the finished flag";
  // messages.front() is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(messages.empty()) << messages.front().title;
  EXPECT_TRUE(terminations.empty());
  ASSERT_TRUE(app.driveChoice.has_value());
  EXPECT_EQ(app.driveChoice->mode, 'N');
  EXPECT_EQ(app.driveChoice->diskNumber, 0);
  EXPECT_EQ(app.lastScanLetter, 'C');

  auto result = tree::readResultFile(resultPath());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().header.mode, tree::TreeForm::Ntfs);
  const std::vector<std::string> names = fileNames(result.value());
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kWantedNtfsFiles)) << "the deleted file is not searched by default";
  // rfind() with position 0 can match only at the start, so this is a test for the prefix
  // "report_".
  for (const std::string& n : names) EXPECT_EQ(n.rfind("report_", 0), 0u) << n;
  const tree::ScanCounters& counters = treeCommand()->scanCounters();
  EXPECT_EQ(counters.existingSelected.load(), static_cast<std::uint32_t>(kWantedNtfsFiles));
  // The deleted file is counted as found but not as selected, which tells a filtered file from one
  // the scan missed.
  EXPECT_EQ(counters.deletedFound.load(), 1u);
  EXPECT_EQ(counters.deletedSelected.load(), 0u);

  EXPECT_TRUE(recoveryItems(false));
  EXPECT_TRUE(app.recoveryCommandsGreyed);
  EXPECT_TRUE(window->action(widgets::cmd::kDiskTable)->isEnabled()) << "only the recovery items are greyed";
  // WAIT notices the end on its own 2000 ms timer, not at once, so the test polls; 5000 ms leaves
  // room for two ticks.
  EXPECT_TRUE(QTest::qWaitFor([this] { return openWait() == nullptr; }, 5000)) << "WAIT closes on its next tick";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(listingPath()))) << "no listing unless asked for";
}

TEST_F(TreeCommandTest, AnalyticBoxOfTheDialogGivesTheListingFile) {
  start();
  // Has to be set before the command runs, because the scripted dialog is answered during
  // runTreeCommand().
  script.analytic = true;
  runTreeCommand(QStringLiteral("C"));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(opened, std::vector<int>{kOpenNtfsTree});
  EXPECT_TRUE(app.filter.analyticTextFile);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(listingPath())));
}

TEST_F(TreeCommandTest, ClosedFilterDialogStartsNothing) {
  start();
  runTreeCommand(QString(), /*cancel=*/true);
  // Lets anything already posted arrive, so that the checks for no command, no message and no
  // window mean something.
  QCoreApplication::processEvents();
  EXPECT_EQ(script.shown, 1);
  EXPECT_EQ(app.viewMode, 0);
  EXPECT_EQ(openWait(), nullptr);
  EXPECT_FALSE(treeCommand()->busy());
  EXPECT_FALSE(app.driveChoice.has_value());
  EXPECT_EQ(app.lastScanLetter, 0);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(resultExists());
  EXPECT_FALSE(app.recoveryCommandsGreyed);
  EXPECT_TRUE(recoveryItems(true));

  // The command stays available: a second attempt runs.
  runTreeCommand(QStringLiteral("C"));
  // The second run also shows that a cancelled dialog does not leave the command busy.
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(opened, std::vector<int>{kOpenNtfsTree});
}

TEST_F(TreeCommandTest, Fat32LetterRunsTheFatWalkAndPosts802) {
  start();
  runTreeCommand(QStringLiteral("D"));
  ASSERT_NE(openWait(), nullptr);
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(opened, std::vector<int>{kOpenFatTree});
  EXPECT_TRUE(messages.empty()) << messages.front().title;
  ASSERT_TRUE(app.driveChoice.has_value());
  EXPECT_EQ(app.driveChoice->mode, 'F');
  EXPECT_EQ(app.lastScanLetter, 'D');
  auto result = tree::readResultFile(resultPath());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value().header.mode, tree::TreeForm::Fat);
  EXPECT_EQ(treeCommand()->scanCounters().existingSelected.load(), 2u);
  EXPECT_EQ(treeCommand()->scanCounters().existingFolders.load(), 1u);
  EXPECT_TRUE(recoveryItems(false));
}

TEST_F(TreeCommandTest, VolumeWithoutWantedFileShowsTheNoFileMessageAndPostsNothing) {
  start();
  runTreeCommand(QStringLiteral("E"));
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Error search for files");
  EXPECT_EQ(messages[0].text, "On the disk is not detected a single file \r\nthat satisfy the search criteria. ");
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Error);
  EXPECT_TRUE(terminations.empty());
  EXPECT_FALSE(resultExists());
  // Found at least once and selected 0 times: the message comes from the filter and not from an
  // empty volume.
  EXPECT_GE(treeCommand()->scanCounters().existingFound.load(), 1u) << "the file was seen, only not wanted";
  EXPECT_EQ(treeCommand()->scanCounters().selectedFiles(), 0u);
  EXPECT_TRUE(recoveryItems(false)) << "the worker had started";
}

TEST_F(TreeCommandTest, WithoutABrowserTheWrittenResultIsAnnouncedWithTheCounters) {
  start(texts::UiLanguage::Russian);
  // With nobody to take 801, the command must tell the user itself where the result lies. A
  // registered handler would get the command and no message would appear.
  window->commands().remove(kOpenNtfsTree);
  runTreeCommand(QStringLiteral("C"));
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Information);
  EXPECT_EQ(messages[0].title, "Реконструкция дерева каталогов завершена");
  EXPECT_NE(messages[0].text.find(resultPath()), std::string::npos) << messages[0].text;
  EXPECT_NE(messages[0].text.find("Из них выбрано:  Существующие " + std::to_string(kWantedNtfsFiles)),
            std::string::npos)
      << messages[0].text;
  EXPECT_TRUE(resultExists());
  EXPECT_TRUE(terminations.empty());
}

TEST_F(TreeCommandTest, ResultThatCannotBeCreatedEndsTheRun) {
  start();
  // Changed after start(), so only the writing of the result meets the missing folders; two levels
  // do not exist.
  app.programFolder = QDir(folder->path()).filePath(QStringLiteral("missing/deeper")).toStdString();
  runTreeCommand(QStringLiteral("C"));
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Fatal situation! ");
  EXPECT_EQ(terminations, std::vector<int>{0});
}

TEST_F(TreeCommandTest, UnreadableFatEndsTheRunBeforeAnyWorker) {
  start();
  // The first FAT lies after the 32 reserved sectors of the volume, its copy right after it:
  // the same sector of both copies cannot be read.
  const std::vector<std::uint8_t> disk = fat32Disk();
  // Offset 0x24 of a FAT32 boot sector is the 32-bit count of sectors per FAT. The volume begins
  // at sector kVolumeStart, hence the byte offset kVolumeStart * 512 + 0x24.
  const std::uint32_t sectorsPerFat = disk::le32(disk, kVolumeStart * 512 + 0x24);
  // Sector 40 of the volume is the FAT's sector 8, as 40 - 32 = 8. Adding sectorsPerFat reaches
  // the same sector of the second copy, so neither copy can supply it.
  gate->failSectors(1, {kVolumeStart + 40, kVolumeStart + 40 + sectorsPerFat});
  runTreeCommand(QStringLiteral("D"));
  // No waitForEnd() here: the failure comes before a worker exists, and the message is already
  // there once pending events are handled.
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Fatal situation! ");
  EXPECT_EQ(messages[0].text.rfind(
                "The FAT table of the logical drive could not be read.\r\nFurther work of the program is impossible.", 0),
            0u)
      << messages[0].text;
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Error);
  EXPECT_EQ(terminations, std::vector<int>{0});
  EXPECT_EQ(openWait(), nullptr);
  EXPECT_FALSE(treeCommand()->busy());
  EXPECT_FALSE(resultExists());
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(app.recoveryCommandsGreyed) << "no worker started";
}

TEST_F(TreeCommandTest, WaitShowsTheCountersAndTheStageWhileTheWorkerRuns) {
  start();
  window->dispatchCommand(widgets::cmd::kDiskTable);  // the first command's catalogue rebuild, done now
  // Record 0 and the first two MFT fragments pass; the worker then waits inside the scan.
  gate->holdAfter(3);
  // The gate must be set before this call. The worker then stops at a known point, and the
  // counters can be compared with the window without a race.
  runTreeCommand(QStringLiteral("C"));
  ASSERT_TRUE(gate->waitUntilHeld(10000));
  widgets::WaitWindow* wait = openWait();
  ASSERT_NE(wait, nullptr);
  // The scan reads ahead: a transfer already read may still be decoding while the next read is
  // held. Wait until the records processed stop moving (the decoder waits for the held read).
  const tree::ScanCounters& counters = treeCommand()->scanCounters();
  // Starts at the largest value, which no real count equals, so the loop runs at least once. It
  // ends when two readings 50 ms apart agree, or after 100 rounds, about 5 seconds.
  std::uint64_t seen = ~std::uint64_t{0};
  for (int i = 0; i < 100 && counters.recordsProcessed.load() != seen; ++i) {
    seen = counters.recordsProcessed.load();
    QTest::qWait(50);
  }
  // Ticks are made by hand instead of waiting for the timer. They copy the counters into the cells
  // and move the bar, 2 x 6 = 12.
  wait->tick();
  wait->tick();

  const std::uint32_t selected = counters.existingSelected.load();
  EXPECT_GT(selected, 0u);
  // Fewer than all wanted files proves that the worker is held in the middle of the scan, so the
  // window shows running values and not final ones.
  EXPECT_LT(selected, static_cast<std::uint32_t>(kWantedNtfsFiles)) << "held before the last fragment";
  EXPECT_EQ(wait->cellText(widgets::WaitRow::FilesSelected, 0), QString::number(selected));
  EXPECT_EQ(wait->cellText(widgets::WaitRow::FilesFound, 0), QString::number(counters.existingFound.load()));
  EXPECT_EQ(wait->cellText(widgets::WaitRow::Folders, 0), QString::number(counters.existingFolders.load()));
  EXPECT_EQ(wait->cellText(widgets::WaitRow::FilesSelected, 1), QStringLiteral("0"));
  const std::uint32_t stage = static_cast<std::uint32_t>(counters.stage.load());
  EXPECT_NE(stage, 0u);
  const char* const stageTitles[] = {"", "SEARCH AND FILTERING OF FILES:  READING THE TABLE OF MTF IN MEMORY",
                                     "SEARCH AND FILTERING OF FILES:  EXTRACTION OF INFORMATION FROM MTF",
                                     "SEARCH AND FILTERING OF FILES:  CREATE A FILE DIRECTORY TREE"};
  // stage is an index into the four titles, so it must be checked before the next line uses it.
  // Entry 0 is only a filler, as stage 0 is refused above.
  ASSERT_LE(stage, 3u);
  EXPECT_EQ(wait->windowTitle().toStdString(), stageTitles[stage]);
  EXPECT_EQ(wait->bar()->value(), 12) << "the moving indicator advances by 6 a tick";
  EXPECT_FALSE(treeCommand()->operationCounters().finished());
  EXPECT_TRUE(opened.empty());

  EXPECT_EQ(testing::cutTexts(*wait), std::vector<std::string>{});
  EXPECT_TRUE(testing::savePictureWhenAsked(wait->grab().toImage(), QStringLiteral("wait")));

  // The held worker cannot end before this, so it must come before waitForEnd(). Afterwards the
  // count reaches the full number of wanted files, which shows that the pause lost none.
  gate->release();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(opened, std::vector<int>{kOpenNtfsTree});
  EXPECT_EQ(treeCommand()->scanCounters().existingSelected.load(), static_cast<std::uint32_t>(kWantedNtfsFiles));
}

}  // namespace
}  // namespace vartena::operations_ui_test
