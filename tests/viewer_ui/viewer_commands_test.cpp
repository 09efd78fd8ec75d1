// The viewer's commands in the main window: every presentation key shows data, the six start
// dialogs with their prefilled values, conversions and refusals, the keys, the character sets,
// the virtual-disk entry point, the positions of the hexadecimal screen's parts, and a FILE record
// painted twice whose bytes the hexadecimal view then shows as the image holds them.
#include <QLabel>
#include <QTest>

#include "disk/le_bytes.h"
#include "sample/gpt_builder.h"
#include "sample/hidden_disk.h"
#include "texts/cp1251.h"
#include "viewer/ui/dialog_parts.h"
#include "viewer/ui/lsc_dialog.h"
#include "viewer/ui/rsc_dialog.h"
#include "viewer/ui/viewer_painter.h"
#include "viewer/ui/vnmftv_dialog.h"
#include "viewer/ui/vpgpt_dialog.h"
#include "viewer/ui/vpsector_dialog.h"
#include "viewer_fixture.h"

namespace vartena::viewer_ui_test {
namespace {

using shell::ScreenSize;
namespace cmd = widgets::cmd;
using viewer::ui::LscDialog;
using viewer::ui::RscDialog;
using viewer::ui::VnmftDialog;
using viewer::ui::VnmftvDialog;
using viewer::ui::VpGptDialog;
using viewer::ui::VpsectorDialog;

// Each test prepares the run with start(), registers a handler for the dialog it expects, and then
// sends a command or key to the real main window. The fixture's dialog runner calls that handler
// instead of waiting for a user, so the dialog is filled in and closed before dispatchCommand
// returns. The results are then read from app.viewer, from the recorded messages and from the
// laid-out screen, which gives block positions and text without comparing pixels. Extra disks and
// changes to the image must come before start(), because it moves the disk provider into the
// application.
class ViewerCommandsTest : public ViewerFixture {
 protected:
  // Sends a press and a release to the window itself, then drains the event queue so that queued
  // work is finished before the caller checks the state.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.get(), k, mods);
    QCoreApplication::processEvents();
  }
  const viewer::ScreenBlock* blockAt(const viewer::ViewerScreen& screen, int x, int y) { return screen.blockAt(x, y); }
  // Fill is kept by value because the handler runs later, inside the command. It stays registered
  // until the next call, so a test that opens a second kind of dialog must register again first.
  template <typename Dialog, typename Fill>
  void whenDialog(Fill fill) {
    onDialog = [fill](QDialog& dialog) {
      // A command that opens the wrong dialog fails here with that dialog's title. ASSERT_NE
      // leaves only this handler, so the checks after the command still run.
      auto* d = dynamic_cast<Dialog*>(&dialog);
      ASSERT_NE(d, nullptr) << dialog.windowTitle().toStdString();
      fill(*d);
    };
  }
};

TEST_F(ViewerCommandsTest, EveryPresentationKeyShowsTheSectorFromTheStartScreen) {
  start();
  // start() has already dispatched the disk-table command, so the start screen has to be restored
  // for the keys to be tried from it.
  window->changeScreen('Z', ScreenSize::Start, true);
  for (int id = cmd::kViewHex; id <= cmd::kViewNtfsBoot; ++id) EXPECT_TRUE(window->action(id)->isEnabled()) << id;
  // The order matters for the two F5 entries: the first press gives 'F' and the next one, made
  // while 'F' is showing, gives 'f'.
  const std::pair<Qt::Key, char> keys[] = {{Qt::Key_F2, 'H'}, {Qt::Key_F3, 'M'}, {Qt::Key_F4, 'D'}, {Qt::Key_F5, 'F'},
                                           {Qt::Key_F5, 'f'}, {Qt::Key_F6, 'B'}, {Qt::Key_F7, 'P'}, {Qt::Key_F8, 'N'}};
  for (auto [k, mode] : keys) {
    key(k);
    EXPECT_EQ(app.viewMode, mode);
    // Of these keys, only the hexadecimal one leads to Sector605. The size is not fixed by the
    // mode alone: the physical-sector command also ends in mode 'H', but at Sector595.
    EXPECT_EQ(window->screenSize(), mode == 'H' ? ScreenSize::Sector605 : ScreenSize::Sector595);
    EXPECT_TRUE(app.viewer.view.loaded);
    // Changing the presentation must not move the position, so every pass compares with the same
    // two sectors from LBA 0.
    EXPECT_EQ(viewBytes(), imageAt(0));
    const viewer::ViewerScreen layout = viewer::ui::viewerScreen(app);
    EXPECT_GT(layout.blocks.size(), 3u) << mode;
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(questionsAsked, 0);
}

TEST_F(ViewerCommandsTest, TheHexScreenStandsAtItsPixelPositions) {
  start();
  window->dispatchCommand(cmd::kViewHex);
  const viewer::ViewerScreen layout = viewer::ui::viewerScreen(app);
  const viewer::ScreenBlock* hex = blockAt(layout, 227, 27);
  ASSERT_NE(hex, nullptr);
  EXPECT_TRUE(hex->style.opaque);
  EXPECT_EQ(hex->style.background, viewer::kHexBackground);
  // One sector is shown: 32 lines of 16 bytes are 512 bytes, although the view holds two sectors.
  ASSERT_EQ(hex->lines.size(), 32u);
  // The signature is bytes 14 and 15 of the last line. At three characters a byte they would start
  // at column 42; one extra column before them makes it 43.
  EXPECT_EQ(hex->lines[31].substr(43), "55 AA");  // the MBR's signature
  const viewer::ScreenBlock* chars = blockAt(layout, 575, 27);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars->style.background, viewer::kCharBackground);
  ASSERT_NE(blockAt(layout, 200, 27), nullptr);
  // The last line starts at byte 31 x 16 = 496, which is 1F0 in hexadecimal.
  EXPECT_EQ(blockAt(layout, 200, 27)->lines[31], "1F0");
  ASSERT_NE(blockAt(layout, 235, 10), nullptr);
  ASSERT_NE(blockAt(layout, 20, 10), nullptr);
  EXPECT_EQ(blockAt(layout, 20, 10)->style.colour, (viewer::ScreenRgb{100, 100, 100}));
  EXPECT_EQ(blockAt(layout, 132, 10)->style.colour, (viewer::ScreenRgb{51, 0, 255}));
  EXPECT_EQ(blockAt(layout, 132, 10)->lines[0], "  1");
  ASSERT_NE(blockAt(layout, 20, 350), nullptr);
  EXPECT_EQ(blockAt(layout, 20, 114), nullptr);  // LBA 0 lies in no logical disk
  EXPECT_EQ(blockAt(layout, 20, 204), nullptr);  // no virtual disk
  const std::vector<viewer::ScreenSegment> rectangles = {{225, 25, 565, 540}, {573, 25, 716, 540}};
  ASSERT_EQ(layout.rectangles.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(layout.rectangles[i].x1, rectangles[i].x1);
    EXPECT_EQ(layout.rectangles[i].y2, rectangles[i].y2);
  }
  // The top edge is two pieces with an opening from x = 38 to x = 156; the right, bottom and left
  // edges follow. The order counts, since these must be the first lines of the layout; further
  // lines may come after them.
  const std::vector<std::array<int, 4>> frame = {
      {16, 18, 38, 18}, {156, 18, 178, 18}, {178, 18, 178, 107}, {178, 107, 16, 107}, {16, 107, 16, 18}};
  ASSERT_GE(layout.lines.size(), frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    EXPECT_EQ(layout.lines[i].x1, frame[i][0]) << i;
    EXPECT_EQ(layout.lines[i].y1, frame[i][1]) << i;
    EXPECT_EQ(layout.lines[i].x2, frame[i][2]) << i;
    EXPECT_EQ(layout.lines[i].y2, frame[i][3]) << i;
  }
  // Inside C: the logical panel with its letter in blue.
  window->dispatchCommand(cmd::kBlockForward);
  // Together with the step before the loop this makes 17 blocks of 128 sectors. Sixteen would land
  // exactly on C:'s first sector, 2048; the last one goes 128 sectors inside, to 2176.
  for (int i = 0; i < 16; ++i) window->dispatchCommand(cmd::kBlockForward);
  EXPECT_EQ(app.viewer.position.lba, 17u * 128);
  const viewer::ViewerScreen inC = viewer::ui::viewerScreen(app);
  ASSERT_NE(blockAt(inC, 20, 114), nullptr);
  EXPECT_EQ(blockAt(inC, 146, 114)->lines[0], "C:");
}

TEST_F(ViewerCommandsTest, VpsectorConvertsBothFormsAndClampsToTheDisk) {
  start();
  window->changeScreen('Z', ScreenSize::Start, true);
  whenDialog<VpsectorDialog>([](VpsectorDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("The choice of initial physical sector addresses"));
    EXPECT_TRUE(d.disks()->button(0)->isChecked());
    // Only disk 0 was added, so the second disk cannot be chosen.
    EXPECT_FALSE(d.disks()->button(1)->isEnabled());
    EXPECT_EQ(d.allSectorsLabel()->text(), QStringLiteral("All sectors   131072"));
    EXPECT_TRUE(d.lbaFormButton()->isChecked());
    // With 255 heads and 63 sectors a track, a cylinder has 255 x 63 = 16065 sectors. This LBA is
    // therefore the first sector of cylinder 1, and sectors count from 1 where heads count from 0.
    d.lbaEdit()->setText(QStringLiteral("16065"));
    // Checking the other form's button is what converts the address; the fields of the new form
    // are filled from the old one.
    d.chsFormButton()->setChecked(true);
    EXPECT_EQ(d.cylinderEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(d.headEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.sectorEdit()->text(), QStringLiteral("1"));
    d.headEdit()->setText(QStringLiteral("2"));
    d.lbaFormButton()->setChecked(true);
    EXPECT_EQ(d.lbaEdit()->text(), QStringLiteral("16191"));  // 16065 + 2 x 63
    // Far beyond the 131072 sectors of the disk. The number is accepted and brought down to the
    // last sector, 131071, instead of being refused.
    d.lbaEdit()->setText(QStringLiteral("999999999"));
    d.viewButton()->click();
  });
  window->dispatchCommand(cmd::kPhysicalSector);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(app.viewMode, 'H');
  EXPECT_EQ(window->screenSize(), ScreenSize::Sector595);
  EXPECT_EQ(app.viewer.position.lba, 131071u);  // the last sector
  // The end of the range is exclusive, one past the last sector that can be shown.
  EXPECT_EQ(app.viewer.position.rangeEnd, 131072u);
  // Only one sector is taken, because the default two would run past the end of the image. The
  // view still has 1024 bytes, so the second half is filled with zeros.
  std::vector<std::uint8_t> last = imageAt(131071, 1);
  last.resize(1024, 0);  // nothing after the disk's last sector
  EXPECT_EQ(viewBytes(), last);
  EXPECT_TRUE(app.viewer.lbaForm);
}

TEST_F(ViewerCommandsTest, LscShowsTheStartValuesAndPlacesTheNumber) {
  start();
  // Offset 0x38 of an NTFS boot sector holds the cluster number of $MFTMirr. It is read from the
  // image so that the test does not depend on where the demo builder puts it.
  const std::uint64_t mirror = disk::le64(disk::ByteSpan(image).subspan(2048 * 512, 512), 0x38);
  whenDialog<LscDialog>([mirror](LscDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "ПРОСМОТР СЕКТРОРОВ/КЛАСТЕРОВ");
    EXPECT_FALSE(d.okButton()->isEnabled());
    d.letterEdit()->setText(QStringLiteral("q"));
    EXPECT_FALSE(d.okButton()->isEnabled());  // no logical disk: ignored
    d.letterEdit()->setText(QStringLiteral("с"));  // a Cyrillic letter that looks like C
    // The values are sectors counted from the start of C:. Clusters have 8 sectors, so the MFT at
    // cluster 4 is sector 32, and the boot copy is the last of 61440 sectors, 61439.
    const std::vector<QString> expected = {QStringLiteral("BOOT 0"), QStringLiteral("MFT 32"),
                                           QStringLiteral("MFTMirr ") + QString::number(mirror * 8),
                                           QStringLiteral("BOOT_Copy 61439")};
    EXPECT_EQ(d.startValues()->lines(), expected);
    d.numberEdit()->setText(QStringLiteral("10"));
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kLogicalSector);
  EXPECT_EQ(app.viewMode, 'H');
  EXPECT_EQ(app.viewer.position.scope, viewer::NavScope::LogicalSector);
  // The number typed is relative to the logical disk: 2048 + 10. The range below is that of C: and
  // ends at 63488, where D: begins.
  EXPECT_EQ(app.viewer.position.lba, 2058u);
  EXPECT_EQ(app.viewer.position.rangeStart, 2048u);
  EXPECT_EQ(app.viewer.position.rangeEnd, 2048u + 61440);
  EXPECT_EQ(viewBytes(), imageAt(2058));

  // The FAT-32 disk in clusters: a cluster below 2 counts as 2; the number is remembered.
  whenDialog<LscDialog>([](LscDialog& d) {
    // The Cyrillic letter typed before comes back as the Latin C.
    EXPECT_EQ(d.letterEdit()->text(), QStringLiteral("C"));
    EXPECT_EQ(d.numberEdit()->text(), QStringLiteral("10"));
    d.letterEdit()->setText(QStringLiteral("D"));
    EXPECT_EQ(d.startValues()->lines(), (std::vector<QString>{QStringLiteral("ROOT 2"), QStringLiteral("DATA 2")}));
    d.numberEdit()->setText(QStringLiteral("0"));
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kLogicalCluster);
  EXPECT_EQ(app.viewer.position.scope, viewer::NavScope::LogicalCluster);
  const disk::ByteSpan fatBoot = disk::ByteSpan(image).subspan(63488 * 512, 512);
  // The FAT-32 data area follows the reserved sectors (0x0E) and all FAT copies: their count
  // (0x10) times the sectors of one FAT (0x24). Cluster 2 is the first cluster there, so it adds
  // no further offset.
  const std::uint64_t dataStart = disk::le16(fatBoot, 0x0E) + std::uint64_t{fatBoot[0x10]} * disk::le32(fatBoot, 0x24);
  EXPECT_EQ(app.viewer.position.lba, 63488 + dataStart);
}

TEST_F(ViewerCommandsTest, VnmftRefusesOtherDisksAndKeepsThePosition) {
  start();
  window->dispatchCommand(cmd::kViewHex);
  const viewer::ViewerPosition before = app.viewer.position;
  whenDialog<VnmftDialog>([this](VnmftDialog& d) {
    EXPECT_FALSE(d.okButton()->isEnabled());
    d.letterEdit()->setText(QStringLiteral("D"));
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the dialog react as it would to a user.
    Q_EMIT d.letterEdit()->textEdited(QStringLiteral("D"));
    // D: is FAT-32 and has no MFT. The message comes while the dialog is still open, and the
    // record field stays closed along with OK.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_FALSE(d.recordEdit()->isEnabled());
    d.reject();  // the close box
  });
  window->dispatchCommand(cmd::kMftRecord);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "THE DISC IS NOT CORRECTLY SPECIFIED!");
  EXPECT_EQ(messages[0].icon, widgets::MessageIcon::Error);
  EXPECT_EQ(app.viewer.position, before);
  EXPECT_EQ(app.viewMode, 'H');
}

TEST_F(ViewerCommandsTest, ARecordZeroThatIsNoMftIsRefused) {
  // Sector 32 of C: is where record 0 starts, and 1024 bytes are one whole record. This must
  // precede start(), which hands the image to the disks.
  std::fill_n(image.begin() + (2048 + 32) * 512, 1024, 0);  // C:'s $MFT record 0
  start();
  window->dispatchCommand(cmd::kViewHex);
  const viewer::ViewerPosition before = app.viewer.position;
  whenDialog<VnmftDialog>([](VnmftDialog& d) {
    d.letterEdit()->setText(QStringLiteral("C"));
    Q_EMIT d.letterEdit()->textEdited(QStringLiteral("C"));
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kMftRecord);
  // The letter names an NTFS disk, yet the record behind it is empty. One message is expected for
  // the whole attempt, with position and mode as they were before the command.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "THE DISC IS NOT CORRECTLY SPECIFIED!");
  EXPECT_EQ(app.viewer.position, before);
  EXPECT_EQ(app.viewMode, 'H');
}

TEST_F(ViewerCommandsTest, AFileRecordPaintedTwiceThenTheHexViewShowsTheImage) {
  start();
  whenDialog<VnmftDialog>([](VnmftDialog& d) {
    d.letterEdit()->setText(QStringLiteral("C"));
    Q_EMIT d.letterEdit()->textEdited(QStringLiteral("C"));
    d.recordEdit()->setText(QStringLiteral("5"));
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kMftRecord);
  ASSERT_EQ(app.viewMode, 'M');
  EXPECT_EQ(app.viewer.position.record, 5u);
  const disk::Lba lba = app.viewer.position.lba;
  // A record takes two sectors, so record 5 lies 10 sectors after the start of the MFT at 2048 +
  // 32.
  EXPECT_EQ(lba, 2048u + 32 + 10);
  window->show();
  const QImage first = window->grab().toImage();
  const QImage second = window->grab().toImage();
  // Painting must leave the loaded record as it is. A FILE record stores its update-sequence
  // number at each sector's end, and a painter that put the real bytes back in place could change
  // what is shown next.
  EXPECT_EQ(first, second);
  // The record remembers the letter and the number for the next opening.
  EXPECT_EQ(app.viewer.lastLetter, 'C');
  EXPECT_EQ(app.viewer.lastRecord, 5u);
  window->dispatchCommand(cmd::kViewHex);
  EXPECT_EQ(app.viewer.position.lba, lba);  // the position is kept
  EXPECT_EQ(viewBytes(), imageAt(lba));
  const viewer::ViewerScreen layout = viewer::ui::viewerScreen(app);
  const viewer::ScreenBlock* hex = blockAt(layout, 227, 27);
  ASSERT_NE(hex, nullptr);
  char expected[8];
  std::snprintf(expected, sizeof expected, "%02X %02X", image[lba * 512 + 0x1FE], image[lba * 512 + 0x1FF]);
  EXPECT_EQ(hex->lines[31].substr(43), expected);  // the update-sequence number, as stored
  // Down in the record scope is the next record.
  key(Qt::Key_Down);
  // The view is hexadecimal now, but the scope is still the MFT record. The scope decides the
  // step, so Down moves by two sectors and not by one.
  EXPECT_EQ(app.viewer.position.record, 6u);
  EXPECT_EQ(app.viewer.position.lba, lba + 2);
}

TEST_F(ViewerCommandsTest, RscNeedsAHiddenDisk) {
  // A second disk is made from a copy, so disk 0 keeps its ordinary layout and can serve as the
  // refused choice.
  sample::ImageBytes hidden = image;
  ASSERT_TRUE(sample::hideDiskImage(hidden).ok());
  disks.add(1, hidden);
  start();
  int attempts = 0;
  whenDialog<RscDialog>([&attempts](RscDialog& d) {
    // Disks are typed counting from 1: "1" is disk 0 here, and "2" is the hidden disk that was
    // added as number 1.
    d.diskEdit()->setText(QStringLiteral("1"));
    d.partitionEdit()->setText(QStringLiteral("1"));
    d.okButton()->click();  // disk 1 is not hidden: the message, the dialog stays
    EXPECT_NE(d.result(), QDialog::Accepted);
    ++attempts;
    d.diskEdit()->setText(QStringLiteral("2"));
    EXPECT_EQ(d.startValues()->lines().front(), QStringLiteral("BOOT 0"));
    d.numberEdit()->setText(QStringLiteral("5"));
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kPartitionSector);
  // Both tries happen within a single opening of the dialog; a refusal that closed and reopened it
  // would count twice.
  EXPECT_EQ(attempts, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "INCORRECTLY SET TO THE HARD DRIVE.");
  EXPECT_EQ(app.viewMode, 'H');
  EXPECT_EQ(window->screenSize(), ScreenSize::Sector605);
  EXPECT_EQ(app.viewer.position.disk, 1);
  // Partition 1 of the hidden disk still begins at 2048, and the number typed is added to that.
  EXPECT_EQ(app.viewer.position.lba, 2048u + 5);
  EXPECT_EQ(app.viewer.position.scope, viewer::NavScope::PartitionSector);
}

TEST_F(ViewerCommandsTest, VpGptShowsTheBackupArray) {
  sample::ImageBytes gpt(8192 * 512, 0);
  sample::GptLayout layout;
  for (int i = 0; i < 10; ++i)
    layout.entries.push_back({sample::kGuidBasicData, {}, 64u + 100u * i, 64u + 100u * i + 99, 0, "p" + std::to_string(i)});
  ASSERT_TRUE(sample::writeGpt(gpt, layout).ok());
  disks.add(1, gpt);
  start();
  whenDialog<VpGptDialog>([](VpGptDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Выбор физического диска с копией таблицы GPT");
    d.disks()->choose(1);
    d.okButton()->click();
  });
  window->dispatchCommand(cmd::kGptCopy);
  EXPECT_EQ(app.viewMode, 'G');
  EXPECT_EQ(app.viewer.position.disk, 1);
  // The backup header is the disk's last sector, 8191. The array of 128 entries of 128 bytes takes
  // the 32 sectors before it, so it begins at 8159.
  EXPECT_EQ(app.viewer.position.lba, 8192u - 33);
  const viewer::ViewerScreen screen = viewer::ui::viewerScreen(app);
  const viewer::ScreenBlock* data = blockAt(screen, 145, 180);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->lines.size(), 12u);  // title, heading, ten entries
  EXPECT_NE(data->lines[11].find("p9"), std::string::npos);
}

TEST_F(ViewerCommandsTest, KeysMoveAndSwitchTheCharacterSet) {
  start();
  window->dispatchCommand(cmd::kViewHex);
  // Each key starts where the last one ended: Down adds 1, Right 2, Page Down 128, and Left takes
  // 2 away. From 3, Page Down gives 131, so steps are added and not rounded to a block.
  key(Qt::Key_Down);
  EXPECT_EQ(app.viewer.position.lba, 1u);
  key(Qt::Key_Right);
  EXPECT_EQ(app.viewer.position.lba, 3u);
  key(Qt::Key_PageDown);
  EXPECT_EQ(app.viewer.position.lba, 131u);
  key(Qt::Key_Left);
  EXPECT_EQ(app.viewer.position.lba, 129u);
  key(Qt::Key_End);
  EXPECT_EQ(app.viewer.position.lba, 131071u);
  key(Qt::Key_PageDown);
  // At either end of the disk a further step leaves the position alone; Up at LBA 0 is checked the
  // same way below.
  EXPECT_EQ(app.viewer.position.lba, 131071u);
  key(Qt::Key_Home);
  EXPECT_EQ(app.viewer.position.lba, 0u);
  key(Qt::Key_Up);
  EXPECT_EQ(app.viewer.position.lba, 0u);
  EXPECT_EQ(viewBytes(), imageAt(0));
  key(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(app.viewer.charSet, viewer::CharSet::Cp866);
  EXPECT_EQ(blockAt(viewer::ui::viewerScreen(app), 235, 10)->lines[0].substr(63), " cp866");
  key(Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(app.viewer.charSet, viewer::CharSet::Cp1251);
  EXPECT_EQ(questionsAsked, 0);
}

TEST_F(ViewerCommandsTest, TheVirtualDiskEntryPointOpensTheViewerAtIt) {
  start();
  viewer::ViewedVolume vd;
  // The values describe the same place as C:, so the expected addresses match those of the
  // letter-based dialogs.
  vd.disk = 0;
  vd.start = 2048;
  vd.fsKind = disk::FsKind::Ntfs;
  vd.sectorsPerCluster = 8;
  vd.mftLcn = 4;
  whenDialog<VnmftvDialog>([](VnmftvDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Show the MFT record number "));
    EXPECT_EQ(d.parameterText(0), QStringLiteral("1"));
    EXPECT_EQ(d.parameterText(1), QStringLiteral("2048"));
    EXPECT_EQ(d.parameterText(2), QStringLiteral("4"));
    // The cluster size is shown in bytes: 8 sectors x 512.
    EXPECT_EQ(d.parameterText(3), QStringLiteral("4096"));
    d.recordEdit()->setText(QStringLiteral("5"));
    d.okButton()->click();
  });
  viewer::ui::openVirtualDiskView(*window, vd, viewer::ui::VirtualTarget::MftRecord);
  EXPECT_EQ(app.viewMode, 'M');
  EXPECT_EQ(window->screenSize(), ScreenSize::Sector605);
  EXPECT_EQ(app.viewer.position.scope, viewer::NavScope::VirtualMftRecord);
  EXPECT_EQ(app.viewer.position.lba, 2048u + 32 + 10);
  const viewer::ViewerScreen m = viewer::ui::viewerScreen(app);
  ASSERT_NE(blockAt(m, 420, 450), nullptr);  // the virtual panel
  EXPECT_EQ(blockAt(m, 420, 450)->lines[5].substr(0, 4), "#FMT");
  // In the virtual record scope the keys move sectors.
  key(Qt::Key_Down);
  // One sector on, from 10 to 11 past the MFT's start. In the ordinary record scope the same key
  // would go two sectors, to record 6.
  EXPECT_EQ(app.viewer.position.lba, 2048u + 32 + 11);

  // Command 831: L_SC for the virtual disk in clusters, no letter to type.
  whenDialog<LscDialog>([](LscDialog& d) {
    // The dialog has no letter field for a virtual disk, so nothing has to be chosen first and OK
    // is available at once.
    EXPECT_EQ(d.letterEdit(), nullptr);
    EXPECT_TRUE(d.okButton()->isEnabled());
    d.numberEdit()->setText(QStringLiteral("4"));
    d.okButton()->click();
  });
  // The command carries no volume, so it works on the one that openVirtualDiskView was given
  // above.
  window->dispatchCommand(cmd::kVirtualCluster);
  EXPECT_EQ(app.viewMode, 'H');
  EXPECT_EQ(app.viewer.position.scope, viewer::NavScope::VirtualCluster);
  // Cluster 4 x 8 sectors = 32, counted from the virtual disk's start at 2048.
  EXPECT_EQ(app.viewer.position.lba, 2048u + 32);
  ASSERT_NE(blockAt(viewer::ui::viewerScreen(app), 146, 204), nullptr);
  EXPECT_EQ(blockAt(viewer::ui::viewerScreen(app), 146, 204)->lines[0], "VD1");
}

}  // namespace
}  // namespace vartena::viewer_ui_test
