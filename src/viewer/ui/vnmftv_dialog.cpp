/*
 * Shows four parameters of the given volume as fixed text and asks for a record number. The values
 * become text once, in the constructor, so the dialog keeps no link to the volume and does not
 * follow later changes to it. OK and Cancel only close the dialog; the number stays in its field,
 * where record() reads it.
 */
#include "viewer/ui/vnmftv_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer::ui {

VnmftvDialog::VnmftvDialog(const ViewedVolume& vd, std::uint64_t lastRecord, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(qtext(texts::kVnmftvTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(qtext(texts::kVnmftvGroup, lang), this);
  auto* grid = new QGridLayout(group);
  // The order of these rows is the row number that parameterText() takes. Disks count from 0 in
  // the volume, so disk 0 shows as 1. The sectors per cluster are widened to 64 bits before the
  // multiplication, which keeps a large product from wrapping: 8 sectors of 512 bytes show as
  // 4096.
  const std::array<std::pair<const texts::TextPair*, QString>, 4> rows = {{
      {&texts::kVnmftvDisk, QString::number(vd.disk + 1)},
      {&texts::kVnmftvStart, QString::number(vd.start)},
      {&texts::kVnmftvMftCluster, QString::number(vd.mftLcn)},
      {&texts::kVnmftvClusterSize, QString::number(std::uint64_t{vd.sectorsPerCluster} * disk::kSectorSize)},
  }};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid->addWidget(new QLabel(qtext(*rows[i].first, lang), group), static_cast<int>(i), 0);
    m_values[i] = new QLabel(rows[i].second, group);
    m_values[i]->setFont(listFont());
    m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_values[i], static_cast<int>(i), 1);
  }
  layout->addWidget(group);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(qtext(texts::kVnmftvRecord, lang), this));
  m_record = new NumberEdit(this);
  m_record->setValue(lastRecord);
  row->addWidget(m_record);
  layout->addLayout(row);
  m_ok = new QPushButton(qtext(texts::kOk, lang), this);
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(qtext(texts::kCancel, lang), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::uint64_t VnmftvDialog::record() const { return m_record->value(); }

// A row outside 0 to 3 gives an empty string and does not touch the array.
QString VnmftvDialog::parameterText(int row) const {
  return row >= 0 && row < 4 ? m_values[static_cast<std::size_t>(row)]->text() : QString();
}

}  // namespace vartena::viewer::ui
