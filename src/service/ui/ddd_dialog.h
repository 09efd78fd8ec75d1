// DDD: the choice of the source and target disks and of the range of a cloning. Only a present
// disk can be a source, only a marked one a target, never both the same; the range starts as
// the source's whole disk (its real size). COPY closes the dialog with the choice; its close box
// ends the run.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "disk/disk_catalogue.h"
#include "texts/language.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vartena::service::ui {

class DiskRows;

struct CloneChoice {
  disk::DiskNumber source = -1;
  disk::DiskNumber target = -1;
  disk::Lba first = 0;
  disk::Lba last = 0;  // inclusive; below first for an empty range
  disk::Lba targetFirst = 0;
  bool newProtocol = false;
};

class DddDialog final : public QDialog {
 public:
  DddDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, texts::UiLanguage lang, QWidget* parent);

  // The choice made by COPY (nothing before it).
  const std::optional<CloneChoice>& choice() const { return m_choice; }

  DiskRows* rows() const { return m_rows; }
  QLineEdit* startEdit() const { return m_start; }
  QLineEdit* endEdit() const { return m_end; }
  QRadioButton* endLbaButton() const { return m_endLba; }
  QRadioButton* endCountButton() const { return m_endCount; }
  QLineEdit* targetStartEdit() const { return m_targetStart; }
  QCheckBox* asymmetricBox() const { return m_asymmetric; }
  QCheckBox* newProtocolBox() const { return m_newProtocol; }
  QPushButton* copyButton() const { return m_copy; }

  void reject() override;  // the close box ends the run

 private:
  void chooseSource(disk::DiskNumber n);
  void chooseTarget(disk::DiskNumber n);
  void updateButtons();
  void copy();

  std::array<disk::DiskRecord, disk::kMaxDisks> m_records;
  std::optional<CloneChoice> m_choice;
  disk::DiskNumber m_source = -1;
  disk::DiskNumber m_target = -1;
  DiskRows* m_rows = nullptr;
  QLineEdit* m_start = nullptr;
  QLineEdit* m_end = nullptr;
  QRadioButton* m_endLba = nullptr;
  QRadioButton* m_endCount = nullptr;
  QLineEdit* m_targetStart = nullptr;
  QCheckBox* m_asymmetric = nullptr;
  QCheckBox* m_newProtocol = nullptr;
  QPushButton* m_copy = nullptr;
};

}  // namespace vartena::service::ui
