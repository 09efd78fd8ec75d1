// WAIT_Foto and EXTRACT over counters set by the test and a clock it drives: the texts of a tick,
// the stop question of the scan and the ends of the run; and the range dialog SN on its own.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "photo/ui/extract_window.h"
#include "photo/ui/range_dialog.h"
#include "photo/ui/wait_foto_window.h"
#include "photo_ui/photo_fixture.h"

namespace vartena::photo_ui_test {
namespace {

// Checks the two progress windows and the range dialog without a worker: the test writes the
// counters itself, fixes the elapsed time and calls fill(), so each figure can be worked out by
// hand. The progress windows read the counters by reference, and those are locals of the test.
// That is why each such test ends with markFinished(), tick() and settle(), which let the window
// see the end of the run while its counters still exist. The range dialog needs no counters and is
// judged by its fields, choice() and result().
class ProgressWindows : public PhotoUiFixture {
 protected:
  // start() comes after the base SetUp and before the test body, since each window here takes the
  // main window as its parent.
  void SetUp() override {
    PhotoUiFixture::SetUp();
    start();
  }
};

TEST_F(ProgressWindows, WaitFotoShowsAddressSpeedTimeAndTheLastPhoto) {
  operations::PhotoScanCounters counters;
  counters.reset();
  // The region 0 to 3,000,000; 1,000,000 sectors done in 2 seconds.
  auto* wait = new photo::ui::WaitFotoWindow(window.get(), counters, 0, 3'000'000, texts::UiLanguage::English);
  qint64 now = 2000;
  // The clock holds a reference to now, so changing the variable later moves the window's time
  // without any waiting.
  wait->setElapsedClock([&now] { return now; });
  EXPECT_EQ(wait->windowTitle(), QStringLiteral("SEARCH PHOTOS ON YOUR DISK       "));
  EXPECT_EQ(wait->periodMs(), 2000);
  EXPECT_EQ(wait->stopButton()->text(), QStringLiteral("SOTOP"));
  // The position gives the disk address and done gives the amount read. They are equal here only
  // because the region starts at sector 0.
  counters.scan.position = 1'000'000;
  counters.scan.done = 1'000'000;
  counters.scan.photos = 7;
  photo::PhotoInfo info;
  info.setModel("NIKON D50");
  info.setTime("2011-09-05_14-33-20");
  // The model and time are handed over together as one record, unlike the numbers, which are set
  // one by one.
  counters.scan.publish(info);
  wait->fill();
  // 1,000,000 = (62 × 255 + 63) × 63 + 1: cylinder 62, head 63, sector 2.
  EXPECT_EQ(wait->cylinderText(), QStringLiteral("62"));
  EXPECT_EQ(wait->headText(), QStringLiteral("63"));
  EXPECT_EQ(wait->sectorText(), QStringLiteral("2"));
  EXPECT_EQ(wait->lbaText(), QStringLiteral("1000000"));
  EXPECT_EQ(wait->readText(), QStringLiteral("1000000"));
  EXPECT_EQ(wait->leftText(), QStringLiteral("2000000"));
  EXPECT_EQ(wait->speedText(), QStringLiteral("256000"));  // 500 sectors a millisecond × 512
  EXPECT_EQ(wait->timeText(), QStringLiteral("       04"));  // 2,000,000 sectors at 500 a millisecond
  // 1,000,000 × 100 / 3,000,000 = 33.3, shown as 33.
  EXPECT_EQ(wait->barValue(), 33);
  EXPECT_EQ(wait->modelText(), QStringLiteral("NIKON D50"));
  EXPECT_EQ(wait->dateText(), QStringLiteral("2011-09-05_14-33-20"));
  EXPECT_EQ(wait->foundText(), QStringLiteral("7"));

  // Slower than a sector a millisecond: only the address and "Read" change.
  counters.scan.position = 1'000'100;
  counters.scan.done = 1'000'100;
  // 1,000,100 sectors in 5,000,000 milliseconds is about 0.2 a millisecond, which is 0 as a whole
  // number. The time left is found by dividing by that speed, so no new estimate can be made.
  now = 5'000'000;
  wait->fill();
  EXPECT_EQ(wait->readText(), QStringLiteral("1000100"));
  // The remainder is really 1,999,900 now; the field keeps its value from the previous fill.
  EXPECT_EQ(wait->leftText(), QStringLiteral("2000000"));
  wait->show();
  EXPECT_EQ(testing::cutTexts(*wait), std::vector<std::string>{});
  EXPECT_TRUE(testing::savePictureWhenAsked(wait->grab().toImage(), QStringLiteral("photo_wait")));
  // Ends the run before counters and now go out of scope, as the window and its clock refer to
  // both.
  counters.operation.markFinished();
  wait->tick();
  settle();
}

TEST_F(ProgressWindows, WaitFotoOfAnEmptyRegionShowsNoProgress) {
  operations::PhotoScanCounters counters;
  counters.reset();
  // The region starts at sector 1000 and has a length of 0, so the share done has nothing to be
  // divided by and the bar has to stay at 0.
  auto* wait = new photo::ui::WaitFotoWindow(window.get(), counters, 1000, 0, texts::UiLanguage::English);
  wait->setElapsedClock([] { return 10; });
  counters.scan.position = 1000;
  wait->fill();
  EXPECT_EQ(wait->barValue(), 0);
  counters.operation.markFinished();
  wait->tick();
  settle();
}

TEST_F(ProgressWindows, WaitFotoStopAsksThenStopsOrEndsTheRun) {
  operations::PhotoScanCounters counters;
  counters.reset();
  auto* wait = new photo::ui::WaitFotoWindow(window.get(), counters, 0, 100, texts::UiLanguage::English);
  // The fixture answers No unless told otherwise, so this first click takes the branch that ends
  // the run and leaves stopRequested unset.
  wait->stopButton()->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Disk scanning is stopped.");
  EXPECT_EQ(terminations.size(), 1u) << "No ends the run";
  EXPECT_FALSE(counters.scan.stopRequested.load());
  // From here the question is answered Yes: the scan is asked to stop, and the count of
  // terminations stays at 1.
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  wait->stopButton()->click();
  EXPECT_TRUE(counters.scan.stopRequested.load()) << "Yes ends the scan, keeping what it found";
  EXPECT_EQ(terminations.size(), 1u);
  wait->show();
  wait->close();
  // One termination came from the No above and one from closing the window.
  EXPECT_EQ(terminations.size(), 2u) << "the close box ends the run";
  counters.operation.markFinished();
  wait->tick();
  settle();
}

TEST_F(ProgressWindows, ExtractShowsNothingBeforeTheFirstPhotoThenTheCountsAndTime) {
  operations::PhotoExtractionCounters counters;
  counters.reset();
  auto* extract = new photo::ui::ExtractWindow(window.get(), counters, texts::UiLanguage::Russian);
  // The time stands still at 10 seconds, so only the counters change between the two fills.
  extract->setElapsedClock([] { return 10'000; });
  EXPECT_EQ(extract->windowTitle(), QStringLiteral("ИЗВЛЕЧЕНИЕ НАЙДЕННЫХ ФОТОГРАФИЙ"));
  EXPECT_EQ(extract->stopButton()->text(), QStringLiteral("Остановить немедленно"));
  // The total is known, but with done at 0 there is no time per photograph to work out, and the
  // fields stay blank.
  counters.extraction.toExtract = 20;
  extract->fill();
  EXPECT_TRUE(extract->toExtractText().isEmpty());
  counters.extraction.done = 5;
  extract->fill();
  EXPECT_EQ(extract->toExtractText(), QStringLiteral("20"));
  EXPECT_EQ(extract->extractedText(), QStringLiteral("5"));
  // 5 of 20 is 25 percent.
  EXPECT_EQ(extract->barValue(), 25);
  // 2 seconds a photograph, 15 to go.
  EXPECT_EQ(extract->timeText(), QStringLiteral("       30"));
  extract->show();
  EXPECT_EQ(testing::cutTexts(*extract), std::vector<std::string>{});
  EXPECT_TRUE(testing::savePictureWhenAsked(extract->grab().toImage(), QStringLiteral("photo_extract_ru")));
  extract->stopButton()->click();
  EXPECT_EQ(terminations.size(), 1u) << "stop ends the run at once";
  // Unlike the stop button of the scan, this one asks nothing first.
  EXPECT_TRUE(messages.empty());
  counters.operation.markFinished();
  extract->tick();
  settle();
}

TEST_F(ProgressWindows, RangeDialogChecksStartAndAmount) {
  photo::ui::RangeDialog dialog(window.get(), 20, texts::UiLanguage::English);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RANGE of RECOVERABLE IMAGES"));
  EXPECT_EQ(dialog.startEdit()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.amountEdit()->text(), QStringLiteral("20"));
  EXPECT_TRUE(dialog.subfoldersBox()->isChecked());
  dialog.startEdit()->setText(QStringLiteral("5"));
  dialog.amountEdit()->setText(QStringLiteral("100"));
  dialog.rangeButton()->click();
  // From 5 to the last, 20, there are 20 - 5 + 1 = 16 photographs.
  EXPECT_EQ(dialog.amountEdit()->text(), QStringLiteral("16"));
  EXPECT_FALSE(dialog.choice().has_value());
  dialog.startEdit()->setText(QStringLiteral("0"));
  dialog.rangeButton()->click();
  // A start of 0 resets both fields to the full range: the amount goes back to 20, although the 16
  // left from the correction would have fitted a start of 1.
  EXPECT_EQ(dialog.startEdit()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.amountEdit()->text(), QStringLiteral("20"));
  // The largest amount that fits a start of 5, since 5 + 16 - 1 = 20, so it is accepted without a
  // correction.
  dialog.startEdit()->setText(QStringLiteral("5"));
  dialog.amountEdit()->setText(QStringLiteral("16"));
  dialog.subfoldersBox()->setChecked(false);
  dialog.rangeButton()->click();
  ASSERT_TRUE(dialog.choice().has_value());
  EXPECT_EQ(dialog.choice()->range.first, 5u);
  EXPECT_EQ(dialog.choice()->range.amount, 16u);
  EXPECT_FALSE(dialog.choice()->subfolders);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ProgressWindows, RangeDialogCancelExtractsNothing) {
  photo::ui::RangeDialog dialog(window.get(), 3, texts::UiLanguage::Russian);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ДИАПАЗОН ИЗВЛЕКАЕМЫХ ИЗИОБРАЖЕНИЙ"));
  dialog.cancelButton()->click();
  // After a cancel there is no choice to read, so a caller has to test for one before using the
  // range.
  EXPECT_FALSE(dialog.choice().has_value());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vartena::photo_ui_test
