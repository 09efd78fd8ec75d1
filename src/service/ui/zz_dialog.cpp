/*
 * Lists the disks with tick boxes for allowing or removing the write permission. The role picks
 * the title and, through markOffered(), the rows that can be ticked. The dialog only collects the
 * choice: APPLY accepts it, and the caller then reads ticked().
 */
#include "service/ui/zz_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/ui/disk_rows.h"
#include "service/write_mark.h"
#include "texts/disk_texts.h"
#include "texts/service_texts.h"

namespace vartena::service::ui {

ZzDialog::ZzDialog(ZzRole role, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
                   const disk::SystemDisks& system, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_role(role) {
  setWindowTitle(QString::fromUtf8((role == ZzRole::Allow ? texts::kZzAllowTitle : texts::kZzRemoveTitle).in(lang)));
  auto* layout = new QVBoxLayout(this);
  m_rows = new DiskRows(DiskRows::Choice::Check, {QString()}, QString::fromUtf8(texts::kDiskListHeaderWithWrite.in(lang)),
                        lang, this);
  layout->addWidget(m_rows);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& r = records[static_cast<std::size_t>(n)];
    m_rows->setRecord(n, r);
    m_rows->button(0, n)->setEnabled(markOffered(role == ZzRole::Allow, r, system.isSystemDisk(n), system.isProgramDisk(n)));
  }
  m_apply = new QPushButton(QString::fromUtf8(texts::kZzApply.in(lang)), this);
  // Push buttons in a dialog are auto-default, so without this Enter could press APPLY.
  m_apply->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(m_apply);
  row->addStretch(1);
  layout->addLayout(row);
  connect(m_apply, &QPushButton::clicked, this, [this] { accept(); });
}

std::vector<disk::DiskNumber> ZzDialog::ticked() const {
  std::vector<disk::DiskNumber> out;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const QAbstractButton* b = m_rows->button(0, n);
    // A disabled button can still be in the checked state, so both tests are needed to return only
    // disks that were offered.
    if (b->isEnabled() && b->isChecked()) out.push_back(n);
  }
  return out;
}

}  // namespace vartena::service::ui
