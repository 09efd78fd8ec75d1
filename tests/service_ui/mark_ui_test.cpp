// ZZ and the commands 2301 and 2302: which disks each role offers, and the marks set and removed
// through the dialog, each disk with its own question.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

#include "disk/disk_catalogue.h"
#include "disktexts/disk_rows.h"
#include "service/ui/disk_rows.h"
#include "service/ui/zz_dialog.h"
#include "service_fixture.h"
#include "texts/cp1251.h"
#include "widgets/command_ids.h"

namespace vartena::service_ui_test {
namespace {

using service::ui::ZzDialog;
using service::ui::ZzRole;

// Disks are added to memory first, then start() brings up the window, and ZZ is either built
// directly from a list of records or reached through its command. Marks are checked in the raw
// disk bytes, so these tests fix both what the dialog offers and what ends up on the disk.
class MarkUiTest : public ServiceUiTest {
 protected:
  // Identifies all slots, including empty ones, and returns a snapshot that doesn't follow later
  // changes to the disks. It reads through app.disks, so the tests call it after start().
  std::array<disk::DiskRecord, disk::kMaxDisks> records() {
    std::array<disk::DiskRecord, disk::kMaxDisks> r;
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
      r[static_cast<std::size_t>(n)] = disk::identifyDisk(*app.disks, n);
    return r;
  }
};

TEST_F(MarkUiTest, TheServiceMenuItemsAreEnabled) {
  memory->add(0, std::vector<std::uint8_t>(1024 * 512, 0));
  start();
  for (int id : {widgets::cmd::kAllowWriting, widgets::cmd::kRemoveWriting, widgets::cmd::kClone, widgets::cmd::kZeroDisk,
                 widgets::cmd::kSectorsToFile}) {
    // The ASSERT stops the test on a missing action, since the next line dereferences it.
    ASSERT_NE(window->action(id), nullptr) << id;
    EXPECT_TRUE(window->action(id)->isEnabled()) << id;
  }
}

TEST_F(MarkUiTest, EachRoleOffersItsDisks) {
  memory->add(0, std::vector<std::uint8_t>(1024 * 512, 0));          // plain
  memory->add(1, withMark(std::vector<std::uint8_t>(1024 * 512, 0)));  // marked
  memory->add(3, std::vector<std::uint8_t>(1024 * 512, 0));          // the system disk
  memory->add(4, withMark(std::vector<std::uint8_t>(1024 * 512, 0)));  // the marked program disk
  start();
  // The system and program flags are set by hand after start(), and they reach the dialog as an
  // argument of their own, apart from the records.
  app.systemDisks.system[3] = true;
  app.systemDisks.program[4] = true;
  const auto r = records();
  struct Case {
    ZzRole role;
    std::array<bool, 8> enabled;
  };
  // Allow leaves only disk 0, because 1 and 4 are already marked and 3 is the system disk. Remove
  // offers both marked disks: being the program disk does not keep 4 from losing its mark.
  for (const Case c : {Case{ZzRole::Allow, {true, false, false, false, false, false, false, false}},
                       Case{ZzRole::Remove, {false, true, false, false, true, false, false, false}}}) {
    ZzDialog dialog(c.role, r, app.systemDisks, texts::UiLanguage::English, window.get());
    for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
      EXPECT_EQ(dialog.rows()->button(0, n)->isEnabled(), c.enabled[static_cast<std::size_t>(n)]) << "disk " << n;
      // Buttons count from 1 while slots count from 0, so slot 0 reads " 1".
      EXPECT_EQ(dialog.rows()->button(0, n)->text(), QStringLiteral(" %1").arg(n + 1));
      EXPECT_EQ(dialog.rows()->rowText(n).toStdString(), texts::cp1251ToUtf8(disktexts::diskRow(r[static_cast<std::size_t>(n)], texts::UiLanguage::English)));
    }
  }
  ZzDialog allow(ZzRole::Allow, r, app.systemDisks, texts::UiLanguage::English, window.get());
  EXPECT_EQ(allow.windowTitle(), QStringLiteral("ENABLE WRITING TO THE SELECTED DISK"));
  EXPECT_EQ(allow.applyButton()->text(), QStringLiteral("APPLY"));
  // The marked disk still shows its state in the row, even though this role can't choose it.
  EXPECT_TRUE(allow.rows()->rowText(1).contains(QStringLiteral("allowed")));
  ZzDialog remove(ZzRole::Remove, r, app.systemDisks, texts::UiLanguage::Russian, window.get());
  EXPECT_EQ(remove.windowTitle(), QStringLiteral("ЗАПРЕТИТЬ ЗАПИСЬ НА ВЫБРАННЫЙ ДИСК"));
  EXPECT_EQ(remove.applyButton()->text(), QStringLiteral("ПРИМЕНИТЬ"));
}

TEST_F(MarkUiTest, TickedDisksAreMarkedInOrderEachWithItsQuestion) {
  auto empty = memory->add(0, std::vector<std::uint8_t>(1024 * 512, 0));
  std::vector<std::uint8_t> used(1024 * 512, 0);
  // One non-zero byte in sector 62, outside the 16 bytes of the mark, makes the disk count as
  // used. It also shows later whether the rest of the sector was kept.
  used[62 * 512 + 300] = 0x77;
  auto data = memory->add(2, used);
  auto declined = memory->add(5, used);
  start();
  int cancelled = 0;
  answer = [&](const widgets::MessageRequest& r) {
    // OK for disk 3, Cancel for disk 6; Cancel is the default.
    EXPECT_TRUE(r.okCancel);
    EXPECT_TRUE(r.defaultNo);
    // The question names the disk by its number from 1 between double spaces, so slot 5 is found
    // as "  6  ". Cancel is answered as No.
    if (r.text.find("  6  ") != std::string::npos) {
      ++cancelled;
      return widgets::MessageAnswer::No;
    }
    return widgets::MessageAnswer::Yes;
  };
  onDialog = [](QDialog& d) {
    auto& zz = dynamic_cast<ZzDialog&>(d);
    EXPECT_EQ(zz.role(), ZzRole::Allow);
    // The rows tick independently, so several disks can be marked by one APPLY.
    for (int n : {0, 2, 5}) zz.rows()->button(0, n)->setChecked(true);
    zz.applyButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kAllowWriting);
  ASSERT_EQ(messages.size(), 2u) << "disk 1 asks nothing; disks 3 and 6 ask";
  EXPECT_EQ(messages[0].title, "Possible fatal error!");
  EXPECT_NE(messages[0].text.find("  3  "), std::string::npos);
  EXPECT_NE(messages[1].text.find("  6  "), std::string::npos);
  EXPECT_EQ(cancelled, 1);
  // The mark is 16 bytes at the start of sector 62, which is byte 31744 of the disk.
  EXPECT_TRUE(std::equal(empty->bytes.begin() + 62 * 512, empty->bytes.begin() + 62 * 512 + 16, "WRITING ENABLED "));
  EXPECT_TRUE(std::equal(data->bytes.begin() + 62 * 512, data->bytes.begin() + 62 * 512 + 16, "WRITING ENABLED "));
  EXPECT_EQ(data->bytes[62 * 512 + 300], 0x77);
  // The declined disk must be unchanged byte for byte, though the disk before it in the same run
  // was written.
  EXPECT_EQ(declined->bytes, used);

  messages.clear();
  onDialog = [](QDialog& d) {
    auto& zz = dynamic_cast<ZzDialog&>(d);
    EXPECT_EQ(zz.role(), ZzRole::Remove);
    // Slot 5 never received a mark because its question was declined, so there is nothing to
    // remove from it.
    EXPECT_FALSE(zz.rows()->button(0, 5)->isEnabled());
    zz.rows()->button(0, 2)->setChecked(true);
    zz.applyButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kRemoveWriting);
  EXPECT_TRUE(messages.empty());
  // The 16 bytes were zero before marking, so removal has to put zeros back for the whole disk to
  // equal its first contents. No question is asked on this way.
  EXPECT_EQ(data->bytes, used) << "the mark removed, the data kept";
  EXPECT_TRUE(terminations.empty());
}

TEST_F(MarkUiTest, ADiskThatChangedSinceTheListIsRefusedWithItsMessage) {
  auto d = memory->add(0, std::vector<std::uint8_t>(1024 * 512, 0));
  start();
  onDialog = [d](QDialog& dialog) {
    auto& zz = dynamic_cast<ZzDialog&>(dialog);
    zz.rows()->button(0, 0)->setChecked(true);
    // The size drops from 1024 to 40 sectors between the listing and APPLY, so the disk no longer
    // fits the record the dialog was built from, and sector 62 is gone as well.
    d->bytes.resize(40 * 512);  // the disk shrank after it was listed: it is not the confirmed disk
    zz.applyButton()->click();
  };
  window->dispatchCommand(widgets::cmd::kAllowWriting);
  // The refusal is the only message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "WRITING TO THE DISK IS REFUSED");
  EXPECT_NE(messages[0].text.find("Another disk is now under this number"), std::string::npos);
}

}  // namespace
}  // namespace vartena::service_ui_test
