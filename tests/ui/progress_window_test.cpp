// The long-operation pattern: the window closes on the first tick that sees the finished flag
// (showing nothing when the operation ended before any tick), the timer periods, the bar, the
// speed and remaining time, and the stop button and close box ending the run.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "widgets/progress_window.h"
#include "widgets/wait_windows.h"
#include "shell_fixture.h"
#include "state/progress_math.h"

namespace vartena::ui_test {
namespace {

using widgets::WaitRow;

// Drives the progress windows with counters that the test writes in the worker's place. A window
// reads the shared OperationCounters on each tick, shows them, and closes itself once
// markFinished() has been seen; a user's stop or close before that ends the run or calls the stop
// hook. Most tests call tick() by hand to stay independent of real time, and one lets the timer
// and a real worker run. A closed window is deleted through a posted event, and since a test body
// has no event loop to return to, deleteClosed delivers those events at once.
void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(ShellFixture, OperationEndingBeforeTheFirstTickShowsNoCounter) {
  state::OperationCounters counters;
  tree::ScanCounters scan;
  counters.reset();
  // QPointer becomes null when the widget is destroyed, which lets the test prove below that
  // closing also led to deletion.
  QPointer<widgets::WaitWindow> wait = new widgets::WaitWindow(nullptr, counters, scan, texts::UiLanguage::English);
  wait->start();
  EXPECT_EQ(wait->periodMs(), 2000);
  EXPECT_TRUE(wait->isVisible());
  // The worker is done before two seconds have passed.
  scan.existingFound.store(12, std::memory_order_relaxed);
  // The finished flag is set before the first tick, so that tick must close the window without
  // showing the 12 stored above.
  counters.markFinished();
  wait->tick();
  EXPECT_FALSE(wait->isVisible());
  EXPECT_FALSE(wait->timerActive());
  // No tick counted, an empty cell and a bar at 0 together show that the finished flag is looked
  // at before anything is drawn.
  EXPECT_EQ(wait->ticksShown(), 0);
  EXPECT_EQ(wait->cellText(WaitRow::FilesFound, 0), QString());
  EXPECT_EQ(wait->bar()->value(), 0);
  deleteClosed();
  EXPECT_TRUE(wait.isNull());
  // Closing because the work is done must not take the path of the user's close box, which would
  // record a termination.
  EXPECT_TRUE(terminations.empty());
}

TEST_F(ShellFixture, WaitShowsItsCountersAndTheMovingIndicator) {
  state::OperationCounters counters;
  tree::ScanCounters scan;
  counters.reset();
  // A plain pointer is enough: the window deletes itself after closing, so it must not be used
  // after deleteClosed() at the end.
  auto* wait = new widgets::WaitWindow(nullptr, counters, scan, texts::UiLanguage::English);
  wait->start();
  EXPECT_EQ(wait->windowTitle(), QStringLiteral("SEARCH AND FILTERING OF FILES     "));
  EXPECT_EQ(wait->stopButton()->text(), QStringLiteral("To stop immediately"));
  EXPECT_EQ(wait->barColour(), QColor(6, 170, 31));
  scan.existingFound = 120;
  scan.deletedFound = 7;
  scan.existingSelected = 100;
  scan.deletedFolders = 3;
  scan.existingFoundBytes = 2'500'000'000ull;  // shown in units of 1,000,000 bytes
  // One byte short of a unit: 999,999 / 1,000,000 is cut to 0, not rounded up to 1.
  scan.deletedSelectedBytes = 999'999;
  scan.setStage(tree::ScanStage::ExtractingMft);
  wait->tick();
  EXPECT_EQ(wait->cellText(WaitRow::FilesFound, 0), QStringLiteral("120"));
  EXPECT_EQ(wait->cellText(WaitRow::FilesFound, 1), QStringLiteral("7"));
  EXPECT_EQ(wait->cellText(WaitRow::FilesSelected, 0), QStringLiteral("100"));
  EXPECT_EQ(wait->cellText(WaitRow::Folders, 1), QStringLiteral("3"));
  EXPECT_EQ(wait->cellText(WaitRow::TotalSizeMb, 0), QStringLiteral("2500"));
  EXPECT_EQ(wait->cellText(WaitRow::SelectedSizeMb, 1), QStringLiteral("0"));
  EXPECT_EQ(wait->windowTitle(), QStringLiteral("SEARCH AND FILTERING OF FILES:  EXTRACTION OF INFORMATION FROM MTF"));
  EXPECT_EQ(wait->bar()->value(), 6);
  // Each tick adds 6. One tick has run already, so the bar reaches 96 after 15 of these and would
  // pass 100 on the last; it goes on from the remainder 2, not from 0.
  for (int i = 0; i < 16; ++i) wait->tick();
  EXPECT_EQ(wait->bar()->value(), 2);  // 6 x 17 = 102 passed 100
  counters.markFinished();
  wait->tick();
  deleteClosed();
}

TEST_F(ShellFixture, WaitPClosesOnItsOwnTimerWhenTheWorkerFinishes) {
  state::OperationCounters counters;
  counters.reset();
  QPointer<widgets::WaitPWindow> waitp =
      new widgets::WaitPWindow(nullptr, counters, QStringLiteral("MARKING"), texts::UiLanguage::Russian);
  EXPECT_EQ(waitp->periodMs(), 500);
  EXPECT_EQ(waitp->windowTitle(), QStringLiteral("MARKING"));
  EXPECT_EQ(waitp->stopButton()->text(), QStringLiteral("Прекратить немедленно"));
  counters.total = 400;
  counters.done = 100;
  waitp->start();
  // The macro runs the event loop while it waits, so the window's own 500 ms timer does the
  // ticking; 100 of 400 gives 25.
  QTRY_COMPARE_WITH_TIMEOUT(waitp->bar()->value(), 25, 3000);
  state::WorkerThread worker;
  // The job stores just the count. The finished flag has to come from WorkerThread itself, as
  // nothing here calls markFinished().
  worker.start(counters, [&] { counters.done.store(400, std::memory_order_relaxed); });
  worker.join();
  // The event loop may already have deleted the window during the wait, so the null test must come
  // before the pointer is used.
  QTRY_VERIFY_WITH_TIMEOUT(waitp.isNull() || !waitp->isVisible(), 3000);
  deleteClosed();
  EXPECT_TRUE(waitp.isNull());
}

TEST_F(ShellFixture, SpeedAndRemainingTimeAfterTheFirstEstimate) {
  state::OperationCounters counters;
  counters.reset();
  widgets::ProgressWindowSpec spec;
  spec.title = QStringLiteral("SCAN");
  // 999,999 is the last value with the 1000 ms period; the end of this test shows that 1,000,000
  // gives 5000 ms.
  spec.periodMs = state::scanPeriodMs(0, 999'999);
  spec.barMode = widgets::ProgressBarMode::Percent99;
  spec.showSpeed = true;
  spec.remainingLabel = texts::kScanRemainingTimeLabel;
  auto* w = new widgets::ProgressWindow(nullptr, counters, spec);
  EXPECT_EQ(w->periodMs(), 1000);
  qint64 now = 0;
  // The clock is replaced before start(), so the start time is taken from `now` as well. The
  // lambda holds a reference, so setting `now` moves the time.
  w->setClock([&] { return now; });
  w->start();
  EXPECT_EQ(w->remainingText(), QStringLiteral("??:??:??"));
  counters.firstLba = 1000;
  counters.total = 200'000'000;
  counters.position = 1000 + 19'000;  // 972 KB/s after 10 s: below 1 MB/s
  counters.done = 19'000;
  now = 10'000;
  // 19,000 sectors x 512 bytes in 10 s are 972,800 bytes per second, which is 0 in whole MB/s. The
  // estimate divides by that number, so the text keeps its question marks.
  w->tick();
  EXPECT_EQ(w->remainingText(), QStringLiteral("??:??:??"));
  // 2,000,000 x 512 bytes in 10 s are 102,400,000 bytes per second. The position counts from
  // firstLba, hence the 1000 in front.
  counters.position = 1000 + 2'000'000;  // 102,400 KB/s, 102 MB/s
  counters.done = 2'000'000;
  w->tick();
  EXPECT_EQ(w->speedText(), QStringLiteral("102400 KB/s"));
  // (198,000,000 / 1,000,000) x 512 / 102 = 993 s
  EXPECT_EQ(w->remainingText(), QStringLiteral("    16:33"));
  EXPECT_EQ(w->bar()->value(), 1);
  counters.done = 200'000'000;
  w->tick();
  EXPECT_EQ(w->bar()->value(), 99);  // SCAN never shows a full bar
  now = 0;  // an elapsed time of 0 keeps the previous texts
  w->tick();
  EXPECT_EQ(w->remainingText(), QStringLiteral("    16:33"));
  // This window was never finished, so it has not closed and deleted itself; the test has to
  // delete it.
  delete w;

  widgets::ProgressWindowSpec longScan = spec;
  longScan.periodMs = state::scanPeriodMs(0, 1'000'000);
  widgets::ProgressWindow slow(nullptr, counters, longScan);
  EXPECT_EQ(slow.periodMs(), 5000);
}

TEST_F(ShellFixture, StopButtonAndCloseBoxCloseTheOperationsFilesAndEndTheRun) {
  state::OperationCounters counters;
  counters.reset();
  for (int way = 0; way < 2; ++way) {
    int closed = 0;
    // The callback refers to this round's `closed`, a local of the loop body, so it must not be
    // called after the round.
    auto registration = state::registerOpenFile([&] { ++closed; });
    widgets::WaitPWindow w(nullptr, counters, QStringLiteral("OP"), texts::UiLanguage::English);
    w.start();
    if (way == 0) {
      QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    } else {
      // Closing without the finished flag counts as the user's stop, so it must have the same
      // effect as the button.
      w.close();
    }
    EXPECT_EQ(closed, 1) << way;
    // The list belongs to the fixture and grows over both rounds: one entry after the button, two
    // after the close box. The recording handler returns, which lets the test continue after a
    // termination.
    EXPECT_EQ(terminations.size(), static_cast<std::size_t>(way + 1));
    registration.release();
  }
  EXPECT_EQ(terminations, (std::vector<int>{0, 0}));
}

TEST_F(ShellFixture, OperationsWithTheirOwnStopInstallAHook) {
  state::OperationCounters counters;
  counters.reset();
  widgets::ProgressWindowSpec spec;
  spec.title = QStringLiteral("FIND_Uf");
  widgets::ProgressWindow w(nullptr, counters, spec);
  // With a hook set, the button calls it in place of closing files and terminating; the request
  // reaches the worker through the shared counter.
  w.setStopHook([&] { counters.stopRequested.store(1, std::memory_order_relaxed); });
  w.start();
  QTest::mouseClick(w.stopButton(), Qt::LeftButton);
  EXPECT_EQ(counters.stopRequested.load(), 1u);
  EXPECT_TRUE(terminations.empty());
  EXPECT_TRUE(w.isVisible());  // the window stays until the worker has ended
  bool finishedSeen = false;
  w.setFinishedHook([&] { finishedSeen = true; });
  counters.markFinished();
  // The tick that sees the flag both calls the finished hook and closes the window.
  w.tick();
  EXPECT_TRUE(finishedSeen);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace vartena::ui_test
