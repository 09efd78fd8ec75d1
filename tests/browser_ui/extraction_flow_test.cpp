/*
 * Follows a saved scan result from the commands that open it, through the browser window, to the
 * extracted files, including a disk that drops off and a stop in the middle of a file. The
 * ResultOpeningTest cases go through the shell's commands, with a runner taking the place of the
 * browser's own run; the later ones build the window directly over a disk whose failures are
 * planned. Message boxes, folder choices and the end of the process are replaced by recorders, so
 * tests read what was asked instead of blocking. Reading happens on a worker thread while dialogs
 * belong to the GUI thread, so a test has to wait by running the event loop: a GUI thread that
 * merely sleeps would never show the dialog the worker is waiting for.
 */
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "browser/ui/result_commands.h"
#include "operations/extraction_job.h"
#include "browser/ui/waitr_window.h"
#include "browser_fixture.h"
#include "widgets/lost_readiness_dialog.h"
#include "fixtures/faulty_disk.h"
#include "widgets/command_ids.h"
#include "widgets/progress_window.h"

namespace vartena::browser_ui_test {
namespace {

using browser::ui::BrowserWindow;
using browser::ui::StatRow;

// Sets up a shell whose disk 0 is the sample disk. A test calls scan() to put a result into the
// program folder, sets inBrowser to what should happen in the window, and then dispatches an open
// command.
class ResultOpeningTest : public UiRecorder {
 protected:
  void SetUp() override {
    UiRecorder::SetUp();
    sample = buildSampleDisk();
    auto provider = std::make_unique<testing::MemoryDiskProvider>();
    provider->add(0, sample.bytes);
    // The serial is read while the provider is still held here, since the move below leaves the
    // local pointer null. scan() writes the same serial into the result, so the open command can
    // match the result to the disk.
    serial = disk::identifyDisk(*provider, 0).serial;
    shell.app().disks = std::move(provider);
    shell.app().programFolder = programFolder.path();
    shell.app().lastScanLetter = 'D';
    browser::ui::registerResultCommands(shell);
    // Runs inside the open command. The count goes up first, so a browser that fails to settle is
    // still counted. A failed ASSERT leaves only this lambda, not the test that dispatched the
    // command.
    browser::ui::setBrowserRunner([this](BrowserWindow& w) {
      ++browsersRun;
      w.show();
      ASSERT_TRUE(waitIdle(w));
      if (inBrowser) inBrowser(w);
    });
  }
  void TearDown() override {
    // The runner holds a pointer to this fixture, so it is taken out before the fixture goes away.
    browser::ui::setBrowserRunner({});
    UiRecorder::TearDown();
  }
  // Needs the sample disk still in the shell, so a test that removes the disk has to scan first.
  void scan() { scanIntoResult(*shell.app().disks, sample, programFolder.path(), serial); }

  SampleDisk sample;
  std::string serial;
  FakeShell shell;
  TempDir programFolder;
  TempDir outFolder;
  int browsersRun = 0;
  // May stay empty, in which case the browser is only opened and counted.
  std::function<void(BrowserWindow&)> inBrowser;
};

// Two extractions are started in one browser. The chooser is asked three times: a folder that does
// not exist, a usable one, and a cancel that belongs to the second extraction.
TEST_F(ResultOpeningTest, RestoreFilesWritesTheMarkedFilesIntoTheChosenFolder) {
  scan();
  std::vector<QString> captions;
  std::vector<QString> starts;
  int choices = 0;
  // Each call adds one start folder and two captions, so captions[0] and captions[1] are the
  // caption and the prompt of the first call.
  browser::ui::setFolderChooser([&](QWidget*, const QString& caption, const QString& prompt, const QString& start) {
    starts.push_back(start);
    captions.push_back(caption);
    captions.push_back(prompt);
    // The first choice is unusable: the box, then the choice again; the third is cancelled.
    ++choices;
    if (choices == 1) return QString::fromStdString(outFolder.path() + "/missing");
    return choices == 2 ? QString::fromStdString(outFolder.path()) : QString();
  });
  inBrowser = [&](BrowserWindow& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("The directory tree logical disk D:"));
    w.selectAll();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(w.statText(StatRow::Marked, 0), QStringLiteral("4"));
    EXPECT_EQ(w.statText(StatRow::Marked, 1), QStringLiteral("1"));
    w.restoreFiles();
    // restoreFiles returns while the extraction still runs. The wait window is examined at once,
    // before the event loop gets a chance to end the extraction and remove it.
    ASSERT_TRUE(w.busy());
    auto waits = w.findChildren<browser::ui::WaitRWindow*>();
    ASSERT_EQ(waits.size(), 1);
    EXPECT_EQ(waits.front()->windowTitle(), QStringLiteral("RESTORE MARKED FILES."));
    EXPECT_EQ(waits.front()->periodMs(), 1000);
    EXPECT_EQ(waits.front()->stopButton()->text(), QStringLiteral("TO STOP IMMEDIATELY"));
    // The wait runs the event loop, which the end of the extraction needs to reach the window; the
    // 20 seconds are only an upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawMessageTitled("Extract files completed    "); }, 20000));
    ASSERT_TRUE(waitIdle(w));  // the "Repay all" that follows
    EXPECT_EQ(w.statText(StatRow::Marked, 0), QStringLiteral("0"));
    EXPECT_EQ(w.statText(StatRow::Marked, 1), QStringLiteral("0"));
    EXPECT_FALSE(w.restoreButton()->isEnabled());
    for (int r = 0; r < rowCount(w); ++r) EXPECT_EQ(checkState(w, r), Qt::Unchecked);
    // The four files in the first Marked column and the one in the second are all written.
    EXPECT_EQ(w.lastSummary().filesWritten, 5u);
    EXPECT_TRUE(w.lastSummary().failed.empty());
    // The next extraction's choice opens where the last one wrote.
    const std::size_t messagesBefore = messages.size();
    w.selectAll();
    ASSERT_TRUE(waitIdle(w));
    w.restoreFiles();
    // The cancelled choice starts no extraction and shows no box, unlike a start without marks.
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(messages.size(), messagesBefore);
    // Without marks Esc closes at once.
    w.repayAll();
    ASSERT_TRUE(waitIdle(w));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  };
  shell.commands().dispatch(widgets::cmd::kOpenNtfsTree);
  // The command comes back only after the runner has ended, so the expectations inside the browser
  // have been checked by now.
  ASSERT_EQ(browsersRun, 1);
  EXPECT_EQ(choices, 3);
  // The first choice opens in the program folder, the repeated one where the user was, the next
  // extraction's in the folder written into, which the run keeps.
  EXPECT_EQ(starts, (std::vector<QString>{QString::fromStdString(programFolder.path()),
                                          QString::fromStdString(outFolder.path() + "/missing"),
                                          QString::fromStdString(outFolder.path())}));
  EXPECT_EQ(shell.app().lastOutputFolder, outFolder.path());
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions[0], QStringLiteral("Selecting a folder for recording data"));
  EXPECT_EQ(captions[1], QStringLiteral("The selected folder must not be located on the logical drives locatedon the source disk."));
  EXPECT_TRUE(sawMessageTitled("INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!"));

  // The cancelled extraction and the clearing of marks showed no box, so the last message is still
  // the one that ended the first extraction.
  const widgets::MessageRequest& done = messages.back();
  EXPECT_EQ(done.icon, widgets::MessageIcon::Information);
  // Searching backwards from position 0 can match only at the very front, so a result of 0 means
  // that the text starts with this prefix.
  EXPECT_EQ(done.text.rfind("Marked files, with деревон directory, stored in folder: \n\n" + outFolder.path(), 0), 0u)
      << done.text;
  EXPECT_NE(done.text.find("Files written: 5"), std::string::npos) << done.text;

  // The keys are UTF-8 paths relative to the chosen folder, with Razd0 as their first part, so the
  // comparison also proves that the folder tree was rebuilt. u8path keeps Cyrillic names right
  // whatever the system's narrow encoding is.
  for (const auto& [path, content] : sample.files) {
    const fs::path written = fs::path(outFolder.path()) / fs::u8path(path);
    ASSERT_TRUE(fs::exists(written)) << path;
    EXPECT_EQ(readAll(written), content) << path;
  }
  EXPECT_TRUE(terminations.empty());
}

// A right click writes a single file without its folders: Razd0/photo.jpg lands directly in the
// program folder as photo.jpg. Three clicks give two messages, because the folder row is passed
// over.
TEST_F(ResultOpeningTest, RightClickWritesOneFileIntoTheProgramFolder) {
  scan();
  inBrowser = [&](BrowserWindow& w) {
    const int photo = rowNamed(w, "photo.jpg");
    ASSERT_GE(photo, 0);
    w.rightClickRow(photo);
    w.rightClickRow(rowNamed(w, "docs"));  // a folder row has no size: nothing happens
    w.rightClickRow(photo);                // again: beside the first, and the message says so
  };
  shell.commands().dispatch(widgets::cmd::kOpenNtfsTree);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].title, "The marked file is extracted.");
  // The message names where the file went.
  EXPECT_EQ(messages[0].text, "The file marked with the right button is written \nto the folder where the program was "
                              "started. \n\n" + operations::folderLines(programFolder.path() + "/photo.jpg"));
  EXPECT_EQ(messages[1].text, "The file marked with the right button is written \nto the folder where the program was "
                              "started. \n\n" + operations::folderLines(programFolder.path() + "/photo (2).jpg") +
                                  "\nWritten under a new name because a file of that name existed: 1");
  // Both files are compared with the source, so the second click must have left the first file
  // alone and written a whole copy of its own.
  EXPECT_EQ(readAll(fs::path(programFolder.path()) / "photo.jpg"), sample.files["Razd0/photo.jpg"]);
  EXPECT_EQ(readAll(fs::path(programFolder.path()) / "photo (2).jpg"), sample.files["Razd0/photo.jpg"]);
}

TEST_F(ResultOpeningTest, ReopenWithoutTheSourceDiskAsksAndOpensViewOnlyOnYes) {
  scan();
  shell.app().disks = std::make_unique<testing::MemoryDiskProvider>();  // the source disk is gone
  bool viewOnly = false;
  inBrowser = [&](BrowserWindow& w) {
    // The state is only noted here and checked after the command. If the browser never opened, the
    // false it started with would make the test fail.
    viewOnly = !w.selectAllButton()->isEnabled() && !w.repayAllButton()->isEnabled();
    // The title has at most the first 20 characters of the serial; substr returns a shorter serial
    // whole.
    EXPECT_EQ(w.windowTitle().toStdString(),
              "Reconstructed directory tree of a logical partition located on a physical disk with a serial number - " +
                  serial.substr(0, 20));
  };
  // Loading does not open the tree itself but posts the open command. The recording poster only
  // notes it, so the test dispatches that command by hand.
  shell.commands().dispatch(widgets::cmd::kLoadResult);
  EXPECT_TRUE(shell.app().recoveryCommandsGreyed);
  ASSERT_EQ(shell.recordingPoster().posted, (std::vector<int>{widgets::cmd::kOpenNtfsTree}));
  shell.commands().dispatch(widgets::cmd::kOpenNtfsTree);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "The problem disk is not found");
  EXPECT_TRUE(messages[0].yesNo);
  EXPECT_NE(messages[0].text.find(serial.substr(0, 20)), std::string::npos);
  EXPECT_EQ(browsersRun, 1);
  EXPECT_TRUE(viewOnly);
  EXPECT_TRUE(terminations.empty());

  // "No" ends the run without a browser.
  answer = widgets::MessageAnswer::No;
  // The first box was answered with yes. The same command with "No" adds one termination, and the
  // number of browsers stays at 1.
  shell.commands().dispatch(widgets::cmd::kOpenNtfsTree);
  EXPECT_EQ(terminations.size(), 1u);
  EXPECT_EQ(browsersRun, 1);
}

// Nothing is scanned here, so the first command finds no result file. Termination is only
// recorded, which lets the test go on to the damaged file and see that the count stays at 1.
TEST_F(ResultOpeningTest, MissingResultEndsTheRunAndADamagedOneIsOnlyReported) {
  shell.commands().dispatch(widgets::cmd::kOpenFatTree);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "File VartenaDataRecoverySAVE.bin was not found.");
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Error);
  EXPECT_EQ(terminations.size(), 1u);

  // The file exists but holds only 200 letters, so it is found and then rejected. The temporary
  // stream is closed at the end of this statement, which puts the bytes on disk before the command
  // reads them.
  std::ofstream(fs::path(programFolder.path()) / tree::kResultFileName, std::ios::binary) << std::string(200, 'Z');
  shell.commands().dispatch(widgets::cmd::kOpenNtfsTree);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].title, "File VartenaDataRecoverySAVE.bin is damaged.");
  EXPECT_EQ(terminations.size(), 1u);
  EXPECT_EQ(browsersRun, 0);
}

// The source disk drops off during the extraction: the dialog is shown on the GUI thread while
// the worker waits, and after CONTINUE the file is written completely.
TEST_F(UiRecorder, LostReadinessDialogIsShownAndTheExtractionContinues) {
  SampleDisk sample = buildSampleDisk();
  TempDir programFolder;
  TempDir outFolder;
  // The scan uses a sound disk, so the result is complete. The failing provider gets the same
  // bytes, so the positions in the result hold on it too.
  testing::MemoryDiskProvider scanDisks;
  scanDisks.add(0, sample.bytes);
  scanIntoResult(scanDisks, sample, programFolder.path(), "FAULTY");
  auto result = tree::readResultFile(tree::programFilePath(programFolder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  testing::FaultyDiskProvider faulty(0, sample.bytes);
  browser::ui::BrowserSetup setup;
  setup.disks = &faulty;
  setup.sourceDisk = 0;
  setup.hooks.sleep = [](int) {};  // the dialog hooks are used; the pauses are skipped
  BrowserWindow w(nullptr, tree::TreeTable(std::move(result.value())), std::move(setup));
  w.show();
  ASSERT_TRUE(waitIdle(w));
  ASSERT_TRUE(setChecked(w, rowNamed(w, "photo.jpg"), true));
  ASSERT_TRUE(waitIdle(w));

  std::vector<QString> dialogTitles;
  QString lbaShown;
  QTimer answerer;
  // While the dialog is open the test is stuck in the wait below, so a timer has to answer for the
  // user. Every 20 ms it looks at the active modal widget and does nothing unless that is the
  // dialog.
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<widgets::LostReadinessDialog*>(QApplication::activeModalWidget())) {
      dialogTitles.push_back(dialog->windowTitle());
      lbaShown = dialog->lbaText();
      dialog->continueButton()->click();
    }
  });
  answerer.start(20);
  browser::ui::setFolderChooser(
      [&](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(outFolder.path()); });
  // The limit counts from the reads made so far, for example 41 after 40, so the drop falls into
  // the extraction and not on anything read earlier. It is set before the worker starts.
  faulty.plan().vanishAfterReads = faulty.plan().reads + 1;
  // With 1 the disk is back in time for a single CONTINUE; the stop test below uses 1'000'000 to
  // keep it away.
  faulty.plan().vanishOpens = 1;
  w.restoreFiles();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sawMessageTitled("Extract files completed    "); }, 20000));
  ASSERT_TRUE(waitIdle(w));

  // One drop must lead to one question, and the disk with index 0 is named HD 1.
  ASSERT_EQ(dialogTitles.size(), 1u);
  EXPECT_EQ(dialogTitles[0], QStringLiteral("DRIVE HD 1 LOST READINESS"));
  EXPECT_FALSE(lbaShown.isEmpty());
  EXPECT_EQ(readAll(fs::path(outFolder.path()) / "Razd0" / "photo.jpg"), sample.files["Razd0/photo.jpg"]);
  // A file whose reading was interrupted but then finished must not be listed as incomplete.
  EXPECT_TRUE(w.lastSummary().incomplete.empty());
}

// WAITR's stop while a file is being written: the worker stops at its next piece of data, the
// file is kept as NAME.partial, the end names it and what was written, and then the run ends.
TEST_F(UiRecorder, StopSetsTheFileBeingWrittenAsideSaysSoAndEndsTheRun) {
  SampleDisk sample = buildSampleDisk();
  TempDir programFolder;
  TempDir outFolder;
  testing::MemoryDiskProvider scanDisks;
  scanDisks.add(0, sample.bytes);
  scanIntoResult(scanDisks, sample, programFolder.path(), "FAULTY");
  auto result = tree::readResultFile(tree::programFilePath(programFolder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());
  testing::FaultyDiskProvider faulty(0, sample.bytes);
  browser::ui::BrowserSetup setup;
  setup.disks = &faulty;
  setup.sourceDisk = 0;
  setup.hooks.sleep = [](int) {};
  BrowserWindow w(nullptr, tree::TreeTable(std::move(result.value())), std::move(setup));
  w.show();
  ASSERT_TRUE(waitIdle(w));
  ASSERT_TRUE(setChecked(w, rowNamed(w, "docs"), true));  // report.doc and Отчёт.xls
  ASSERT_TRUE(waitIdle(w));

  // The second piece of report.doc's data (its three runs are read one by one) comes slowly.
  std::atomic<int> dataReads{0};
  // A handshake between threads: held tells the test that the worker is parked inside a read, and
  // release lets it go on. Both are atomic because different threads set and read them.
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  faulty.plan().onRead = [&](disk::Lba, std::uint64_t sectors) {
    // Reads of one or two sectors leave before the counter is touched. With reads of 8, 2 and 8
    // sectors the counter goes 1, 1, 2, and only the last is held; later reads pass because the
    // count is then beyond 2.
    if (sectors <= 2 || ++dataReads != 2) return;
    held.store(true);
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  browser::ui::setFolderChooser(
      [&](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(outFolder.path()); });
  w.restoreFiles();
  // The stop must not come before the worker is parked, otherwise there might be no half-written
  // file to set aside.
  ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 20000));
  auto waits = w.findChildren<browser::ui::WaitRWindow*>();
  ASSERT_EQ(waits.size(), 1);
  // The click below is expected to have ended the run by the time it returns, while the worker
  // sits in its read until released. So another thread has to release it, and the 100 ms let the
  // stop be requested first.
  std::thread disk([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release.store(true);
  });
  waits.front()->stopButton()->click();
  // Destroying a thread that was not joined ends the program, so no ASSERT that could leave the
  // test stands between its start and this line.
  disk.join();
  EXPECT_EQ(terminations.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Extraction of files stopped");
  EXPECT_NE(messages[0].text.find("The file being written is cut and kept as: Razd0/docs/report.doc.partial"),
            std::string::npos)
      << messages[0].text;
  // The file that was cut does not count as written.
  EXPECT_NE(messages[0].text.find("Files written: 0"), std::string::npos) << messages[0].text;
  // Lets the events still queued run, so that a second end message would show up in the next
  // check.
  ASSERT_TRUE(waitIdle(w));
  EXPECT_EQ(messages.size(), 1u) << "the end is told once";
  const fs::path docs = fs::path(outFolder.path()) / "Razd0" / "docs";
  EXPECT_FALSE(fs::exists(docs / "report.doc"));
  EXPECT_FALSE(fs::exists(docs / fs::u8path("Отчёт.xls"))) << "nothing after the stop";
  const std::vector<std::uint8_t> cut = readAll(docs / "report.doc.partial");
  const std::vector<std::uint8_t>& whole = sample.files["Razd0/docs/report.doc"];
  // Checked first and fatally, because std::equal below reads as many bytes from whole as cut has.
  // Together they prove that the partial file is a true beginning of the original.
  ASSERT_LT(cut.size(), whole.size());
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
}

// Looks through all widgets, hidden ones too, so it is true until the dialog object is destroyed
// and not merely until it is closed.
bool lostReadinessDialogExists() {
  for (QWidget* w : QApplication::allWidgets())
    if (dynamic_cast<widgets::LostReadinessDialog*>(w)) return true;
  return false;
}

// The source disk drops off for good during the extraction. The dialog's stop button and its close
// box each end the extraction, asked once, as on a lost disk; a progress window whose stop ends the
// process would end it only once the dialog and its loop are gone. Esc does not answer the dialog.
TEST_F(UiRecorder, LostReadinessStopEndsTheExtractionAfterTheDialogIsGone) {
  SampleDisk sample = buildSampleDisk();
  TempDir programFolder;
  testing::MemoryDiskProvider scanDisks;
  scanDisks.add(0, sample.bytes);
  scanIntoResult(scanDisks, sample, programFolder.path(), "FAULTY");
  auto result = tree::readResultFile(tree::programFilePath(programFolder.path(), tree::kResultFileName));
  ASSERT_TRUE(result.ok());

  // Each way of stopping gets its own window, output folder and disk, so neither files nor the
  // count of reads carry over. Only the scanned result is shared.
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox ? "close box" : "stop button");
    TempDir outFolder;
    testing::FaultyDiskProvider faulty(0, sample.bytes);
    browser::ui::BrowserSetup setup;
    setup.disks = &faulty;
    setup.sourceDisk = 0;
    setup.hooks.sleep = [](int) {};
    // The result is copied and not moved, because the second pass needs it again.
    BrowserWindow w(nullptr, tree::TreeTable(result.value()), std::move(setup));
    w.show();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(setChecked(w, rowNamed(w, "photo.jpg"), true));
    ASSERT_TRUE(waitIdle(w));

    std::vector<bool> dialogAliveAtEnd;
    // Notes, at the moment the process would end, whether the dialog still exists. The length of
    // the list is therefore the number of endings, and its values tell their order against the
    // dialog's destruction.
    state::setTerminationHandler([&](int) { dialogAliveAtEnd.push_back(lostReadinessDialogExists()); });
    int dialogsShown = 0;
    bool stayedOnEsc = false;
    bool waitrStopsItself = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<widgets::LostReadinessDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      ++dialogsShown;
      // Asked while the dialog is up, since the wait window belongs to the running extraction and
      // may be gone afterwards.
      if (auto* waitr = w.findChild<browser::ui::WaitRWindow*>()) waitrStopsItself = waitr->hasOwnStop();
      // Esc is tried before the real answer, and the visibility is read at once, because the next
      // step closes the dialog in either case.
      QTest::keyClick(dialog, Qt::Key_Escape);
      stayedOnEsc = dialog->isVisible();
      if (byCloseBox) {
        dialog->close();
      } else {
        dialog->stopButton()->click();
      }
    });
    answerer.start(20);
    browser::ui::setFolderChooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(outFolder.path()); });
    faulty.plan().vanishAfterReads = faulty.plan().reads + 1;
    faulty.plan().vanishOpens = 1'000'000;  // it never comes back
    // The first pass leaves a completion message behind, which would satisfy the wait below at
    // once in the second pass.
    messages.clear();
    w.restoreFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawMessageTitled("Extract files completed    "); }, 20000));
    ASSERT_TRUE(waitIdle(w));
    answerer.stop();

    EXPECT_EQ(dialogsShown, 1);  // asked once, not again and again
    EXPECT_TRUE(stayedOnEsc);
    // WAITR's stop ends the process unless it stops the extraction its own way.
    EXPECT_EQ(dialogAliveAtEnd, waitrStopsItself ? std::vector<bool>{} : std::vector<bool>{false});
    EXPECT_TRUE(w.lastSummary().diskLost);
    // The extraction still ends with its usual completion box; the lost disk is told in its text.
    EXPECT_NE(messages.back().text.find("The source disk stopped answering"), std::string::npos) << messages.back().text;
  }
}

// The dialog's stop gives the disk up at once. An operation whose progress window ends the process
// on its stop ends so, from the event loop after the dialog's loop; one that stops its own way (its
// window has a stop hook) just ends as on a lost disk, without a second question.
TEST_F(UiRecorder, LostReadinessStopGivesTheDiskUpAndStopsAsTheProgressWindowWould) {
  for (const bool ownStop : {false, true}) {
    SCOPED_TRACE(ownStop ? "own stop" : "stop ends the process");
    state::OperationCounters counters;
    counters.reset();
    auto* progress = new widgets::ProgressWindow(nullptr, counters, widgets::ProgressWindowSpec{});
    int ownStops = 0;
    // The hook is set before the window starts, so the second pass never runs with the default
    // stop.
    if (ownStop) progress->setStopHook([&] { ++ownStops; });
    std::vector<bool> dialogAliveAtEnd;
    state::setTerminationHandler([&](int) { dialogAliveAtEnd.push_back(lostReadinessDialogExists()); });
    progress->start();

    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      if (auto* dialog = dynamic_cast<widgets::LostReadinessDialog*>(QApplication::activeModalWidget()))
        dialog->stopButton()->click();
    });
    answerer.start(20);
    const disk::ReadRecoveryHooks hooks = widgets::makeDialogRecoveryHooks(nullptr, texts::UiLanguage::Russian);
    // -1 means that no answer has come yet; after that 1 is to try again and 0 is to give the disk
    // up.
    std::atomic<int> again{-1};
    // The call waits for the user's answer, so it is made on a thread of its own while the GUI
    // thread runs the event loop that shows the dialog.
    std::thread worker([&] { again = hooks.lostReadiness(0, 100, 19) ? 1 : 0; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return again >= 0; }, 10000));
    worker.join();
    QTest::qWait(50);  // the queued stop, if any
    EXPECT_EQ(again, 0);
    // The dialog's stop does not call the window's stop hook. The operation learns of it only
    // through the 0 it got as its answer.
    EXPECT_EQ(ownStops, 0);
    EXPECT_EQ(dialogAliveAtEnd, ownStop ? std::vector<bool>{} : std::vector<bool>{false});
    // The finish is marked before the tick, so that this tick already sees it. The short wait lets
    // queued events run before the counters go out of scope.
    counters.markFinished();
    progress->tick();
    QTest::qWait(10);
  }
}

// The dialog gets a disk index from 0, a sector position and an error code. Disk 2 is shown as HD
// 3, and the position is shown both as it is and split into cylinder, head and sector.
TEST(LostReadinessDialog, TextsNameTheDiskAndThePosition) {
  widgets::LostReadinessDialog en(nullptr, 2, 16065, 19, texts::UiLanguage::English);
  // 16065 is 255 × 63, one full cylinder, so the position is cylinder 1, head 0; sectors are
  // counted from 1, which makes it sector 1 and not 0.
  EXPECT_EQ(en.windowTitle(), QStringLiteral("DRIVE HD 3 LOST READINESS"));
  EXPECT_EQ(en.cylinderText(), QStringLiteral("1"));
  EXPECT_EQ(en.headText(), QStringLiteral("0"));
  EXPECT_EQ(en.sectorText(), QStringLiteral("1"));
  EXPECT_EQ(en.lbaText(), QStringLiteral("16065"));
  EXPECT_EQ(en.errorCodeText(), QStringLiteral("19"));
  // The title has a space in "HD 3" while the explanation has none in "HD3"; both spellings are
  // fixed here. Only the beginning of the longer text is compared.
  EXPECT_TRUE(en.explanationText().startsWith(QStringLiteral("Drive HD3 lost readiness!\n")));
  EXPECT_EQ(en.continueButton()->text(), QStringLiteral("CONTINUE"));
  EXPECT_EQ(en.stopButton()->text(), QStringLiteral("STOP THE OPERATION"));

  widgets::LostReadinessDialog ru(nullptr, 5, 0, 5, texts::UiLanguage::Russian);
  EXPECT_EQ(ru.windowTitle(), QStringLiteral("ДИСК HD6 ПОТЕРЯЛ ГОТОВНОСТЬ"));
  EXPECT_TRUE(ru.explanationText().startsWith(QStringLiteral("Диск HD6 потерял готовность!")));
  EXPECT_EQ(ru.continueButton()->text(), QStringLiteral("ПРОДОЛЖИТЬ"));
  EXPECT_EQ(ru.stopButton()->text(), QStringLiteral("ПРЕКРАТИТЬ ОПЕРАЦИЮ"));
  // Pictures for the eye.
  for (widgets::LostReadinessDialog* dialog : {&en, &ru}) {
    // show() does not block as a modal run would, so the picture can be taken right after it.
    dialog->show();
    EXPECT_TRUE(testing::savePictureWhenAsked(
        dialog->grab().toImage(), dialog == &en ? QStringLiteral("lost_readiness") : QStringLiteral("lost_readiness_ru")));
    dialog->hide();
  }
}

}  // namespace
}  // namespace vartena::browser_ui_test
