// VPSECTOR: the choice of a physical sector (command 2201). The eight disks with their lines,
// the address as cylinder-head-sector or as an LBA (the form is remembered between openings),
// "All sectors" of the chosen disk; every change of disk or form converts the typed address and
// rewrites both forms, clamped to the disk. Nothing is enabled until a disk is chosen.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "disk/disk_types.h"
#include "disk/partition_scan.h"
#include "texts/language.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace vartena::viewer::ui {

class DiskChoiceList;
class NumberEdit;

class VpsectorDialog final : public QDialog {
 public:
  // sectorsOf gives a disk's size in sectors (0 when it cannot be opened).
  VpsectorDialog(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& diskChoice,
                 bool lbaForm, std::function<std::uint64_t(int disk)> sectorsOf, disk::DiskNumber currentDisk,
                 disk::Lba currentLba, texts::UiLanguage lang, QWidget* parent);

  struct Choice {
    disk::DiskNumber disk = 0;
    disk::Lba lba = 0;
  };
  // The choice after "View" (empty when the dialog was closed).
  const std::optional<Choice>& choice() const { return m_choice; }
  bool lbaForm() const;

  DiskChoiceList* disks() const { return m_disks; }
  QRadioButton* chsFormButton() const { return m_chsForm; }
  QRadioButton* lbaFormButton() const { return m_lbaForm; }
  NumberEdit* cylinderEdit() const { return m_cylinder; }
  NumberEdit* headEdit() const { return m_head; }
  NumberEdit* sectorEdit() const { return m_sector; }
  NumberEdit* lbaEdit() const { return m_lba; }
  QLabel* allSectorsLabel() const { return m_allSectors; }
  QPushButton* viewButton() const { return m_view; }

 private:
  void onDiskChosen(int disk);
  void onFormChanged();
  // Converts the address of the form in use and rewrites both forms.
  disk::Lba convert(bool fromLbaForm);
  void enableAll(bool on);
  disk::DiskGeometry geometry() const;

  std::function<std::uint64_t(int)> m_sectorsOf;
  texts::UiLanguage m_lang;
  DiskChoiceList* m_disks = nullptr;
  QRadioButton* m_chsForm = nullptr;
  QRadioButton* m_lbaForm = nullptr;
  NumberEdit* m_cylinder = nullptr;
  NumberEdit* m_head = nullptr;
  NumberEdit* m_sector = nullptr;
  NumberEdit* m_lba = nullptr;
  QLabel* m_allSectors = nullptr;
  QPushButton* m_view = nullptr;
  std::uint64_t m_total = 0;
  bool m_lastFormLba = true;
  std::optional<Choice> m_choice;
};

}  // namespace vartena::viewer::ui
