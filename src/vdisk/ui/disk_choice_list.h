// The list of physical disks 0 to 7 of the virtual-disk dialogs: under the heading "TYPE
// SERIAL NUMBER     CAPACITY", one radio button per disk with its catalogue line; the button of
// an absent disk is disabled.
#pragma once

#include <QGroupBox>
#include <array>
#include <functional>
#include <optional>

#include "disk/partition_scan.h"
#include "texts/language.h"

class QButtonGroup;
class QRadioButton;

namespace vartena::vdisk::ui {

class DiskChoiceList final : public QGroupBox {
 public:
  DiskChoiceList(const QString& title, const disk::PartitionTables& tables, texts::UiLanguage lang, QWidget* parent);

  // Checks the disk's button (none: every button clear) without calling the chosen hook.
  void setChosen(std::optional<disk::DiskNumber> n);
  std::optional<disk::DiskNumber> chosen() const;
  // Called when the user chooses a disk.
  void setChosenHook(std::function<void(disk::DiskNumber)> hook) { m_hook = std::move(hook); }
  QRadioButton* button(disk::DiskNumber n) const { return m_buttons[static_cast<std::size_t>(n)]; }

 private:
  std::array<QRadioButton*, disk::kMaxDisks> m_buttons{};
  QButtonGroup* m_group = nullptr;
  std::function<void(disk::DiskNumber)> m_hook;
};

}  // namespace vartena::vdisk::ui
