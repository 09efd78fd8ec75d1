// DDD, WRIT_CLON and the command 2300: the choices the dialog allows, the request COPY makes, the
// window's fields, and the copy end to end with its message and the end of the run.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "disk/disk_catalogue.h"
#include "service/ui/clone_command.h"
#include "service/ui/ddd_dialog.h"
#include "service/ui/disk_rows.h"
#include "service/ui/writ_clon_window.h"
#include "service_fixture.h"
#include "widgets/command_ids.h"

namespace vartena::service_ui_test {
namespace {

using service::ui::DddDialog;

// Three disks of 4000 sectors cover the choices: disk 0 with data to copy, disk 1 marked for
// writing, and disk 2 present but unmarked, so it may be a source and never a target.
class CloneUiTest : public ServiceUiTest {
 protected:
  void SetUp() override {
    ServiceUiTest::SetUp();
    source = memory->add(0, seededBytes(4000 * 512, 5));
    target = memory->add(1, withMark(std::vector<std::uint8_t>(4000 * 512, 0)));
    memory->add(2, std::vector<std::uint8_t>(4000 * 512, 0));  // not marked
  }
  // Identifies every slot, including those without a disk, because the dialog has a row for each
  // of them.
  std::array<disk::DiskRecord, disk::kMaxDisks> records() {
    std::array<disk::DiskRecord, disk::kMaxDisks> r;
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
      r[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
    return r;
  }
  std::shared_ptr<testing::MemoryDisk> source, target;
};

TEST_F(CloneUiTest, TheDialogOffersMarkedTargetsAndNeverOneDiskTwice) {
  start();
  DddDialog d(records(), texts::UiLanguage::English, window.get());
  auto* rows = d.rows();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("THE SELECT PHYSICAL DISKS AND A RANGE OF SECTORS"));
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    // Column 0 holds the sources and column 1 the targets. A source only has to be present, while
    // a target also needs the mark.
    EXPECT_EQ(rows->button(0, n)->isEnabled(), n <= 2) << "source " << n;
    EXPECT_EQ(rows->button(1, n)->isEnabled(), n == 1) << "target " << n;
  }
  EXPECT_FALSE(d.startEdit()->isEnabled());
  EXPECT_FALSE(d.copyButton()->isEnabled());
  EXPECT_FALSE(d.asymmetricBox()->isEnabled());

  rows->button(0, 1)->click();  // the marked disk as the source
  EXPECT_FALSE(rows->button(1, 1)->isEnabled()) << "it cannot be the target as well";
  EXPECT_EQ(d.startEdit()->text(), QStringLiteral("0"));
  EXPECT_EQ(d.endEdit()->text(), QStringLiteral("3999")) << "the real last sector";
  EXPECT_TRUE(d.endLbaButton()->isChecked());
  // Choosing another source frees disk 1 as a target again. COPY stays disabled until both sides
  // are chosen.
  rows->button(0, 0)->click();
  EXPECT_TRUE(rows->button(1, 1)->isEnabled());
  EXPECT_FALSE(d.copyButton()->isEnabled());
  rows->button(1, 1)->click();
  EXPECT_FALSE(rows->button(0, 1)->isEnabled());
  EXPECT_TRUE(d.copyButton()->isEnabled());
  EXPECT_TRUE(d.asymmetricBox()->isEnabled());
  EXPECT_EQ(d.targetStartEdit()->text(), QStringLiteral("0"));

  d.endCountButton()->click();
  // Switching the form discards the typed value, so an LBA is not silently read as a count.
  EXPECT_EQ(d.endEdit()->text(), QStringLiteral("0")) << "either end form starts from 0";
  d.startEdit()->setText(QStringLiteral("100"));
  // The end field now holds a count: 50 sectors from 100 end at 149. With the asymmetric box off,
  // the target starts at the source's own 100.
  d.endEdit()->setText(QStringLiteral("50"));
  d.copyButton()->click();
  ASSERT_TRUE(d.choice().has_value());
  EXPECT_EQ(d.choice()->first, 100u);
  EXPECT_EQ(d.choice()->last, 149u);
  EXPECT_EQ(d.choice()->targetFirst, 100u);
}

TEST_F(CloneUiTest, AsymmetricCopyingTakesItsOwnTargetStart) {
  start();
  DddDialog d(records(), texts::UiLanguage::Russian, window.get());
  EXPECT_EQ(d.copyButton()->text(), QStringLiteral("КОПИРОВАТЬ ДИСК-ДИСК"));
  d.rows()->button(0, 0)->click();
  d.rows()->button(1, 1)->click();
  d.asymmetricBox()->setChecked(true);
  EXPECT_TRUE(d.targetStartEdit()->isEnabled());
  // The mirrored start is cleared, so the target start has to be typed deliberately.
  EXPECT_TRUE(d.targetStartEdit()->text().isEmpty());
  d.startEdit()->setText(QStringLiteral("0"));
  // The end form is still the default one, so 99 is the last sector and not a count.
  d.endEdit()->setText(QStringLiteral("99"));
  d.targetStartEdit()->setText(QStringLiteral("1000"));
  d.newProtocolBox()->setChecked(true);
  d.copyButton()->click();
  ASSERT_TRUE(d.choice().has_value());
  EXPECT_EQ(d.choice()->last, 99u);
  EXPECT_EQ(d.choice()->targetFirst, 1000u);
  EXPECT_TRUE(d.choice()->newProtocol);
  // Switching the box off drops the typed 1000 and shows the source start again.
  d.asymmetricBox()->setChecked(false);
  EXPECT_EQ(d.targetStartEdit()->text(), QStringLiteral("0"));
}

TEST_F(CloneUiTest, ClosingTheDialogEndsTheRun) {
  start();
  // The hook acts on the dialog that the command opens, so it must be set before the dispatch.
  onDialog = [](QDialog& dialog) { dialog.reject(); };
  window->dispatchCommand(widgets::cmd::kClone);
  EXPECT_EQ(terminations.size(), 1u);
  // The target is compared with its mark included: closing the dialog must not even clear that.
  EXPECT_EQ(target->bytes, withMark(std::vector<std::uint8_t>(4000 * 512, 0)));
}

TEST_F(CloneUiTest, TheCopyRunsUnderWritClonAndEndsWithItsMessage) {
  start();
  onDialog = [](QDialog& dialog) {
    auto& d = dynamic_cast<DddDialog&>(dialog);
    d.rows()->button(0, 0)->click();
    d.rows()->button(1, 1)->click();
    d.asymmetricBox()->setChecked(true);
    d.startEdit()->setText(QStringLiteral("0"));
    d.endEdit()->setText(QStringLiteral("99"));
    d.targetStartEdit()->setText(QStringLiteral("1000"));
    d.copyButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kClone);
  // The copy goes on after the dispatch returns, so the window's fixed properties are checked
  // first and the results only once the command is no longer busy.
  service::ui::CloneCommand* command = service::ui::cloneCommandOf(*window);
  ASSERT_NE(command, nullptr);
  ASSERT_NE(command->window(), nullptr);
  EXPECT_EQ(command->window()->periodMs(), 5000);
  EXPECT_EQ(command->window()->windowTitle(), QStringLiteral("THE PROCESS OF CLONING"));
  EXPECT_EQ(command->window()->stopButton()->text(), QStringLiteral("To stop the program"));
  ASSERT_TRUE(waitFor([&] { return !command->busy(); }));
  // Source sectors 0 to 99 must appear at 1000 to 1099 of the target. A copy that ignored the
  // separate target start would put them at 0.
  EXPECT_TRUE(std::equal(source->bytes.begin(), source->bytes.begin() + 100 * 512, target->bytes.begin() + 1000 * 512));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Cloning complete      ");
  EXPECT_NE(messages[0].text.find("Beginning  output   area         1 000 \r\n"), std::string::npos) << messages[0].text;
  EXPECT_EQ(terminations.size(), 1u) << "the run ends after the cloning";
}

TEST_F(CloneUiTest, WritClonShowsWhereTheCopyStands) {
  start();
  service::CopyProgress progress;
  progress.operation.firstLba = 0;
  progress.operation.total = 100000;
  // The position is 16132: one cylinder of 16065 sectors, one track of 63 and 4 more. Sectors
  // count from 1, so offset 4 is shown as sector 5.
  progress.operation.position = 16065 + 63 + 4;  // cylinder 1, head 1, sector 5
  progress.operation.done = 16132;
  progress.badSectors = 3;
  auto* w = new service::ui::WritClonWindow(window.get(), progress, 99999, "10:20:30", texts::UiLanguage::English);
  // A fixed clock of 4000 ms makes speed and remaining time exact. It must be set before fill(),
  // which is called directly here instead of waiting for the refresh period.
  w->setElapsedClock([] { return qint64{4000}; });
  w->fill();
  EXPECT_EQ(w->lbaText(), QStringLiteral("       16 132"));
  EXPECT_EQ(w->cylinderText(), QStringLiteral("1"));
  EXPECT_EQ(w->headText(), QStringLiteral("1"));
  EXPECT_EQ(w->sectorText(), QStringLiteral("5"));
  EXPECT_EQ(w->readOutText(), QStringLiteral("16132"));
  // Counted from the last sector passed to the window: 99999 - 16132 = 83867, one less than total
  // minus done.
  EXPECT_EQ(w->remainedText(), QStringLiteral("83867"));
  EXPECT_EQ(w->wrongText(), QStringLiteral("3"));
  // 16132 sectors in 4 s: 4033 per second, 2064 KB/s; 83867 / 4033 = 20 s left.
  EXPECT_EQ(w->speedKbText(), QStringLiteral("2064"));
  // The first time is the string given to the constructor, and the remaining seconds are rounded
  // down from 20.79.
  EXPECT_EQ(w->timesText(), QStringLiteral("Neglected:10:20:30    Passed: 0:00:04   Remained:       20"));
  // Deleted by hand, because its parent window outlives the local progress that it was built on.
  delete w;
}

}  // namespace
}  // namespace vartena::service_ui_test
