// R_SC: a sector or cluster of a partition disconnected from the system (commands 2205, 2226):
// the disk's number as users count it (1 to 8), the partition's number, the partition's start
// values and the number to show. OK on a disk without disconnected partitions shows the message
// and keeps the dialog open.
#pragma once

#include <QDialog>
#include <optional>

#include "disk/partition_scan.h"
#include "texts/language.h"
#include "viewer/viewed_volume.h"

class QPushButton;

namespace vartena::viewer::ui {

class NumberEdit;
class StartValuesPanel;

class RscDialog final : public QDialog {
 public:
  RscDialog(const disk::PartitionTables& tables, bool clusterScope, int lastDisk, int lastPartition,
            std::uint64_t lastNumber, texts::UiLanguage lang, QWidget* parent);

  const std::optional<ViewedVolume>& volume() const { return m_volume; }
  std::uint64_t number() const;
  int diskNumber() const;       // as typed, 1-based
  int partitionNumber() const;  // as typed, 1-based

  NumberEdit* diskEdit() const { return m_disk; }
  NumberEdit* partitionEdit() const { return m_partition; }
  NumberEdit* numberEdit() const { return m_number; }
  StartValuesPanel* startValues() const { return m_values; }
  QPushButton* okButton() const { return m_ok; }

 private:
  void refresh();
  void onOk();

  const disk::PartitionTables& m_tables;
  bool m_clusterScope;
  texts::UiLanguage m_lang;
  NumberEdit* m_disk = nullptr;
  NumberEdit* m_partition = nullptr;
  NumberEdit* m_number = nullptr;
  StartValuesPanel* m_values = nullptr;
  QPushButton* m_ok = nullptr;
  std::optional<ViewedVolume> m_volume;
};

}  // namespace vartena::viewer::ui
