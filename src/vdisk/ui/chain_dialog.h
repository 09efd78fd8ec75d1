// V_DISK: the modal dialog of the virtual disk from MFT chains. The disk list, the three imports
// (a boot sector or its copy, the start of the MFT or of its mirror, a FILE record of the MFT's
// first fragment) each with "To apply", the virtual disk's start and cluster size, eight fragment
// rows (box, first LBA, end LBA) checked when a box is set, and RUN RECONSTRUCTION, which stores
// the chain table into the run's VirtualDiskParams and closes with accept(). The close box cancels.
#pragma once

#include <QDialog>
#include <array>

#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "texts/language.h"
#include "vdisk/chain_import.h"
#include "vdisk/chain_table.h"
#include "vdisk/virtual_disk_params.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vartena::vdisk::ui {

class DiskChoiceList;

class ChainDialog final : public QDialog {
 public:
  ChainDialog(VirtualDiskParams& params, disk::DiskProvider& disks, const disk::PartitionTables& tables,
              texts::UiLanguage lang, QWidget* parent);

  // "To apply" of an import: the typed LBA, the import, its values shown or its message.
  void applyImport(ChainImportKind kind);
  // A row's box set by the user: the row is checked, and emptied with a message when it fails.
  void rowBoxSet(std::size_t row);
  // RUN RECONSTRUCTION: the fields into the chain table; when it is ready, accept().
  void run();

  DiskChoiceList* diskList() const { return m_disks; }
  QLineEdit* importEdit(ChainImportKind kind) const { return m_imports[index(kind)]; }
  QPushButton* importButton(ChainImportKind kind) const { return m_importButtons[index(kind)]; }
  QLineEdit* startEdit() const { return m_start; }
  QLineEdit* clusterEdit() const { return m_cluster; }
  QCheckBox* rowBox(std::size_t row) const { return m_boxes[row]; }
  QLineEdit* rowStart(std::size_t row) const { return m_rowStarts[row]; }
  QLineEdit* rowEnd(std::size_t row) const { return m_rowEnds[row]; }
  QPushButton* runButton() const { return m_run; }

 private:
  static std::size_t index(ChainImportKind kind) { return static_cast<std::size_t>(kind); }
  void build(const disk::PartitionTables& tables);
  void chooseDisk(disk::DiskNumber n, const disk::DiskRecord& record);
  void showTable();
  void clearRowFields();
  void setEnabledFields(bool enabled);
  ChainRow typedRow(std::size_t row) const;
  ChainTable typedTable() const;
  void message(const texts::MessagePair& pair, bool warning, const std::string& extra = {});

  VirtualDiskParams& m_params;
  disk::DiskProvider& m_provider;
  const disk::PartitionTables& m_tables;
  texts::UiLanguage m_lang;
  DiskChoiceList* m_disks = nullptr;
  std::array<QLineEdit*, 3> m_imports{};
  std::array<QPushButton*, 3> m_importButtons{};
  QLineEdit* m_start = nullptr;
  QLineEdit* m_cluster = nullptr;
  std::array<QCheckBox*, kChainRows> m_boxes{};
  std::array<QLineEdit*, kChainRows> m_rowStarts{};
  std::array<QLineEdit*, kChainRows> m_rowEnds{};
  QPushButton* m_run = nullptr;
};

}  // namespace vartena::vdisk::ui
