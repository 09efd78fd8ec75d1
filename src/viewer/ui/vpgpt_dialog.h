// VP_GPT: the choice of the disk whose backup GPT the viewer shows (command 2227): the eight
// disks as VPSECTOR lists them and an OK button.
#pragma once

#include <QDialog>
#include <optional>

#include "disk/partition_scan.h"
#include "texts/language.h"

class QPushButton;

namespace vartena::viewer::ui {

class DiskChoiceList;

class VpGptDialog final : public QDialog {
 public:
  VpGptDialog(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& diskChoice,
              texts::UiLanguage lang, QWidget* parent);
  // The disk after OK.
  const std::optional<int>& chosen() const { return m_chosen; }
  DiskChoiceList* disks() const { return m_disks; }
  QPushButton* okButton() const { return m_ok; }

 private:
  DiskChoiceList* m_disks = nullptr;
  QPushButton* m_ok = nullptr;
  std::optional<int> m_chosen;
};

}  // namespace vartena::viewer::ui
