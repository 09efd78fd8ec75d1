// V_BOOT, V_MFT and V_FR: the modal dialogs that model a virtual disk from a boot sector, the $MFT
// record or a FILE record. Each has the input LBA with APPLY, the disk list, the values its
// computation gives (V_FR also its six diagnostic lines), the compliance field, RUN RECONSTRUCTION
// (enabled only after a consistent computation) and the buttons "Sector", "Cluster" and "No MFT"
// that open the sector viewer at the computed volume. The dialog reads and stores the run's
// VirtualDiskParams; it never posts a command itself: after it closes, followUp() says which
// internal command the caller posts (2207, 830, 831, 832, or 0 for none).
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "texts/language.h"
#include "vdisk/boot_computation.h"
#include "vdisk/compliance.h"
#include "vdisk/mft_computation.h"
#include "vdisk/record_computation.h"
#include "vdisk/virtual_disk_params.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vartena::vdisk::ui {

class DiskChoiceList;

enum class DialogKind { Boot, Mft, Record };

// Which of the viewer's virtual-disk commands have a handler (the buttons are enabled only then).
using CommandAvailable = std::function<bool(int commandId)>;

class VirtualDiskDialog final : public QDialog {
 public:
  VirtualDiskDialog(DialogKind kind, VirtualDiskParams& params, disk::DiskProvider& disks,
                    const disk::PartitionTables& tables, texts::UiLanguage lang, CommandAvailable available,
                    QWidget* parent);

  DialogKind kind() const { return m_kind; }
  // APPLY: the typed LBA (clamped to the disk, shown back grouped) and its computation.
  void apply();
  // RUN RECONSTRUCTION: the fragment table; when built, the dialog closes with followUp 2207.
  void runReconstruction();
  // The internal command to post after the dialog closed (0: none).
  int followUp() const { return m_followUp; }

  QLineEdit* lbaEdit() const { return m_lba; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* runButton() const { return m_run; }
  QPushButton* sectorButton() const { return m_sector; }
  QPushButton* clusterButton() const { return m_cluster; }
  QPushButton* mftButton() const { return m_mftRecord; }
  DiskChoiceList* diskList() const { return m_disks; }
  QString complianceText() const;
  // The value fields, by row in the dialog's order (V_BOOT: type, cluster size, $MFT cluster,
  // reserved sectors, FAT size, root cluster, root entries, MFT start; V_MFT: start, cluster size,
  // MFT cluster; V_FR: start, MFT start).
  QString valueText(int row) const;
  int valueRows() const { return static_cast<int>(m_values.size()); }
  // V_FR: the diagnostic line (0 to 5).
  QString lineText(int line) const;
  QRadioButton* fileSystemButton(FsType type) const;

 private:
  void build(const disk::PartitionTables& tables);
  void chooseDisk(disk::DiskNumber n, const disk::DiskRecord& record);
  void showBoot(const BootComputation& c);
  void showMft(const MftComputation& c);
  void showRecord(const RecordComputation& c);
  void clearShown();
  void setCompliance(Compliance c);
  void updateButtons();
  void closeWith(int command);
  disk::Lba typedLba() const;
  disk::Lba& storedInput();

  DialogKind m_kind;
  VirtualDiskParams& m_params;
  disk::DiskProvider& m_provider;
  const disk::PartitionTables& m_tables;
  texts::UiLanguage m_lang;
  CommandAvailable m_available;
  Compliance m_compliance = Compliance::Empty;
  int m_followUp = 0;

  QLineEdit* m_lba = nullptr;
  QPushButton* m_apply = nullptr;
  DiskChoiceList* m_disks = nullptr;
  std::vector<QLabel*> m_values;
  std::array<QLabel*, kRecordLines> m_lines{};
  std::array<QRadioButton*, 3> m_fileSystems{};  // NTFS, FAT32, FAT16
  QLabel* m_copyNote = nullptr;
  QLabel* m_compliancePane = nullptr;
  QPushButton* m_run = nullptr;
  QPushButton* m_sector = nullptr;
  QPushButton* m_cluster = nullptr;
  QPushButton* m_mftRecord = nullptr;
};

}  // namespace vartena::vdisk::ui
