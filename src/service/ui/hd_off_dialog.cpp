/*
 * Lets the user pick one disk to hide or restore, with the wording and the test of the disks taken
 * from the role. The constructor fills the rows from records and heads the caller has already
 * read, and enables the choice of a disk only where the role's test holds. OK and Cancel merely
 * end the dialog; no disk is written here. The caller runs the dialog first and then asks
 * chosen().
 */
#include "service/ui/hd_off_dialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/disk_hiding.h"
#include "service/ui/disk_rows.h"
#include "texts/disk_texts.h"
#include "texts/hide_texts.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// The texts' CR LF as the line breaks of a label.
QString lines(const texts::TextPair& pair, texts::UiLanguage lang) {
  return q(pair, lang).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

HdOffDialog::HdOffDialog(HdOffRole role, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
                         const std::array<std::optional<std::vector<std::uint8_t>>, disk::kMaxDisks>& heads,
                         const disk::SystemDisks& system, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent) {
  const bool hide = role == HdOffRole::Hide;
  setWindowTitle(q(hide ? texts::kHideTitle : texts::kRestoreTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(q(hide ? texts::kHideGroup : texts::kRestoreGroup, lang), this);
  auto* groupLayout = new QVBoxLayout(group);
  m_rows = new DiskRows(DiskRows::Choice::Radio, {QString()}, q(texts::kDiskListHeaderWithWrite, lang), lang, group);
  groupLayout->addWidget(m_rows);
  layout->addWidget(group);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const auto i = static_cast<std::size_t>(n);
    m_rows->setRecord(n, records[i]);
    const std::vector<std::uint8_t> none;
    // A disk whose head could not be read is tested with an empty span, so the test functions must
    // accept zero bytes.
    const disk::ByteSpan head = heads[i] ? disk::ByteSpan(*heads[i]) : disk::ByteSpan(none);
    // Hiding also takes into account whether the disk is the system's or the program's own;
    // restoring looks at the record and the head alone.
    const bool offered = hide ? canHideDisk(records[i], head, system.isSystemDisk(n), system.isProgramDisk(n))
                              : canRestoreDisk(records[i], head);
    m_rows->button(0, n)->setEnabled(offered);
  }
  m_explanation = new QLabel(lines(hide ? texts::kHideExplanation : texts::kRestoreExplanation, lang), this);
  m_explanation->setWordWrap(true);
  m_explanation->setMinimumWidth(640);
  layout->addWidget(m_explanation);
  m_note = new QLabel(lines(texts::kHidingLinuxNote, lang), this);
  m_note->setWordWrap(true);
  QFont bold = m_note->font();
  bold.setBold(true);
  m_note->setFont(bold);
  layout->addWidget(m_note);
  m_ok = new QPushButton(q(texts::kHdOffOk, lang), this);
  m_cancel = new QPushButton(q(texts::kHdOffCancel, lang), this);
  // Without auto-default, neither button becomes the dialog's default by gaining focus, so Enter
  // does not start the action by accident.
  m_ok->setAutoDefault(false);
  m_cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::optional<disk::DiskNumber> HdOffDialog::chosen() const {
  // A radio button may still be checked after Cancel, so the dialog's result is tested before the
  // rows.
  if (result() != QDialog::Accepted) return std::nullopt;
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const QAbstractButton* b = m_rows->button(0, n);
    // A disk that failed the role's test is never returned, even if its button were checked. With
    // OK and no such button the loop falls through to nothing.
    if (b->isEnabled() && b->isChecked()) return n;
  }
  return std::nullopt;
}

}  // namespace vartena::service::ui
