// ZZ: the disk list of the write permission, in its two roles. Allowing offers the disks that are
// present, not marked and hold neither "/" nor the program folder; removing offers the marked
// disks. APPLY closes the dialog with the ticked disks; closing it otherwise changes nothing.
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "disk/disk_catalogue.h"
#include "disk/system_disks.h"
#include "texts/language.h"

class QPushButton;

namespace vartena::service::ui {

class DiskRows;

enum class ZzRole { Allow, Remove };

class ZzDialog final : public QDialog {
 public:
  ZzDialog(ZzRole role, const std::array<disk::DiskRecord, disk::kMaxDisks>& records, const disk::SystemDisks& system,
           texts::UiLanguage lang, QWidget* parent);

  // The ticked disks in the order 0 to 7 (read after APPLY).
  std::vector<disk::DiskNumber> ticked() const;
  DiskRows* rows() const { return m_rows; }
  QPushButton* applyButton() const { return m_apply; }
  ZzRole role() const { return m_role; }

 private:
  ZzRole m_role;
  DiskRows* m_rows = nullptr;
  QPushButton* m_apply = nullptr;
};

}  // namespace vartena::service::ui
