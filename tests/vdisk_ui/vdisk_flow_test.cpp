// The flows through the main window: 2101 to 2207 to FILTV, WAIT and the reconstruction worker,
// ending in 801 with the result file; 2105 to FILTR, FIND_Uf and the unformat worker, STOP with
// files found (a partial result that browses), STOP with none (the question, and a "no" that
// ends the program), the close box; pictures of FIND_Uf.
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <set>

#include "operations/extraction_job.h"
#include "operations/result_opening.h"
#include "operations/ui/find_uf_window.h"
#include "tree/entry_path.h"
#include "tree/result_file.h"
#include "tree/tree_table.h"
#include "vdisk/ui/disk_choice_list.h"
#include "vdisk_ui/vdisk_fixture.h"
#include "widgets/command_ids.h"
#include "widgets/wait_windows.h"

namespace vartena::vdisk_ui_test {
namespace {

using vdisk::ui::VirtualDiskDialog;

class VdiskFlowTest : public VdiskUiFixture {
 protected:
  // An unreadable result gives an empty set, just like a result without files, so callers compare
  // with a non-empty set or check for emptiness. Being a set, it also folds files with equal names
  // into one.
  std::set<std::string> resultFiles() const {
    std::set<std::string> names;
    auto read = tree::readResultFile(resultPath());
    if (!read.ok()) return names;
    tree::TreeTable table(read.value());
    // Row 0 is left out, and so are folders and system files.
    for (std::size_t i = 1; i < table.size(); ++i)
      if (!table.isFolder(i) && !table.isSystemFile(i)) names.insert(table.fullName(i));
    return names;
  }
  ::testing::AssertionResult recoveryItemsGrey() const {
    // Commands for which the window has no action are passed over; the first enabled one ends the
    // check and is named in the failure.
    for (const int id : widgets::cmd::kRecoveryCommands) {
      const QAction* item = window->action(id);
      if (item != nullptr && item->isEnabled()) return ::testing::AssertionFailure() << "item " << id << " enabled";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(VdiskFlowTest, TheMenuItemsHaveTheirHandlers) {
  start();
  for (const int id : {widgets::cmd::kVirtualFromBoot, widgets::cmd::kVirtualFromMft, widgets::cmd::kVirtualFromRecord,
                       widgets::cmd::kUnformat}) {
    ASSERT_NE(window->action(id), nullptr) << id;
    EXPECT_TRUE(window->action(id)->isEnabled()) << id;
  }
  EXPECT_TRUE(window->commands().contains(widgets::cmd::kVirtualDiskTree));
}

TEST_F(VdiskFlowTest, FromTheBootSectorToTheResultAnd801) {
  start();
  // The script only runs inside dispatchCommand(), when the command opens its dialog, so it has to
  // be set beforehand. LBA 2048 is kStart, where lostVolume() put the boot sector.
  scriptDialog([](VirtualDiskDialog& d) {
    d.diskList()->button(0)->click();
    d.lbaEdit()->setText(QStringLiteral("2048"));
    d.applyButton()->click();
    d.runButton()->click();
  });
  window->dispatchCommand(widgets::cmd::kVirtualFromBoot);
  EXPECT_EQ(app.viewMode, 0) << "the disk table is shown under the dialog";
  // Until this event is delivered there is no filter dialog and no worker, so the checks on the
  // wait window have to come after it.
  QCoreApplication::processEvents();  // 2207, posted by the dialog
  vdisk::ui::VirtualDiskCommand* command = virtualDiskCommand();
  ASSERT_NE(command, nullptr);
  ASSERT_NE(command->waitWindow(), nullptr) << "WAIT opens with the worker";
  EXPECT_EQ(command->waitWindow()->periodMs(), 2000);
  EXPECT_TRUE(recoveryItemsGrey());
  // The result file and posted are read only after the worker has ended; before that they could be
  // incomplete.
  ASSERT_TRUE(waitFor([command] { return command->busy(); }));
  EXPECT_EQ(posted, std::vector<int>{widgets::cmd::kOpenNtfsTree});
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(messages.empty()) << messages.front().text;
  EXPECT_EQ(app.lastScanLetter, 0) << "a virtual disk has no letter: extraction compares none";
  const std::set<std::string> expected(lost.files.begin(), lost.files.end());
  // Thirteen names are expected, report.doc and the twelve letters; the folder Docs is not among
  // them because resultFiles() skips folders.
  EXPECT_EQ(resultFiles(), expected);
  auto read = tree::readResultFile(resultPath());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().header.volumeStart, kStart);
  EXPECT_EQ(read.value().header.sectorsPerCluster, kSpc);
  EXPECT_EQ(read.value().header.serial, app.partitions.disks[0].record.serial);
}

TEST_F(VdiskFlowTest, ClosingFiltvStartsNothing) {
  start();
  scriptDialog([](VirtualDiskDialog& d) {
    d.diskList()->button(0)->click();
    // 2080 is kMftLba: start 2048 plus cluster 4 times 8 sectors.
    d.lbaEdit()->setText(QStringLiteral("2080"));
    d.applyButton()->click();
    d.runButton()->click();
  });
  // The filter runner reads this flag when FILTV opens, which happens during processEvents()
  // below, so it must be set by then.
  cancelFilter = true;
  window->dispatchCommand(widgets::cmd::kVirtualFromMft);
  // Without this the posted command would still be waiting, and the checks below would pass
  // without FILTV ever having opened.
  QCoreApplication::processEvents();
  EXPECT_FALSE(virtualDiskCommand()->busy());
  EXPECT_EQ(virtualDiskCommand()->waitWindow(), nullptr);
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(window->action(widgets::cmd::kVirtualFromBoot)->isEnabled()) << "nothing was reconstructed";
}

TEST_F(VdiskFlowTest, UnformatFindsTheOldFilesAndOpensTheBrowser) {
  start();
  window->dispatchCommand(widgets::cmd::kUnformat);
  operations::ui::UnformatCommand* command = unformatCommand();
  ASSERT_NE(command, nullptr);
  // No processEvents() is needed here, unlike in the virtual-disk flow: the filter dialog runs and
  // the worker starts within dispatchCommand() itself.
  ASSERT_NE(command->window(), nullptr) << "FIND_Uf opens with the worker";
  EXPECT_EQ(command->window()->periodMs(), 2000);
  EXPECT_EQ(command->window()->windowTitle(), QStringLiteral("SEARCH FORMATTED FILES AND FOLDERS (DIRECTORIES)"));
  EXPECT_TRUE(recoveryItemsGrey());
  ASSERT_TRUE(waitFor([command] { return command->busy(); }));
  EXPECT_EQ(posted, std::vector<int>{widgets::cmd::kOpenNtfsTree});
  EXPECT_TRUE(messages.empty()) << messages.front().text;
  // The unformat flow leaves the letter it worked on, where the virtual-disk flow leaves 0.
  EXPECT_EQ(app.lastScanLetter, 'C');
  EXPECT_EQ(resultFiles(), formatted.survivingFiles());
  EXPECT_EQ(command->counters().newFiles.load(), 3u);
}

TEST_F(VdiskFlowTest, UnformatRefusesALetterThatIsNotNtfs) {
  start();
  unformatLetter = "D";  // no such volume: FILTR keeps Apply disabled, the dialog is closed
  window->dispatchCommand(widgets::cmd::kUnformat);
  EXPECT_EQ(unformatCommand()->window(), nullptr);
  EXPECT_TRUE(posted.empty());
  // The error sink and the message presenter both write to messages, so a size of one also proves
  // that the refusal is not said twice.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.front().text, "The  specified  disk  is  either  missing,  or its \nfile system is different from NTFS.");
}

TEST_F(VdiskFlowTest, StopWithFilesFoundKeepsABrowsablePartialResult) {
  start();
  // Held before the command starts; otherwise the worker could be through its first large read, or
  // done, before STOP is clicked.
  gate->hold();
  window->dispatchCommand(widgets::cmd::kUnformat);
  operations::ui::UnformatCommand* command = unformatCommand();
  ASSERT_NE(command->window(), nullptr);
  // STOP while the worker reads its first transfer, which holds the old MFT.
  ASSERT_TRUE(gate->waitUntilHeld(10000));
  // STOP is clicked while the read is blocked and the gate opens only afterwards. The request
  // therefore stands before the first transfer delivers its data, and the result is partial on a
  // fast machine as well as on a slow one.
  command->window()->stopButton()->click();
  gate->release();
  ASSERT_TRUE(waitFor([command] { return command->busy(); }));
  EXPECT_TRUE(command->outcome().stopped);
  EXPECT_EQ(posted, std::vector<int>{widgets::cmd::kOpenNtfsTree}) << "the partial result is browsed";
  ASSERT_EQ(messages.size(), 1u) << "the early end is said";
  EXPECT_NE(messages.front().text.find("stopped before the end"), std::string::npos) << messages.front().text;
  EXPECT_TRUE(terminations.empty());
  // The partial result holds old files found before the search stopped, and nothing else.
  const std::set<std::string> partial = resultFiles();
  EXPECT_FALSE(partial.empty());
  const std::set<std::string> surviving = formatted.survivingFiles();
  for (const std::string& name : partial) EXPECT_EQ(surviving.count(name), 1u) << name;
  // Fewer sectors read than the volume has shows that the search really ended early and did not
  // just finish before the click.
  EXPECT_LT(command->counters().sectorsRead.load(), testing::QuickFormatted::kSectors);

  // ...and extracts: every file of it as the old volume held it.
  operations::ResultOpening opened = operations::openResult(app.programFolder, app.partitions);
  ASSERT_EQ(opened.status, operations::ResultOpenStatus::Opened);
  ASSERT_EQ(opened.sourceDisk, 1);
  // The table takes over opened.file, so the status and source disk are checked before the move.
  tree::TreeTable table(std::move(opened.file));
  operations::ExtractionRequest request;
  request.choice = operations::ExtractionChoice::All;
  // The folder does not exist yet, hence makeOutFolder.
  request.outFolder = folder.file("out");
  request.makeOutFolder = true;
  request.sourceDisk = 1;
  recovery::ExtractionProgress progress;
  operations::NoQuestions questions;
  operations::ExtractionJob job(table, *app.disks, app.partitions, request, progress, questions);
  ASSERT_EQ(job.prepare().status, operations::ExtractionStatus::Ready);
  EXPECT_EQ(job.run().status, operations::ExtractionStatus::Written);
  tree::EntryPaths paths(table);
  std::size_t compared = 0;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table.isFolder(i) || table.isSystemFile(i)) continue;
    const std::string path = paths.pathOf(i);
    // rfind with position 0 is a prefix test. A path that starts with "Lost folder" lies directly
    // under out, while another, say a/b.doc, is looked for at out/Razd0/a/b.doc.
    const std::string written = folder.file("out") + (path.rfind("Lost folder", 0) == 0 ? "/" : "/Razd0/") + path;
    QFile file(QString::fromStdString(written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written;
    const QByteArray bytes = file.readAll();
    // at() throws for a name the old volume never had, so an invented file fails the test rather
    // than being skipped. The lookup goes by name alone, not by path.
    const std::vector<std::uint8_t>& original = formatted.oldContent.at(table.fullName(i));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), original) << path;
    ++compared;
  }
  // compared counts rows and partial counts distinct names, so equality also means that no two
  // extracted files share a name.
  EXPECT_EQ(compared, partial.size());
}

TEST_F(VdiskFlowTest, StopWithNothingFoundAsksAndNoEndsTheProgram) {
  start();
  app.filter.noExtensionFilter = false;  // FILTR keeps the kinds: only XLS, which no old file is
  // Replaces the runner installed by SetUp, which would tick the "no extension filter" box and let
  // the old files through. The returned handler can be dropped, since TearDown puts back the one
  // saved in SetUp.
  operations::ui::setUnformatFilterRunner([](filters::ui::FilterDialog& d) {
    d.letterEdit()->setText(QStringLiteral("C"));
    d.applyButton()->click();
  });
  // All kinds are switched off before one is switched on, so no default selection lets a file be
  // found.
  app.filter.extensionFlags.fill(false);
  app.filter.extensionFlags[2] = true;
  int asked = 0;
  // The lambda refers to the local variable asked, so the question has to come before the test
  // body ends; waiting for the command below sees to that.
  answer = [&asked](const widgets::MessageRequest& q) {
    ++asked;
    EXPECT_EQ(q.title, "FORMATTED DATA NOT FOUND!");
    return widgets::MessageAnswer::No;
  };
  gate->hold();
  window->dispatchCommand(widgets::cmd::kUnformat);
  operations::ui::UnformatCommand* command = unformatCommand();
  ASSERT_NE(command->window(), nullptr);
  ASSERT_TRUE(gate->waitUntilHeld(10000));
  command->window()->stopButton()->click();
  gate->release();
  ASSERT_TRUE(waitFor([command] { return command->busy(); }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(command->outcome().status, operations::UnformatJobStatus::Cancelled);
  // Termination is only recorded by the fixture's handler, so the process lives on and the count
  // can be checked.
  EXPECT_EQ(terminations.size(), 1u);
  EXPECT_TRUE(posted.empty());
}

TEST_F(VdiskFlowTest, TheCloseBoxOfFindUfEndsTheProgram) {
  start();
  window->dispatchCommand(widgets::cmd::kUnformat);
  operations::ui::UnformatCommand* command = unformatCommand();
  ASSERT_NE(command->window(), nullptr);
  QCloseEvent close;
  // sendEvent() delivers at once, so the termination is there on the next line and the event may
  // live on the stack.
  QCoreApplication::sendEvent(command->window(), &close);
  EXPECT_EQ(terminations.size(), 1u);
  // The recorded termination stops nothing by itself, so the test still waits for the worker to
  // hand back.
  ASSERT_TRUE(waitFor([command] { return command->busy(); }));
}

TEST_F(VdiskFlowTest, FindUfShowsTheCountersInBothLanguages) {
  for (const texts::UiLanguage lang : {texts::UiLanguage::English, texts::UiLanguage::Russian}) {
    ntfs::UnformatCounters counters;
    counters.scan.existingFound.store(300);
    counters.scan.existingSelected.store(120);
    counters.scan.existingSelectedBytes.store(5'500'000);
    counters.scan.existingFolders.store(14);
    counters.newFiles.store(3);
    counters.newBytes.store(15'000);
    counters.newFolders.store(1);
    counters.sectorsTotal.store(65536);
    counters.sectorsRead.store(16384);
    counters.currentLba.store(2048 + 16384);
    state::OperationCounters operation;
    // The main window is built in the first pass only and stays English; the second pass gives
    // Russian to the FindUfWindow alone.
    if (!window) start(lang);
    auto* w = new operations::ui::FindUfWindow(window.get(), operation, counters, lang);
    // A fixed time of 2000 ms takes the real clock out of the speed cell.
    w->setElapsed([] { return qint64{2000}; });
    w->start();
    w->tick();
    using C = operations::ui::FindUfCell;
    EXPECT_EQ(w->cellText(C::FilesFound), QStringLiteral("300"));
    EXPECT_EQ(w->cellText(C::Selected), QStringLiteral("120"));
    // 5,500,000 bytes are shown as whole megabytes, with the fraction dropped.
    EXPECT_EQ(w->cellText(C::SelectedMb), QStringLiteral("5"));
    EXPECT_EQ(w->cellText(C::Folders), QStringLiteral("14"));
    EXPECT_EQ(w->cellText(C::NewFiles), QStringLiteral("3"));
    EXPECT_EQ(w->cellText(C::NewFolders), QStringLiteral("1"));
    // LBA 18432 on 255 heads of 63 sectors: track 292 (cylinder 1, head 37), sector 36 + 1.
    EXPECT_EQ(w->cellText(C::Cylinder), QStringLiteral("1"));
    EXPECT_EQ(w->cellText(C::Head), QStringLiteral("37"));
    EXPECT_EQ(w->cellText(C::Sector), QStringLiteral("37"));
    EXPECT_EQ(w->cellText(C::CurrentLba), QStringLiteral("18 432"));
    EXPECT_EQ(w->cellText(C::ReadSectors), QStringLiteral("16 384"));
    // 65536 sectors in total less 16384 read leaves 49152; the same two numbers give the bar its
    // 25 percent.
    EXPECT_EQ(w->cellText(C::RemainingSectors), QStringLiteral("49 152"));
    // 16384 sectors are 8,388,608 bytes. Divided by 2000 ms this is cut to 4194 bytes per
    // millisecond, and times 1000 gives 4194000 rather than 4194304.
    EXPECT_EQ(w->cellText(C::Speed), QStringLiteral("4194000"));  // 8 MiB in 2 s, whole seconds of ms
    EXPECT_EQ(w->bar()->value(), 25);
    const QImage picture = w->grab().toImage();
    EXPECT_LE(picture.height(), 1000);
    // One name per language, so the second pass does not overwrite the first picture.
    const QString name = lang == texts::UiLanguage::English ? "find_uf_en.png" : "find_uf_ru.png";
    EXPECT_TRUE(picture.save(QDir(grabFolder()).filePath(name)));
    if (lang == texts::UiLanguage::Russian) {
      EXPECT_EQ(w->stopButton()->text(), QStringLiteral("СТОП"));
    }
    // The counters and the operation are locals of this pass, while w is not deleted here. Marking
    // the end, ticking and running the events lets the window deal with the end before they go out
    // of scope.
    operation.markFinished();
    w->tick();
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace vartena::vdisk_ui_test
