// HD_OFF: the disk to hide from the system (command 2002) or to make visible again (2003). Eight
// choices " 1" to " 8" with the disks' rows, each enabled only when the role's test holds for that
// disk; the explanation of the role and what this system does instead of a restart; OK and Cancel.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/system_disks.h"
#include "texts/language.h"

class QLabel;
class QPushButton;

namespace vartena::service::ui {

class DiskRows;

enum class HdOffRole { Hide, Restore };

class HdOffDialog final : public QDialog {
 public:
  // heads: sectors 0-62 of each disk as read, nothing where a disk could not be read.
  HdOffDialog(HdOffRole role, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
              const std::array<std::optional<std::vector<std::uint8_t>>, disk::kMaxDisks>& heads,
              const disk::SystemDisks& system, texts::UiLanguage lang, QWidget* parent);

  // The chosen disk after OK; nothing when none was chosen.
  std::optional<disk::DiskNumber> chosen() const;
  DiskRows* rows() const { return m_rows; }
  QLabel* explanation() const { return m_explanation; }
  QLabel* note() const { return m_note; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  DiskRows* m_rows = nullptr;
  QLabel* m_explanation = nullptr;
  QLabel* m_note = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace vartena::service::ui
