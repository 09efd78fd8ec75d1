/*
 * Drives the wait window by hand: the test changes the shared counters and progress, moves a fake
 * clock and calls tick(), then reads back the texts and the bar.
 */
#include <QLabel>

#include "browser/ui/waitr_window.h"
#include "browser_fixture.h"

namespace vartena::browser_ui_test {
namespace {

TEST(WaitRWindow, ShowsNothingBeforeTheFirstByteThenMegabytesSpeedBarAndTime) {
  state::OperationCounters counters;
  recovery::ExtractionProgress progress;
  progress.totalBytes = 50'000'000;
  browser::ui::WaitRWindow w(nullptr, counters, progress, texts::UiLanguage::English);
  qint64 now = 0;
  // The clock reads now by reference, so assigning to it moves the window's time.
  w.setElapsedClock([&] { return now; });

  now = 1000;
  w.tick();
  EXPECT_TRUE(w.recordedText().isEmpty());
  EXPECT_TRUE(w.speedKbText().isEmpty());
  EXPECT_TRUE(w.leftText().isEmpty());
  EXPECT_EQ(w.timeText(), QStringLiteral("??:??:??"));
  EXPECT_EQ(w.barValue(), 0);

  progress.bytesWritten = 10'240'000;  // 10,000 KiB in 2 s
  progress.setCurrent("Razd0/docs", "report.doc");
  now = 2000;
  w.tick();
  EXPECT_EQ(w.recordedText(), QStringLiteral("10"));
  // 39,760,000 bytes are left; a megabyte counts as a million bytes here and the fraction is
  // dropped.
  EXPECT_EQ(w.leftText(), QStringLiteral("39"));
  EXPECT_EQ(w.speedKbText(), QStringLiteral("5000"));  // 10,000 × 10 / 20 tenths
  EXPECT_EQ(w.barValue(), 20);                          // 10,000 × 100 / 48,828
  EXPECT_EQ(w.folderText(), QStringLiteral("Razd0/docs"));
  EXPECT_EQ(w.fileText(), QStringLiteral("report.doc"));
  EXPECT_EQ(w.timeText(), QStringLiteral("       07"));  // 39 MB left at 5,000 KB a second: 7 s

  // The tick that sees the finished flag shows nothing more.
  progress.bytesWritten = 50'000'000;
  // The byte count was raised first, so a redraw would betray itself by showing 50 instead of 10.
  counters.markFinished();
  w.tick();
  EXPECT_EQ(w.ticksShown(), 2);
  EXPECT_EQ(w.recordedText(), QStringLiteral("10"));
}

}  // namespace
}  // namespace vartena::browser_ui_test
