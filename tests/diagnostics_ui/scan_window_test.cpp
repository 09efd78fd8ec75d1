// SCAN on its own counters: the timer period by the range, what every tick shows (also while a
// failing disk gives no speed), the counters that stay "." while 0, and the stop and close box,
// each asked first.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "diagnostics/ui/scan_window.h"
#include "ui_fixture.h"

namespace vartena::diagnostics_ui_test {
namespace {

using diagnostics::ui::ScanField;
using diagnostics::ui::ScanWindow;
using diagnostics::ui::ScanWindowSetup;

class Scan : public DiagnosticsUiFixture {
 protected:
  ScanWindow* open(disk::Lba first, disk::Lba last) {
    const ScanWindowSetup setup{QStringLiteral("Vartena Data Recovery analysis  physical disk          "), first, last,
                                3328, texts::UiLanguage::English};
    auto* w = new ScanWindow(nullptr, operation, counters, progress, setup);
    w->setScanClock([this] { return elapsedMs; });
    w->start();
    return w;
  }
  state::OperationCounters operation;
  diagnostics::DiagnosticCounters counters;
  diagnostics::ScanProgress progress;
  qint64 elapsedMs = 0;
};

TEST_F(Scan, PeriodByTheRange) {
  ScanWindow* a = open(0, 999999);
  EXPECT_EQ(a->periodMs(), 1000);
  delete a;
  ScanWindow* b = open(0, 1000000);
  EXPECT_EQ(b->periodMs(), 5000);
  delete b;
}

TEST_F(Scan, EveryTickShowsWhereTheScanIs) {
  ScanWindow* w = open(0, 2000000);
  EXPECT_EQ(w->fieldText(ScanField::ChainLength), QStringLiteral("3328"));
  EXPECT_EQ(w->fileCell(0, 0), QStringLiteral("."));
  // A failing disk: no time has passed that gives a speed, but the position fields still move.
  progress.currentLba = 16065 + 63 + 5;  // cylinder 1, head 1, sector 6
  counters.readFailures = 7;
  diagnostics::add(counters.fileRecords.total, 12);
  diagnostics::add(counters.fileRecords.inUse, 12);
  w->tick();
  EXPECT_EQ(w->fieldText(ScanField::Cylinder), QStringLiteral("1"));
  EXPECT_EQ(w->fieldText(ScanField::Head), QStringLiteral("1"));
  EXPECT_EQ(w->fieldText(ScanField::Sector), QStringLiteral("6"));
  EXPECT_EQ(w->fieldText(ScanField::CurrentLba), QStringLiteral("       16 133"));
  EXPECT_EQ(w->fieldText(ScanField::Read), QStringLiteral("16133"));
  EXPECT_EQ(w->fieldText(ScanField::Left), QString::number(2000000 - 16133));
  EXPECT_EQ(w->fieldText(ScanField::Failures), QStringLiteral("7"));
  EXPECT_EQ(w->fieldText(ScanField::Speed), QStringLiteral("."));
  EXPECT_TRUE(w->remainingTitle().isEmpty());
  EXPECT_EQ(w->fileCell(0, 0), QStringLiteral("12"));
  EXPECT_EQ(w->fileCell(0, 2), QStringLiteral("."));
  EXPECT_EQ(w->bar()->value(), 0);

  // Ten seconds for 1,000,000 sectors: 51,200 KB/s, 51 MB/s; 1,000,000 sectors left: 10 s.
  progress.currentLba = 1000000;
  elapsedMs = 10000;
  w->tick();
  EXPECT_EQ(w->fieldText(ScanField::Speed), QStringLiteral("  51 200"));
  EXPECT_EQ(w->remainingTitle(), QStringLiteral("Left before the end               10 "));
  EXPECT_EQ(w->bar()->value(), 49);
  // The end of the range shows at most 99 per cent.
  progress.currentLba = 2000000;
  w->tick();
  EXPECT_EQ(w->bar()->value(), 99);
  delete w;
}

TEST_F(Scan, StopAndCloseBoxAskFirst) {
  ScanWindow* w = open(0, 5000);
  bool closeBox = false;
  w->setCloseBoxHook([&] { closeBox = true; });
  answer = widgets::MessageAnswer::No;
  w->stopButton()->click();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "Command to stop the work.");
  EXPECT_EQ(messages.back().text, "Are you sure you want to stop the application?");
  EXPECT_EQ(progress.stopRequested.load(), 0u);
  EXPECT_TRUE(w->isVisible());
  QCloseEvent close;
  QCoreApplication::sendEvent(w, &close);
  EXPECT_FALSE(closeBox);

  answer = widgets::MessageAnswer::Yes;
  QCoreApplication::sendEvent(w, &close);
  EXPECT_TRUE(closeBox);
  EXPECT_TRUE(terminations.empty());
  w->show();
  w->stopButton()->click();
  EXPECT_EQ(progress.stopRequested.load(), 1u);
  EXPECT_FALSE(w->isVisible());
  // The window goes at the first tick after the worker's end.
  operation.markFinished();
  QPointer<ScanWindow> guard(w);
  w->tick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
}  // namespace vartena::diagnostics_ui_test
