// Command 2104 end to end in the main window: VD_Foto answered by the test, WAIT_Foto and the scan
// worker on the memory disk, the result file, command 5103 and the viewer VIEW (pictures, placeholder,
// navigation), RESTORE, SN, EXTRACT and the extraction's message; and the earlier result offered
// again on the next 2104.
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "photo/photo_result_file.h"
#include "photo/ui/photo_viewer.h"
#include "photo/ui/range_dialog.h"
#include "photo/ui/search_dialog.h"
#include "photo_ui/photo_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::photo_ui_test {
namespace {

namespace fs = std::filesystem;

// Runs the photo command through the main window: a search on the fixture's disk, the viewer that
// opens on its result, then restoring or giving the command again. The hooks fillSearch, fillRange
// and answer stand in for the user, so each is set before the action that opens its dialog or
// question. The lists messages and terminations record what was shown and whether the run would
// have ended. searchToViewer is the common first leg, and the result file it leaves behind is what
// the next command offers.
class PhotoFlow : public PhotoUiFixture {
 protected:
  // Searches disk 1 and opens the viewer on what was found.
  photo::ui::PhotoViewer* searchToViewer() {
    runSearch(QStringLiteral("1"));
    // A non-fatal check, because gtest's ASSERT macros return without a value and cannot stand in
    // a function that returns a pointer. Null goes back to the caller, which stops there with its
    // own ASSERT.
    EXPECT_NE(command()->waitWindow(), nullptr) << "WAIT_Foto opens with the worker";
    if (!waitForEnd()) return nullptr;
    return command()->viewer();
  }
};

TEST_F(PhotoFlow, SearchOpensTheViewerOnWhatWasFound) {
  start();
  photo::ui::PhotoViewer* viewer = searchToViewer();
  // Fatal, since everything below uses the viewer. If it did not open, the title of the first
  // message shown tells why.
  ASSERT_NE(viewer, nullptr) << (messages.empty() ? "" : messages.front().title);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(terminations.empty());
  const auto& disk = pictureDisk();
  EXPECT_EQ(command()->scanOutcome().photos, disk.pictures.size());
  auto result = photo::readPhotoResult(resultPath());
  ASSERT_TRUE(result.ok());
  // The sizes must agree before the loop indexes both lists with k. The loop then also fixes the
  // order: records stand in the order of the pictures on the disk.
  ASSERT_EQ(result->records.size(), disk.pictures.size());
  for (std::size_t k = 0; k < disk.pictures.size(); ++k) {
    EXPECT_EQ(result->records[k].lba, disk.pictures[k].lba);
    EXPECT_EQ(result->records[k].sectors, disk.pictures[k].sectors);
  }

  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("VIEW THE FOUND PHOTOS"));
  EXPECT_EQ(viewer->currentNumber(), 1u);
  EXPECT_TRUE(viewer->hasPicture());
  EXPECT_EQ(viewer->modelText(), QStringLiteral("Canon EOS 5D"));
  EXPECT_EQ(viewer->timeText(), QStringLiteral("2012-03-04_05-06-07"));
  // Read as left, top, width and height, this box is centred near x = 177 (24 + 307 / 2), and so
  // is the portrait one below (91 + 172 / 2).
  EXPECT_EQ(viewer->pictureBox(), (photo::PhotoBox{24, 30, 307, 230}));
  const QImage shot = viewer->grab().toImage();
  EXPECT_TRUE(testing::savePictureWhenAsked(shot, QStringLiteral("photo_viewer")));
  // The sky of the drawn photograph, not the placeholder's grey.
  const QColor sky = shot.pixelColor(40, 40);
  // A grey has equal red and blue, so the strict comparison fails on the placeholder, while the
  // exact shade stays free to vary with JPEG loss. The point (40, 40) lies inside the picture box,
  // which starts at (24, 30).
  EXPECT_GT(sky.blue(), sky.red()) << sky.name().toStdString();

  viewer->upButton()->click();
  EXPECT_EQ(viewer->currentNumber(), 1u) << "Up on the first keeps it";
  viewer->downButton()->click();
  EXPECT_EQ(viewer->currentNumber(), 2u);
  EXPECT_EQ(viewer->modelText(), QStringLiteral("NIKON D50"));
  EXPECT_EQ(viewer->pictureBox(), (photo::PhotoBox{91, 30, 172, 230})) << "portrait";
  viewer->endButton()->click();
  EXPECT_EQ(viewer->currentNumber(), disk.pictures.size());
  viewer->downButton()->click();
  EXPECT_EQ(viewer->currentNumber(), disk.pictures.size()) << "Down on the last keeps it";
  // The damaged photograph: the placeholder, no model, no time.
  EXPECT_FALSE(viewer->hasPicture());
  // The photograph shown before this one was the NIKON D50, so an empty model also proves that the
  // old text is cleared and not left standing.
  EXPECT_TRUE(viewer->modelText().isEmpty());
  EXPECT_EQ(viewer->pictureBox(), (photo::PhotoBox{24, 30, 307, 230}));
  // A number out of range is pulled to the nearest end: 0 gives 1, and 99999 gives the count,
  // which is also written back into the field.
  viewer->numberEdit()->setText(QStringLiteral("0"));
  viewer->goToButton()->click();
  EXPECT_EQ(viewer->currentNumber(), 1u);
  viewer->numberEdit()->setText(QStringLiteral("99999"));
  viewer->goToButton()->click();
  EXPECT_EQ(viewer->currentNumber(), disk.pictures.size());
  EXPECT_EQ(viewer->numberEdit()->text(), QString::number(disk.pictures.size()));
  viewer->homeButton()->click();
  EXPECT_EQ(viewer->currentNumber(), 1u);
}

TEST_F(PhotoFlow, LargePhotoIsDecodedScaled) {
  // Index 3 here is photograph 4 in the viewer, which counts from 1.
  const auto& large = pictureDisk().pictures[3];
  // The test depends on this size: 12000 × 12000 pixels at 4 bytes each come to 576,000,000 bytes.
  ASSERT_EQ(large.width, 12000);
  // Decoded whole the picture would need more memory than the JPEG reader allows.
  EXPECT_TRUE(QImage::fromData(large.bytes.data(), static_cast<int>(large.bytes.size()), "JPEG").isNull());
  start();
  photo::ui::PhotoViewer* viewer = searchToViewer();
  ASSERT_NE(viewer, nullptr);
  viewer->numberEdit()->setText(QStringLiteral("4"));
  viewer->goToButton()->click();
  EXPECT_TRUE(viewer->hasPicture());
  // The size of the photograph in the file, not that of the reduced picture that was decoded.
  EXPECT_EQ(viewer->originalSize(), QSize(12000, 12000));
  // A square is not wider than it is high, so it gets the same box as a portrait.
  EXPECT_EQ(viewer->pictureBox(), (photo::PhotoBox{91, 30, 172, 230})) << "square";
  EXPECT_EQ(viewer->modelText(), QStringLiteral("PENTAX 645Z"));
}

TEST_F(PhotoFlow, RestoreExtractsTheRangeAndEndsTheRun) {
  start();
  photo::ui::PhotoViewer* viewer = searchToViewer();
  ASSERT_NE(viewer, nullptr);
  int rangeShown = 0;
  // Set before RESTORE is clicked, because the range dialog is opened and answered within that
  // click: rangeShown is already 1 when click() returns.
  fillRange = [&](photo::ui::RangeDialog& dialog) {
    ++rangeShown;
    dialog.startEdit()->setText(QStringLiteral("2"));
    dialog.amountEdit()->setText(QStringLiteral("100"));
    dialog.rangeButton()->click();
    // With 5 photographs and a start of 2, only 2 to 5 remain, so 100 is cut to 5 - 2 + 1 = 4.
    EXPECT_EQ(dialog.amountEdit()->text(), QString::number(pictureDisk().pictures.size() - 1)) << "cut to the last";
    EXPECT_FALSE(dialog.choice().has_value()) << "the dialog stays after a correction";
    // A start of 2 and an amount of 2 take photographs 2 and 3.
    dialog.amountEdit()->setText(QStringLiteral("2"));
    dialog.rangeButton()->click();
  };
  viewer->restoreButton()->click();
  EXPECT_EQ(rangeShown, 1);
  ASSERT_NE(command()->extractWindow(), nullptr);
  EXPECT_EQ(command()->extractWindow()->windowTitle(), QStringLiteral("EXTRACT FOUND PHOTOGRAPHS"));
  // The search has already ended, so this second wait is for the extraction.
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "THE PROGRAM HAS FINISHED THE WORK");
  EXPECT_EQ(messages[0].text, "Photos were successfully extracted to the specified folder:\n\n" + folder.path());
  EXPECT_EQ(terminations.size(), 1u) << "the run ends after the extraction";
  const fs::path out(folder.path());
  // Both photographs have the same model and time, so only the suffix _000 or _001 keeps the
  // second from taking the first one's name.
  EXPECT_TRUE(fs::is_regular_file(out / "NIKON D50" / "2011-09-05_14-33-20_000.jpg"));
  EXPECT_TRUE(fs::is_regular_file(out / "NIKON D50" / "2011-09-05_14-33-20_001.jpg"));
  // Photograph 1 is the Canon, and the range starts at 2.
  EXPECT_FALSE(fs::exists(out / "Canon EOS 5D"));
}

TEST_F(PhotoFlow, EarlierResultIsOfferedAndViewedWithoutANewSearch) {
  start();
  ASSERT_NE(searchToViewer(), nullptr);
  command()->viewer()->close();
  settle();
  // Taken after the first search, so that an unchanged count later proves no dialog was opened
  // again.
  const int dialogs = searchDialogsShown;
  // Yes goes only to the question about the earlier result. Any other question gets No, so an
  // unexpected one is not agreed to by accident.
  answer = [](const widgets::MessageRequest& r) {
    return r.title == "FOUND THE RESULT OF PREVIOUS SEARCH" ? widgets::MessageAnswer::Yes : widgets::MessageAnswer::No;
  };
  window->dispatchCommand(widgets::cmd::kPhotos);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("Was set physical disk 1: "), std::string::npos) << messages[0].text;
  EXPECT_NE(messages[0].text.find("Found photos       5 "), std::string::npos) << messages[0].text;
  // No worker runs this time, so there is no end to wait for; a few turns of the event loop let
  // queued work finish before the viewer is looked at.
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  EXPECT_EQ(searchDialogsShown, dialogs);
  ASSERT_NE(command()->viewer(), nullptr);
  EXPECT_EQ(command()->viewer()->count(), pictureDisk().pictures.size());
}

TEST_F(PhotoFlow, EarlierResultRefusedIsDeletedAndTheDialogOpens) {
  start();
  ASSERT_NE(searchToViewer(), nullptr);
  command()->viewer()->close();
  settle();
  fillSearch = [](photo::ui::SearchDialog&) {};  // the dialog is not filled: nothing starts
  // The answer hook is left as the fixture set it, which is No, so the offer of the earlier result
  // is refused.
  window->dispatchCommand(widgets::cmd::kPhotos);
  EXPECT_FALSE(fs::exists(resultPath()));
  // One dialog from the first search and one from this command.
  EXPECT_EQ(searchDialogsShown, 2);
}

TEST_F(PhotoFlow, NothingFoundEndsTheRun) {
  start();
  fillSearch = [](photo::ui::SearchDialog& dialog) {
    // The identifier goes in first, because naming a disk fills the start and end fields and would
    // overwrite the values typed below.
    dialog.identifierEdit()->setText(QStringLiteral("1"));
    // Start and end are the same sector, which leaves no room for a photograph.
    dialog.startEdit()->setText(QStringLiteral("1000"));
    dialog.endEdit()->setText(QStringLiteral("1000"));
    dialog.findButton()->click();
  };
  runSearch(QString());
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Fatal situation");
  EXPECT_EQ(terminations.size(), 1u);
  // An empty search leaves no file, so the next command has no earlier result to offer.
  EXPECT_FALSE(fs::exists(resultPath()));
}

TEST_F(PhotoFlow, ViewerInRussian) {
  start(texts::UiLanguage::Russian);
  photo::ui::PhotoViewer* viewer = searchToViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("ПРОСМОТР НАЙДЕННЫХ ФОТОГРАФИЙ"));
  // Down moves to the next photograph and Up to the previous one, hence the Russian words for
  // forward and back.
  EXPECT_EQ(viewer->downButton()->text(), QStringLiteral("Вперед"));
  EXPECT_EQ(viewer->upButton()->text(), QStringLiteral("Назад"));
  EXPECT_EQ(viewer->restoreButton()->text(), QStringLiteral("ВОССТАНОВИТЬ"));
  EXPECT_TRUE(testing::savePictureWhenAsked(viewer->grab().toImage(), QStringLiteral("photo_viewer_ru")));
}

}  // namespace
}  // namespace vartena::photo_ui_test
