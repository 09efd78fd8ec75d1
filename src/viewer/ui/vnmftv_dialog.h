// VNMFTV: an MFT record of the virtual disk (internal command 830). The virtual disk's
// parameters as the virtual-disk dialogs set them, and the record number to show.
#pragma once

#include <QDialog>

#include "texts/language.h"
#include "viewer/viewed_volume.h"

class QLabel;
class QPushButton;

namespace vartena::viewer::ui {

class NumberEdit;

class VnmftvDialog final : public QDialog {
 public:
  VnmftvDialog(const ViewedVolume& virtualDisk, std::uint64_t lastRecord, texts::UiLanguage lang, QWidget* parent);

  std::uint64_t record() const;
  NumberEdit* recordEdit() const { return m_record; }
  QPushButton* okButton() const { return m_ok; }
  // The shown parameters: disk (1-based), start LBA, $MFT cluster and cluster size in bytes.
  QString parameterText(int row) const;

 private:
  NumberEdit* m_record = nullptr;
  QPushButton* m_ok = nullptr;
  std::array<QLabel*, 4> m_values{};
};

}  // namespace vartena::viewer::ui
