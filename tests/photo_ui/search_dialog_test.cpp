// VD_Foto on its own: what each identifier does, FIND's corrections, the two questions, the template
// taken from a sample photo, the folder button; and pictures of the dialog in both languages.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "photo/search_form.h"
#include "photo/ui/search_dialog.h"
#include "photo_ui/photo_fixture.h"
#include "sample/exif_photo.h"

namespace vartena::photo_ui_test {
namespace {

// Tries the search dialog directly, without the command that normally opens it. Setting the
// identifier makes the dialog check the disk at once and either fill the region fields or empty
// them with a message. FIND then corrects wrong values and stays open, or accepts and leaves a
// request to be read. Messages are answered by the fixture's answer hook, No by default, and files
// and folders come from choosers set by the test, so no system dialog opens.
class SearchDialogTest : public PhotoUiFixture {
 protected:
  void SetUp() override {
    PhotoUiFixture::SetUp();
    start();
    // Built after start(), because the dialog is given the main window.
    dialog = std::make_unique<photo::ui::SearchDialog>(app, window.get());
  }
  void TearDown() override {
    // The dialog goes before the fixture's window and app, which it was built on. A Qt parent
    // deletes its children, so a dialog still held here could otherwise be destroyed twice.
    dialog.reset();
    PhotoUiFixture::TearDown();
  }
  // Calling back() on an empty vector is undefined, so no message reads as an empty title.
  std::string lastTitle() const { return messages.empty() ? std::string() : messages.back().title; }
  std::unique_ptr<photo::ui::SearchDialog> dialog;
};

TEST_F(SearchDialogTest, PhysicalDiskFillsTheRegionAndLimits) {
  // FIND stays disabled until a disk has been named.
  EXPECT_FALSE(dialog->findButton()->isEnabled());
  dialog->identifierEdit()->setText(QStringLiteral("1"));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dialog->findButton()->isEnabled());
  EXPECT_EQ(dialog->startEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->endEdit()->text(), QStringLiteral("16384"));
  // The limits are counted in sectors: at 512 bytes, 100 sectors are 51,200 bytes and 102400 are
  // 50 MiB.
  EXPECT_EQ(dialog->minEdit()->text(), QStringLiteral("100"));
  EXPECT_EQ(dialog->maxEdit()->text(), QStringLiteral("102400"));
  EXPECT_EQ(dialog->folderLabel()->text().toStdString(), folder.path());
}

TEST_F(SearchDialogTest, IdentifiersThatNameNoDisk) {
  struct Case {
    const char* typed;
    const char* title;
  };
  // One digit asks for a physical disk, counted from 1, and one letter in either case for a
  // logical drive. Two characters together are refused as a conflict.
  const Case cases[] = {
      {"0", "THE PHYSICAL DISK,NO!"},  // there is no disk -1
      {"3", "THE PHYSICAL DISK,NO!"},
      {"9", "THE PHYSICAL DISK,NO!"},
      {"a", "THIS LOGICAL DRIVE IS NOT!"},
      {"B", "THIS LOGICAL DRIVE IS NOT!"},
      {"Q", "THIS LOGICAL DRIVE IS NOT!"},
      {"12", "CONFLICT SETTINGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The dialog is shared by all the cases, so the list is emptied to keep a title from the
    // previous case from passing for this one.
    messages.clear();
    dialog->identifierEdit()->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(lastTitle(), c.title);
    EXPECT_FALSE(dialog->findButton()->isEnabled());
    // Emptying the field changes its text again, and that change must not add a message of its
    // own, or the title checked above would be a different one.
    EXPECT_TRUE(dialog->identifierEdit()->text().isEmpty()) << "the fields are emptied";
    EXPECT_TRUE(dialog->endEdit()->text().isEmpty());
  }
}

TEST_F(SearchDialogTest, FindCorrectsAndStaysThenAccepts) {
  dialog->identifierEdit()->setText(QStringLiteral("1"));
  // Two wrong values at once: the end lies past the disk and the minimum is below 5. One click on
  // FIND corrects both.
  dialog->endEdit()->setText(QStringLiteral("99999"));
  dialog->minEdit()->setText(QStringLiteral("3"));
  dialog->findButton()->click();
  EXPECT_EQ(lastTitle(), "CORRECTED ERROR IN SEARCH SETTINGS ");
  EXPECT_EQ(dialog->endEdit()->text(), QStringLiteral("16384"));
  EXPECT_EQ(dialog->minEdit()->text(), QStringLiteral("5"));
  // A correction never counts as consent: the user sees the new values and has to press FIND
  // again.
  EXPECT_FALSE(dialog->request().has_value());
  dialog->findButton()->click();
  ASSERT_TRUE(dialog->request().has_value());
  // The user types 1 for the first disk, while the request counts from 0.
  EXPECT_EQ(dialog->request()->disk, 0);
  EXPECT_EQ(dialog->request()->settings.endLba, 16384u);
  EXPECT_EQ(dialog->request()->settings.minSectors, 5u);
  EXPECT_EQ(dialog->request()->folder, folder.path());
}

TEST_F(SearchDialogTest, DateFilterAsksAndFillsTheWidestRangeUpToThisYear) {
  // click() acts as the user does and emits clicked, which setChecked() would not.
  dialog->dateBox()->click();
  EXPECT_EQ(lastTitle(), "Be careful, possible error!");
  EXPECT_FALSE(dialog->dateBox()->isChecked()) << "No turns it off";
  EXPECT_TRUE(dialog->dateEdit(0)->text().isEmpty());
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  dialog->dateBox()->click();
  EXPECT_TRUE(dialog->dateBox()->isChecked());
  EXPECT_TRUE(dialog->searchSettings().dateFilter);
  // Read from the same function as the dialog's limit and not written as a number, so the test
  // does not expire with the year.
  const QString year = QString::number(photo::currentYear());
  const QString expected[] = {QStringLiteral("1980"), QStringLiteral("1"), QStringLiteral("1"), year,
                              QStringLiteral("12"), QStringLiteral("31")};
  // Fields 0 to 2 are the year, month and day of the start, and 3 to 5 those of the end.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(dialog->dateEdit(k)->text(), expected[k]) << k;
  // The filled range passes FIND without a correction.
  dialog->identifierEdit()->setText(QStringLiteral("1"));
  // The two date questions are still in the list and would hide whether FIND adds a message.
  messages.clear();
  dialog->findButton()->click();
  EXPECT_TRUE(messages.empty()) << lastTitle();
  ASSERT_TRUE(dialog->request().has_value());
  EXPECT_EQ(dialog->request()->settings.search.to.year, photo::currentYear());
}

TEST_F(SearchDialogTest, AllJpegAsksFirst) {
  dialog->allJpegBox()->click();
  EXPECT_EQ(lastTitle(), "Be carefu,  possible error!");
  // The default No takes the tick off again, so the wide search is not switched on without a clear
  // Yes.
  EXPECT_FALSE(dialog->allJpegBox()->isChecked());
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  dialog->allJpegBox()->click();
  EXPECT_TRUE(dialog->allJpegBox()->isChecked());
  EXPECT_TRUE(dialog->searchSettings().allJpeg);
}

TEST_F(SearchDialogTest, TemplateTakesTheModelOfASamplePhoto) {
  sample::ExifPhotoParams withModel;
  withModel.model = "NIKON D50";
  // EXIF writes dates with colons between year, month and day.
  withModel.dateTime = "2011:09:05 14:33:20";
  const std::string sample = folder.write("sample.jpg", sample::makeExifPhoto(withModel));
  sample::ExifPhotoParams withoutModel;
  withoutModel.dateTime = "2011:09:05 14:33:20";
  const std::string anonymous = folder.write("anonymous.jpg", sample::makeExifPhoto(withoutModel));
  // The chooser below captures this variable by reference, so assigning another path changes what
  // the next click on the button picks.
  QString offered = QString::fromStdString(sample);
  dialog->setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return offered; });

  dialog->templateButton()->click();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dialog->modelEdit()->text(), QStringLiteral("NIKON D50"));
  EXPECT_TRUE(dialog->searchSettings().modelFilter);
  EXPECT_EQ(dialog->searchSettings().templateText(), "NIKON D50");

  offered = QString::fromStdString(anonymous);
  // Needed for the next sample: a photo without a model raises a question, and Yes to it turns on
  // the search for all JPEG files.
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  dialog->templateButton()->click();
  EXPECT_EQ(lastTitle(), "IN THE TEMPLATE NO NAIMENOVANIYA CAMERA MODEL");
  // The model from the first sample must not survive, or the search would still filter by NIKON
  // D50.
  EXPECT_TRUE(dialog->modelEdit()->text().isEmpty());
  EXPECT_FALSE(dialog->searchSettings().modelFilter);
  EXPECT_TRUE(dialog->allJpegBox()->isChecked()) << "Yes switches the all-JPEG search on";

  // This file is never written, so the path leads nowhere.
  offered = QString::fromStdString(folder.file("missing.jpg"));
  dialog->templateButton()->click();
  EXPECT_EQ(lastTitle(), "SAMPLE FILE NOT FOUND");
}

TEST_F(SearchDialogTest, FolderButtonFallsBackToTheProgramFolder) {
  dialog->identifierEdit()->setText(QStringLiteral("1"));
  const std::string other = folder.file("analysis");
  // The folder has to exist before it is offered, as file() only gave its path here.
  QDir().mkpath(QString::fromStdString(other));
  QString offered = QString::fromStdString(other);
  dialog->setFolderChooser([&](QWidget*, const QString&, const QString&) { return offered; });
  dialog->folderButton()->click();
  EXPECT_EQ(dialog->folder(), other);
  // Choosing a folder drops the disk already named: the identifier is emptied, and with it FIND is
  // disabled.
  EXPECT_FALSE(dialog->findButton()->isEnabled()) << "the disk must be named again";
  EXPECT_TRUE(dialog->identifierEdit()->text().isEmpty());
  offered.clear();  // cancelled
  dialog->folderButton()->click();
  EXPECT_EQ(lastTitle(), "Recording folder analytical file is incorrectly specified.");
  // The folder chosen before is not kept: a cancel goes back to the starting one.
  EXPECT_EQ(dialog->folder(), folder.path());
}

TEST_F(SearchDialogTest, CloseBoxEndsTheRun) {
  dialog->show();
  dialog->close();
  // Closing the window without a search is not just a cancelled dialog; it ends the run, recorded
  // once.
  EXPECT_EQ(terminations.size(), 1u);
}

TEST_F(SearchDialogTest, PicturesInBothLanguages) {
  dialog->identifierEdit()->setText(QStringLiteral("1"));
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::Yes; };
  // With Yes as the answer, all six date fields are filled, so the check for cut texts and the
  // picture cover them too.
  dialog->dateBox()->click();
  sample::ExifPhotoParams params;
  params.model = "NIKON D810";
  const QString sample = QString::fromStdString(folder.write("sample.jpg", sample::makeExifPhoto(params)));
  dialog->setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return sample; });
  dialog->templateButton()->click();
  dialog->show();
  EXPECT_EQ(testing::cutTexts(*dialog), std::vector<std::string>{});
  EXPECT_TRUE(testing::savePictureWhenAsked(dialog->grab().toImage(), QStringLiteral("photo_search")));
  // Changed between the two dialogs: the one built next takes its texts from the new language.
  app.language = texts::UiLanguage::Russian;
  photo::ui::SearchDialog russian(app, window.get());
  russian.show();
  EXPECT_EQ(russian.windowTitle(), QStringLiteral("ВЫБОР ФИЗИЧЕСКОГО ИЛИ ЛОГИЧЕКСКОГО ДИСКА ДЛЯ ПОИСКА ФОТОГРАФИЙ"));
  EXPECT_EQ(russian.findButton()->text(), QStringLiteral("ПОИСК"));
  EXPECT_EQ(testing::cutTexts(russian), std::vector<std::string>{});
  EXPECT_TRUE(testing::savePictureWhenAsked(russian.grab().toImage(), QStringLiteral("photo_search_ru")));
}

}  // namespace
}  // namespace vartena::photo_ui_test
