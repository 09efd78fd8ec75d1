// The disk care commands through the main window, offscreen, on memory disks: HD_OFF in both
// roles and the disk table's hidden state; the searches from their dialogs to the end message,
// their corrections and STOP; VLD's letters and the cleaning's stages with their questions; and
// pictures of every dialog and window in both languages.
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <fstream>

#include "disk/disk_catalogue.h"
#include "sample/fat32_builder.h"
#include "service/disk_hiding.h"
#include "service/ui/clean_command.h"
#include "service/ui/clean_ld_window.h"
#include "service/ui/disk_rows.h"
#include "service/ui/fnd_writ_window.h"
#include "service/ui/hd_off_dialog.h"
#include "service/ui/maintenance_commands.h"
#include "service/ui/search_command.h"
#include "service/ui/search_dialog.h"
#include "service/ui/vld_dialog.h"
#include "service_fixture.h"
#include "widgets/command_ids.h"
#include "widgets/wait_windows.h"

namespace vartena::service_ui_test {
namespace {

using service::ui::HdOffDialog;
using service::ui::SearchDialog;
using service::ui::VldDialog;

// Images are built in memory as flat byte vectors, so sector n starts at byte n * kSector.
constexpr std::size_t kSector = 512;

// A disk with one partition at LBA 2048 and the 55 AA of a partition table.
std::vector<std::uint8_t> partitionedDisk(std::size_t sectors) {
  std::vector<std::uint8_t> bytes(sectors * kSector, 0);
  // The signature fills the last two bytes of sector 0. HD_OFF does not offer a disk that lacks
  // it, for hiding or for restoring.
  bytes[510] = 0x55;
  bytes[511] = 0xAA;
  // Type 0x83 stands at offset 4, and the start and the length follow as little-endian 32-bit
  // values: 00 08 00 00 is 2048 and 00 04 00 00 is 1024 sectors. The partition therefore ends at
  // LBA 3071, and callers must ask for at least 3072 sectors to hold it.
  const std::uint8_t entry[16] = {0, 0, 0, 0, 0x83, 0, 0, 0, 0x00, 0x08, 0, 0, 0x00, 0x04, 0, 0};
  // Byte 446 is the first of the four partition entries, and the other three stay zero.
  std::copy(std::begin(entry), std::end(entry), bytes.begin() + 446);
  return bytes;
}

// Commands run here through the real main window, while the surroundings that would need a person
// or a real machine are replaced: dialogs go to onDialog, the file dialog returns sampleFile, and
// messages are collected by the base fixture. A test adds its disks, calls startWithCommands(),
// sets onDialog and then dispatches a command.
class MaintenanceUi : public ServiceUiTest {
 protected:
  // The main window with the disk care commands over the test's surroundings.
  void startWithCommands(texts::UiLanguage lang = texts::UiLanguage::English) {
    // The main window has to exist first, since the commands are registered on it at the end.
    start(lang);
    service::ui::ServiceEnvironment env;
    const std::string sys = sysfs->sysRoot();
    const std::string mounts = sysfs->mountInfo();
    env.machine = [sys, mounts](const app::AppState& a) {
      service::MachineView m;
      m.sysRoot = sys;
      m.mountInfo = mounts;
      m.rootPath = "/proc";
      m.programFolder = a.programFolder;
      return m;
    };
    env.sleep = [](int) {};
    // No modal loop is run. The callback plays the user, and it is looked up at each call, so
    // tests can change it between commands.
    env.runDialog = [this](QDialog& dialog) {
      if (onDialog) onDialog(dialog);
    };
    // The member is read when the command asks for a file, so a test may set or clear it after the
    // commands are registered.
    env.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return sampleFile; };
    service::ui::registerMaintenanceCommands(*window, env);
  }
  void command(int id) { window->dispatchCommand(id); }
  // The titles keep the order in which the messages came, so one comparison checks both their
  // number and their sequence.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.title);
    return out;
  }
  // The path the replaced file dialog returns. Left empty, it acts as a cancelled dialog.
  QString sampleFile;
};

TEST_F(MaintenanceUi, HidingAndRestoringFromHdOffChangeTheDiskTable) {
  const auto original = partitionedDisk(8192);
  // The returned handle gives access to the live disk contents, so the test can see what the
  // commands wrote.
  auto disk0 = memory->add(0, original);
  memory->add(1, std::vector<std::uint8_t>(8192 * kSector, 0));  // no 55 AA: offered in neither role
  startWithCommands();
  std::vector<bool> offered;
  // The same callback serves both roles and all three commands, so the list is cleared on each
  // run. The enabled rows are noted before the click, and the click is made only if disk 0 is
  // offered. Otherwise OK is pressed with nothing chosen.
  onDialog = [&](QDialog& d) {
    auto& hd = dynamic_cast<HdOffDialog&>(d);
    offered.clear();
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) offered.push_back(hd.rows()->button(0, n)->isEnabled());
    if (offered[0]) hd.rows()->button(0, 0)->click();
    hd.okButton()->click();
  };
  command(widgets::cmd::kHideDisk);
  EXPECT_EQ(offered, (std::vector<bool>{true, false, false, false, false, false, false, false}));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "THE DISK IS HIDDEN FROM THE SYSTEM");
  // Hiding overwrites the start of sector 0 with this text, which is why the original bytes are
  // kept for the comparison after restoring.
  EXPECT_EQ(std::string(disk0->bytes.begin(), disk0->bytes.begin() + 8), "VarTena ");
  EXPECT_EQ(app.partitions.disks[0].hiddenState, "OFF ") << "the disk table shows the hidden disk";

  command(widgets::cmd::kHideDisk);
  EXPECT_FALSE(offered[0]) << "a hidden disk is not offered for hiding";
  command(widgets::cmd::kRestoreDisk);
  EXPECT_TRUE(offered[0]);
  EXPECT_EQ(messages.back().title, "THE DISK IS VISIBLE AGAIN");
  EXPECT_TRUE(disk0->bytes == original);
  // The state column is four characters wide, with blanks for a visible disk.
  EXPECT_EQ(app.partitions.disks[0].hiddenState, "    ");
  EXPECT_TRUE(terminations.empty());
}

TEST_F(MaintenanceUi, CancelOrOkWithoutADiskChangesNothing) {
  const auto original = partitionedDisk(8192);
  auto disk0 = memory->add(0, original);
  startWithCommands();
  onDialog = [](QDialog& d) { dynamic_cast<HdOffDialog&>(d).cancelButton()->click(); };
  command(widgets::cmd::kHideDisk);
  // OK with no row chosen must end as quietly as Cancel: no message and no byte changed.
  onDialog = [](QDialog& d) { dynamic_cast<HdOffDialog&>(d).okButton()->click(); };
  command(widgets::cmd::kHideDisk);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(disk0->bytes == original);
}

TEST_F(MaintenanceUi, AKeyboardSearchRunsToItsMessageAndCorrectsABadOffset) {
  std::vector<std::uint8_t> bytes(3000 * kSector, 0);
  // Sectors 5, 700 and 2999 cover the start, the middle and the very last sector, so a search that
  // stops one sector early would find only two. At byte 300 the text fits well inside its sector.
  for (const std::size_t lba : {5u, 700u, 2999u}) std::copy_n("SEARCHED", 8, bytes.begin() + static_cast<long>(lba * kSector + 300));
  memory->add(0, bytes);
  startWithCommands();
  int step = 0;
  onDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    EXPECT_FALSE(s.searchButton()->isEnabled()) << "nothing to search before a disk is chosen";
    s.rows()->button(0, 0)->click();
    EXPECT_EQ(s.endLbaEdit()->text(), QStringLiteral("3000")) << "the whole disk";
    s.textEdit()->setText(QStringLiteral("SEARCHED"));
    s.offsetEdit()->setText(QStringLiteral("508"));  // 508 + 8 > 512
    // This first press is refused: the text would end at byte 516, so the offset is set back to 0
    // and the dialog stays open for another try.
    s.searchButton()->click();
    step = 1;
    EXPECT_EQ(s.offsetEdit()->text(), QStringLiteral("0"));
    // The texts lie at byte 300 and not at the corrected offset 0, yet all three are counted once
    // this choice is made.
    s.inSector()->click();
    s.searchButton()->click();
  };
  command(widgets::cmd::kSearchContextKeyboard);
  EXPECT_EQ(step, 1);
  auto* search = service::ui::searchCommandOf(*window);
  ASSERT_NE(search, nullptr);
  // The search goes on after the dialog has closed, so the outcome and the result file are read
  // only when it is no longer busy.
  ASSERT_TRUE(waitFor([&] { return !search->busy(); }));
  // The first title belongs to the refused offset and the second to the finished run. Both are
  // compared in Russian although the window was started in English.
  ASSERT_EQ(titles(), (std::vector<std::string>{"ОШИБКА ПАРАМЕТРОВ СИГНАТУРЫ ПОИСКА", "ПОИСК ЗАКОНЧЕН."}));
  EXPECT_NE(messages.back().text.find("Найдено совпадений:             3  "), std::string::npos) << messages.back().text;
  const std::string name = search->outcome().fileName;
  std::ifstream result(app.programFolder + "/" + name, std::ios::binary);
  const std::string lines((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
  // Each match is one line of 31 bytes, so three matches give 93. A line begins with the LBA,
  // right-aligned in 13 columns.
  EXPECT_EQ(lines.size(), 3u * 31);
  EXPECT_EQ(lines.substr(0, 13), "            5");
  EXPECT_TRUE(terminations.empty());
}

TEST_F(MaintenanceUi, AMaskSearchTakesItsPatternFromTheSampleFile) {
  std::vector<std::uint8_t> bytes(400 * kSector, 0);
  // The two bytes are placed at 510 and 511, the same place as in the sample, so a match needs
  // both the right value and the right offset.
  for (const std::size_t lba : {3u, 200u}) std::copy_n("\x55\xAA", 2, bytes.begin() + static_cast<long>(lba * kSector + 510));
  memory->add(0, bytes);
  startWithCommands();
  // A sample file whose only section ends like a boot sector.
  std::vector<char> sample(512, 0);
  sample[510] = 0x55;
  sample[511] = static_cast<char>(0xAA);
  sampleFile = folder->path() + QStringLiteral("/sample.bin");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command reads it.
  std::ofstream(sampleFile.toStdString(), std::ios::binary).write(sample.data(), 512);
  onDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    EXPECT_EQ(s.sampleName()->text(), QStringLiteral("sample.bin"));
    s.rows()->button(0, 0)->click();
    // A 512-byte sample has section 0 only, so section 1 is refused and the field goes back to 0.
    // The second press then starts the search.
    s.sectionEdit()->setText(QStringLiteral("1"));  // the file has one section only
    // The trailing h marks a hexadecimal number: 1FEh is 510. With a length of 2 the pattern ends
    // exactly at byte 512, the largest end that fits in a sector.
    s.offsetEdit()->setText(QStringLiteral("1FEh"));
    s.lengthEdit()->setText(QStringLiteral("2"));
    s.searchButton()->click();
    EXPECT_EQ(s.sectionEdit()->text(), QStringLiteral("0"));
    s.searchButton()->click();
  };
  command(widgets::cmd::kSearchMask);
  auto* search = service::ui::searchCommandOf(*window);
  ASSERT_TRUE(waitFor([&] { return !search->busy(); }));
  ASSERT_EQ(titles(), (std::vector<std::string>{"ОШИБКА НОМЕРА УЧАСТКА (ШАБЛОНА ПОИСКА).", "ПОИСК ЗАКОНЧЕН."}));
  EXPECT_EQ(search->outcome().matches, 2u);
  EXPECT_EQ(app.programFolder, folder->path().toStdString()) << "the sample's folder is the program folder now";

  // A cancelled file dialog opens no search dialog.
  sampleFile.clear();
  bool opened = false;
  onDialog = [&](QDialog&) { opened = true; };
  command(widgets::cmd::kSearchContextFile);
  EXPECT_FALSE(opened);
}

TEST_F(MaintenanceUi, StopEndsTheRunOnceTheSearchHasStopped) {
  // 200,000 zero sectors are about 102 MB without a single match, which leaves the search enough
  // to read that it is still busy when STOP is pressed.
  memory->add(0, std::vector<std::uint8_t>(200000 * kSector, 0));
  startWithCommands();
  onDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    s.rows()->button(0, 0)->click();
    s.textEdit()->setText(QStringLiteral("NEVER THERE"));
    s.searchButton()->click();
  };
  command(widgets::cmd::kSearchContextKeyboard);
  auto* search = service::ui::searchCommandOf(*window);
  ASSERT_TRUE(search->busy());
  ASSERT_NE(search->window(), nullptr);
  // The click doesn't end the run at once, so the test waits for the command to become idle before
  // it counts the terminations.
  search->window()->stopButton()->click();
  ASSERT_TRUE(waitFor([&] { return !search->busy(); }));
  EXPECT_EQ(terminations.size(), 1u);
}

// ---- cleaning ----

std::vector<std::uint8_t> fatVolumeWithDeletedFile() {
  // Both file names are longer than 8.3 allows, so the volume stores them as long-name entries in
  // UTF-16, which is the form holdsUtf16 looks for.
  sample::Fat32Builder fat(sample::Fat32Params{});
  const std::string live = "LIVE-CONTENT";
  const std::string gone = "GONE-CONTENT";
  EXPECT_TRUE(fat.addFile(fat.rootCluster(), "kept_file_name.txt",
                          disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(live.data()), live.size())));
  sample::FatOptions deleted;
  deleted.deleted = true;
  EXPECT_TRUE(fat.addFile(fat.rootCluster(), "deleted_secret_QZX.txt",
                          disk::ByteSpan(reinterpret_cast<const std::uint8_t*>(gone.data()), gone.size()), deleted));
  auto built = fat.build();
  EXPECT_TRUE(built);
  // A failed build has already been recorded above as a test failure. The empty vector only lets
  // the helper return, since the ASSERT macros can't be used in a function that returns a value.
  return built ? built.value() : std::vector<std::uint8_t>{};
}

// Each ASCII character becomes itself and a zero byte, as in little-endian UTF-16. Callers pass at
// most five characters because a FAT long-name entry keeps its first five together and then breaks
// off for other fields. A longer text could be on the disk and still not be found.
bool holdsUtf16(const std::vector<std::uint8_t>& bytes, const std::string& ascii) {
  std::string u;
  for (const char c : ascii) {
    u += c;
    u += '\0';
  }
  return std::search(bytes.begin(), bytes.end(), u.begin(), u.end()) != bytes.end();
}

TEST_F(MaintenanceUi, VldRefusesLettersWithoutAVolumeAndNoLetterIsTold) {
  memory->add(0, fatVolumeWithDeletedFile());
  startWithCommands();
  std::vector<QString> fieldAfter;
  onDialog = [&](QDialog& d) {
    auto& v = dynamic_cast<VldDialog&>(d);
    // Each refusal leaves the dialog open, so all three inputs go through one opening. The fourth
    // expected message comes from the reject() after the loop, which leaves no letter chosen.
    for (const char* typed : {"A", "q", "1"}) {
      v.letterEdit()->setText(QString::fromUtf8(typed));
      v.clearButton()->click();
      fieldAfter.push_back(v.letterEdit()->text());
    }
    d.reject();
  };
  command(widgets::cmd::kCleanLogicalDisk);
  EXPECT_EQ(titles(), (std::vector<std::string>{"INCORRECTLY SPECIFIED LOGICAL DRIVE", "INCORRECTLY SPECIFIED LOGICAL DRIVE",
                                                "INCORRECTLY SPECIFIED LOGICAL DRIVE", "INCORRECTLY SPECIFIED PHYSICAL DISK NUMBER!"}));
  // Index 1 belongs to "q", here and in fieldAfter, because each input yields one message and one
  // entry.
  EXPECT_EQ(messages[1].text, "On your computer, no such disk.");
  EXPECT_EQ(fieldAfter[1], QString()) << "a letter without a volume is emptied";
  auto* bar = window->findChild<QStatusBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->currentMessage(), QStringLiteral(" The disk is not selected"));
}

TEST_F(MaintenanceUi, TheDirectoryStageRunsUnderWaitPAndNoEndsTheRun) {
  auto disk0 = memory->add(0, fatVolumeWithDeletedFile());
  // The trace must be there beforehand, or its absence after the cleaning would prove nothing.
  ASSERT_TRUE(holdsUtf16(disk0->bytes, "delet"));
  startWithCommands();
  onDialog = [&](QDialog& d) {
    auto& v = dynamic_cast<VldDialog&>(d);
    v.letterEdit()->setText(QStringLiteral("с"));  // a Cyrillic "es", typed on a Russian layout
    v.clearButton()->click();
  };
  // Every message is answered No, so the question after the directory stage ends the run instead
  // of going on to the next stage.
  answer = [](const widgets::MessageRequest&) { return widgets::MessageAnswer::No; };
  command(widgets::cmd::kCleanLogicalDisk);
  auto* clean = service::ui::cleanCommandOf(*window);
  ASSERT_NE(clean, nullptr);
  // The window is checked right after the command returns, while the stage is still running. The
  // pointer cast gives null for any other kind of window.
  EXPECT_NE(dynamic_cast<widgets::WaitPWindow*>(clean->window()), nullptr);
  ASSERT_TRUE(waitFor([&] { return !clean->busy() && !terminations.empty(); }));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "DIRECTORY IS CLEARED OF TRACES OF DELETED FILES");
  EXPECT_NE(messages.back().text.find("Deleted directory entries cleaned: "), std::string::npos);
  EXPECT_FALSE(holdsUtf16(disk0->bytes, "delet"));
  // The live file's name must survive: the stage clears deleted entries only.
  EXPECT_TRUE(holdsUtf16(disk0->bytes, "kept_"));
  EXPECT_TRUE(app.recoveryCommandsGreyed);
}

TEST_F(MaintenanceUi, YesAfterTheFirstStagePostsSeventeenAndAVolumeNotMountedIsTold) {
  memory->add(0, fatVolumeWithDeletedFile());
  startWithCommands();
  onDialog = [&](QDialog& d) {
    auto& v = dynamic_cast<VldDialog&>(d);
    v.letterEdit()->setText(QStringLiteral("C"));
    v.clearButton()->click();
  };
  command(widgets::cmd::kCleanLogicalDisk);
  auto* clean = service::ui::cleanCommandOf(*window);
  // The question is answered Yes; its command 17 runs the second stage, which needs the volume mounted.
  ASSERT_TRUE(waitFor([&] { return !terminations.empty(); }));
  // The size is unsigned, so with fewer than two messages the index size() - 2 would wrap round to
  // a huge value. The assertion stops the test before that.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2].title, "DIRECTORY IS CLEARED OF TRACES OF DELETED FILES");
  EXPECT_NE(messages.back().text.find("this volume is not mounted"), std::string::npos) << messages.back().text;
  EXPECT_FALSE(clean->busy());
}

// ---- pictures ----

class MaintenancePictures : public MaintenanceUi {
 protected:
  // Sizes the widget to its contents, renders it, checks that it fits a 1024 by 768 screen and
  // saves it as a PNG. The ASSERT leaves only this helper, so the caller carries on with the next
  // picture.
  void grab(QWidget& w, const std::string& name) {
    w.adjustSize();
    w.show();
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_LE(picture.width(), 1024) << name;
    EXPECT_LE(picture.height(), 768) << name;
    // With VARTENA_PICTURES set, the pictures go to that folder and can be looked at afterwards.
    // Saving doesn't create the folder, so it must exist already. Otherwise they go to the test's
    // own folder.
    const QByteArray dir = qgetenv("VARTENA_PICTURES");
    const QString folderPath = dir.isEmpty() ? folder->path() : QString::fromLocal8Bit(dir);
    EXPECT_TRUE(picture.save(folderPath + QStringLiteral("/") + QString::fromStdString(name) + QStringLiteral(".png"))) << name;
    w.hide();
  }
};

TEST_F(MaintenancePictures, EveryDialogAndWindowInBothLanguages) {
  memory->add(0, partitionedDisk(300000));
  memory->add(1, fatVolumeWithDeletedFile());
  startWithCommands();
  std::array<disk::DiskRecord, disk::kMaxDisks> records;
  std::array<std::optional<std::vector<std::uint8_t>>, disk::kMaxDisks> heads;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    records[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
    // The first sectors are read only from disks that are present, and the other slots stay empty
    // optionals.
    if (records[static_cast<std::size_t>(n)].present) heads[static_cast<std::size_t>(n)] = service::readHidingHead(*app.disks, n);
  }
  sampleFile = folder->path() + QStringLiteral("/sample.bin");
  std::ofstream(sampleFile.toStdString(), std::ios::binary) << "sample";
  for (const auto lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    // The suffix keeps the second language's pictures from overwriting those of the first.
    const std::string suffix = lang == texts::UiLanguage::English ? "-en" : "-ru";
    HdOffDialog hide(service::ui::HdOffRole::Hide, records, heads, app.systemDisks, lang, window.get());
    hide.rows()->button(0, 0)->click();
    grab(hide, "hd_off_hide" + suffix);
    HdOffDialog restore(service::ui::HdOffRole::Restore, records, heads, app.systemDisks, lang, window.get());
    grab(restore, "hd_off_restore" + suffix);
    // A local copy, because choosing a sample can change the program folder, and the application's
    // own setting should stay as it is for the next round.
    std::string programFolder = app.programFolder;
    for (const auto kind : {service::ui::SearchKind::Mask, service::ui::SearchKind::Context, service::ui::SearchKind::Keyboard}) {
      SearchDialog s(kind, records, programFolder, lang, {}, window.get());
      if (kind != service::ui::SearchKind::Keyboard) {
        service::ui::ServiceEnvironment env;
        env.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return sampleFile; };
        SearchDialog withFile(kind, records, programFolder, lang, env, window.get());
        // The sample is chosen before the picture is taken. A false result, as from a cancelled
        // file dialog, would end the test here.
        ASSERT_TRUE(withFile.chooseSample());
        withFile.chooseDisk(0);
        grab(withFile, std::string(kind == service::ui::SearchKind::Mask ? "finds" : "findk") + suffix);
      } else {
        s.chooseDisk(0);
        s.textEdit()->setText(QStringLiteral("Vartena"));
        grab(s, "findc" + suffix);
      }
    }
    service::SearchProgress search;
    // 120,000 of 300,000 sectors is 40 percent and leaves 180,000. With the clock fixed at 3000 ms
    // the rate is 40 sectors per ms, or 20480 bytes per ms.
    search.operation.total = 300000;
    search.operation.done = 120000;
    search.matches = 17;
    service::ui::FndWritWindow fnd(window.get(), search, lang);
    fnd.setElapsedClock([] { return qint64{3000}; });
    // The texts are computed by fill(), so the progress and the clock must be set before it.
    fnd.fill();
    grab(fnd, "fnd_writ" + suffix);
    VldDialog vld(app.partitions, lang, window.get());
    grab(vld, "vld" + suffix);
    service::CleanProgress clean;
    // 50,000 of 200,000 sectors is 25 percent. At the fixed 10,000 ms that is 5 sectors per ms, so
    // the remaining 150,000 need 30,000 ms, shown as 00:00:30.
    clean.operation.total = 200000;
    clean.operation.done = 50000;
    for (const auto stage : {service::ui::CleanStage::Mft, service::ui::CleanStage::FreeSpace}) {
      service::ui::CleanLdWindow ld(window.get(), clean, stage, 'D', lang);
      ld.setElapsedClock([] { return qint64{10000}; });
      ld.fill();
      grab(ld, std::string(stage == service::ui::CleanStage::Mft ? "clean_ld_mft" : "clean_ld_free") + suffix);
      EXPECT_EQ(ld.diskText(), lang == texts::UiLanguage::English ? QStringLiteral("Disk D:") : QStringLiteral("Диск D:"));
      EXPECT_EQ(ld.processedText(), QStringLiteral("50000"));
      EXPECT_EQ(ld.leftText(), QStringLiteral("150000"));
      EXPECT_EQ(ld.timeText(), QStringLiteral("00:00:30"));
      EXPECT_EQ(ld.barValue(), 25);
    }
    EXPECT_EQ(fnd.foundText(), QStringLiteral("17"));
    EXPECT_EQ(fnd.leftText(), QStringLiteral("180000"));
    EXPECT_EQ(fnd.speedKbText(), QStringLiteral("20480"));  // 40 sectors per ms
    EXPECT_EQ(fnd.barValue(), 40);
  }
}

}  // namespace
}  // namespace vartena::service_ui_test
