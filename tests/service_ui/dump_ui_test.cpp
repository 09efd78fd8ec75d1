// WDPF, IND_WRIT and the command 2106: the range corrected at each APPLY, the folder and name from
// the file dialog, the replace question, the copy under IND_WRIT with the dialog beneath, and the
// choices remembered for the next opening.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "disk/disk_catalogue.h"
#include "service/ui/disk_rows.h"
#include "service/ui/dump_command.h"
#include "service/ui/ind_writ_window.h"
#include "service/ui/wdpf_dialog.h"
#include "service_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::service_ui_test {
namespace {

using service::ui::WdpfDialog;

// Each test starts from the same two memory disks, and the copy kept here of the second one's
// contents is the reference that a written file is compared with. The disks are added before a
// test body calls start().
class DumpUiTest : public ServiceUiTest {
 protected:
  void SetUp() override {
    ServiceUiTest::SetUp();
    // 2000 sectors are LBA 0 to 1999, so 1999 is the limit that every corrected range below runs
    // into. The contents are patterned rather than zero, so a copy taken from the wrong sector
    // would show.
    bytes = seededBytes(2000 * 512, 13);
    memory->add(0, std::vector<std::uint8_t>(64 * 512, 0));  // the run needs a disk 0
    memory->add(1, bytes);
  }
  // A file that can't be opened comes back as an empty vector, just like an empty file, so callers
  // check the size before they compare contents. The braces in the last return pick the
  // iterator-range constructor, which turns each char into an unsigned byte.
  std::vector<std::uint8_t> fileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return {all.begin(), all.end()};
  }
  std::vector<std::uint8_t> bytes;
};

TEST_F(DumpUiTest, TheRangeIsCorrectedAtEachApply) {
  start();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  // Every slot gets a record, including the ones with no disk behind them. The dialog needs those
  // too, to disable their rows.
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
  // The state and the folder string are declared before the dialog, so they are destroyed after
  // it.
  service::ui::DumpDialogState state;
  std::string folderPath = app.programFolder;
  WdpfDialog d(records, state, folderPath, 0, texts::UiLanguage::English, {}, window.get());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecting source disk and the name of the file to write"));
  EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Work"));
  EXPECT_EQ(d.folderLabel()->text(), QString::fromStdString(app.programFolder));
  EXPECT_EQ(d.recordButton()->text(), QStringLiteral("RECORD"));
  EXPECT_FALSE(d.rows()->button(0, 2)->isEnabled()) << "no disk 3";
  d.rows()->button(0, 1)->click();
  EXPECT_EQ(d.lastLba(), 1999u);
  // One row types the three fields, presses one APPLY button and lists what all three fields must
  // then hold. An empty string leaves a field blank.
  struct Case {
    QPushButton* apply;
    const char* start;
    const char* end;
    const char* count;
    const char* wantStart;
    const char* wantEnd;
    const char* wantCount;
  };
  // The last sector is start + count - 1, cut to 1999: 100 with a count of 5000 would end at 5099,
  // so the end becomes 1999 and the count 1999 - 100 + 1 = 1900. A count of 0 is raised to 1, and
  // an end below the start is raised to the start. The corrected end is padded on the left to 11
  // characters, while start and count are not padded.
  const Case cases[] = {
      {d.countApply(), "100", "", "0", "100", "        100", "1"},
      {d.countApply(), "100", "", "5000", "100", "       1999", "1900"},
      {d.endApply(), "100", "50", "", "100", "        100", "1"},
      {d.endApply(), "100", "99999", "", "100", "       1999", "1900"},
      {d.startApply(), "5000", "", "7", "1999", "       1999", "1"},  // the end mode still stands
      {d.countApply(), "10", "", "129", "10", "        138", "129"},
  };
  // All rows run on the same dialog, so their order matters: the fifth depends on the end APPLY
  // pressed in the row before it.
  for (const Case& c : cases) {
    d.startEdit()->setText(QString::fromLatin1(c.start));
    d.endEdit()->setText(QString::fromLatin1(c.end));
    d.countEdit()->setText(QString::fromLatin1(c.count));
    c.apply->click();
    EXPECT_EQ(d.startEdit()->text(), QString::fromLatin1(c.wantStart)) << c.start << " " << c.end << " " << c.count;
    EXPECT_EQ(d.endEdit()->text(), QString::fromLatin1(c.wantEnd)) << c.start << " " << c.end << " " << c.count;
    EXPECT_EQ(d.countEdit()->text(), QString::fromLatin1(c.wantCount)) << c.start << " " << c.end << " " << c.count;
  }
}

TEST_F(DumpUiTest, RecordWritesTheFileUnderIndWritAndTheDialogRemembersItsChoices) {
  start();
  const std::string chosenFolder = folder->path().toStdString() + "/out";
  // The replaced file dialog only returns a path and creates nothing, so the folder has to exist
  // before RECORD writes into it.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosenFolder)));
  int fileDialogs = 0;
  service::ui::ServiceEnvironment env;
  // The lambda below holds its own copies of these strings, so it doesn't reach back into the
  // fixture when a command calls it.
  const std::string sys = sysfs->sysRoot(), mounts = sysfs->mountInfo();
  // The program folder is read from the state passed in at each call, so a folder chosen in the
  // dialog is seen by later calls.
  env.machine = [sys, mounts](const app::AppState& a) {
    service::MachineView m;
    m.sysRoot = sys;
    m.mountInfo = mounts;
    m.rootPath = "/proc";
    m.programFolder = a.programFolder;
    return m;
  };
  env.sleep = [](int) {};
  // The dialog is handed to the test's callback instead of being run modally. The callback is
  // looked up at call time, so a test can replace it between two commands without registering them
  // again.
  env.runDialog = [this](QDialog& dialog) {
    if (onDialog) onDialog(dialog);
  };
  env.chooseFile = [&](QWidget*, const QString& title, const QString& start, const QString& filters) {
    ++fileDialogs;
    EXPECT_EQ(title, QStringLiteral("Specify the file where to write the data from the disk."));
    EXPECT_EQ(start.toStdString(), app.programFolder);
    EXPECT_TRUE(filters.startsWith(QStringLiteral("JPG files (*.jpg)")));
    return QString::fromStdString(chosenFolder + "/range.bin");
  };
  service::ui::registerServiceCommands(*window, env);
  // The viewer position must be set before the command is dispatched, because the dialog takes its
  // start sector from it.
  app.viewer.position.lba = 1234;
  service::ui::IndWritWindow* seen = nullptr;
  // This runs inside dispatchCommand, so the whole copy is started and awaited while the dialog
  // still exists. The cast to a reference throws if the command opens another kind of dialog.
  onDialog = [&](QDialog& dialog) {
    auto& d = dynamic_cast<WdpfDialog&>(dialog);
    EXPECT_EQ(d.startEdit()->text(), QStringLiteral("1234")) << "the start is the viewer's sector";
    d.rows()->button(0, 1)->click();
    d.folderButton()->click();
    EXPECT_EQ(d.folderLabel()->text().toStdString(), chosenFolder);
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("range.bin"));
    // Start 7 and count 300 cover LBA 7 to 306, which makes a file of 300 * 512 = 153600 bytes.
    d.startEdit()->setText(QStringLiteral("7"));
    d.countEdit()->setText(QStringLiteral("300"));
    d.countApply()->click();
    d.recordButton()->click();
    auto* command = service::ui::dumpCommandOf(*window);
    // The window is fetched straight after the click, while the copy is still under way and before
    // the waits let it finish.
    seen = command->window();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->parentWidget(), &d) << "the dialog owns IND_WRIT";
    EXPECT_EQ(seen->periodMs(), 2000);
    ASSERT_TRUE(waitFor([&] { return !command->busy(); }));
    ASSERT_TRUE(waitFor([&] { return d.result() == QDialog::Accepted; }));
  };
  window->dispatchCommand(widgets::cmd::kSectorsToFile);
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_EQ(app.programFolder, chosenFolder) << "later files go to the chosen folder";
  const auto written = fileBytes(chosenFolder + "/range.bin");
  ASSERT_EQ(written.size(), 300u * 512);
  // The size was asserted just above, so this comparison can neither pass on an empty file nor
  // read past the end of the reference bytes.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin() + 7 * 512));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "Sector of hard disk is written to the file");
  EXPECT_EQ(messages.back().text, "The specified area of the hard disk is written to the file:\r\n\r\nrange.bin");

  // The next opening: the same disk, the last count and name; No to the replace question keeps
  // the file and the dialog.
  messages.clear();
  // Only a question with Yes and No is refused. Any other message gets Ok.
  answer = [](const widgets::MessageRequest& r) { return r.yesNo ? widgets::MessageAnswer::No : widgets::MessageAnswer::Ok; };
  onDialog = [&](QDialog& dialog) {
    auto& d = dynamic_cast<WdpfDialog&>(dialog);
    EXPECT_TRUE(d.rows()->button(0, 1)->isChecked());
    EXPECT_EQ(d.countEdit()->text(), QStringLiteral("300"));
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("range.bin"));
    d.countEdit()->setText(QStringLiteral("1"));
    d.countApply()->click();
    d.recordButton()->click();
    EXPECT_EQ(d.result(), 0) << "still open";
  };
  window->dispatchCommand(widgets::cmd::kSectorsToFile);
  // One message means that the replace question was asked and no completion message followed it.
  // The file keeps its 300 sectors although only 1 was requested.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "A file with this name already sit");
  EXPECT_EQ(fileBytes(chosenFolder + "/range.bin").size(), 300u * 512);
  EXPECT_TRUE(terminations.empty());
}

TEST_F(DumpUiTest, IndWritShowsSpeedCountsAndTheRemainingTime) {
  start();
  service::CopyProgress progress;
  progress.operation.total = 1'000'000;
  // The window shows changes made to progress after it was built, so it is deleted at the end of
  // the test, before progress goes out of scope.
  auto* w = new service::ui::IndWritWindow(window.get(), progress, texts::UiLanguage::English);
  // A fixed clock makes the rate depend on the counts alone and not on how fast the test runs.
  w->setElapsedClock([] { return qint64{1000}; });
  w->fill();
  EXPECT_TRUE(w->readText().isEmpty()) << "nothing while the rate is 0";
  progress.operation.done = 200'000;
  w->fill();
  // 200 sectors per ms: 102400 bytes per ms; 800,000 / 200 / 1000 = 4 s.
  EXPECT_EQ(w->speedKbText(), QStringLiteral("102400"));
  EXPECT_EQ(w->readText(), QStringLiteral("200000"));
  EXPECT_EQ(w->leftText(), QStringLiteral("800000"));
  // 200,000 of 1,000,000 sectors is 20 percent.
  EXPECT_EQ(w->barValue(), 20);
  EXPECT_EQ(w->captionText(), QStringLiteral("WAIT until end of the left       04"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Record physical sector of the disk to a file"));
  EXPECT_EQ(w->stopButton()->text(), QStringLiteral("Stop"));
  delete w;
}

}  // namespace
}  // namespace vartena::service_ui_test
