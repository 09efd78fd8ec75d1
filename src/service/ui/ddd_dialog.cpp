/*
 * Builds the dialog for choosing disks and a range, and turns its fields into one CloneChoice. A
 * disk's radio button leads to chooseSource or chooseTarget, which fill the range fields and call
 * updateButtons, so the enabled buttons follow m_source and m_target. While the asymmetric box is
 * clear, the target start mirrors the source start. copy() parses the fields, stores the choice
 * and accepts; reject() ends the process instead.
 */
#include "service/ui/ddd_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "disk/number_text.h"
#include "service/ui/disk_rows.h"
#include "state/termination.h"
#include "texts/clone_texts.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// The field takes digits and spaces and may be left empty. It starts disabled; chooseSource or the
// asymmetric box enables it later.
QLineEdit* lbaEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(13);  // the longest LBA that can be typed
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,13}")), edit));
  edit->setFont(diskRowFont());
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
  edit->setEnabled(false);
  return edit;
}

disk::Lba parsed(const QLineEdit* edit) { return disk::parseDecimal13(edit->text().toStdString()); }

}  // namespace

DddDialog::DddDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_records(records) {
  setWindowTitle(q(texts::kDddTitle, lang));
  auto* layout = new QVBoxLayout(this);

  auto* sourceGroup = new QGroupBox(q(texts::kDddSourceGroup, lang), this);
  auto* sourceGrid = new QGridLayout(sourceGroup);
  sourceGrid->addWidget(new QLabel(q(texts::kDddStart, lang), sourceGroup), 0, 0);
  m_start = lbaEdit(sourceGroup);
  sourceGrid->addWidget(m_start, 0, 1);
  m_endLba = new QRadioButton(q(texts::kDddEndLba, lang), sourceGroup);
  m_endCount = new QRadioButton(q(texts::kDddEndCount, lang), sourceGroup);
  m_endLba->setEnabled(false);
  m_endCount->setEnabled(false);
  sourceGrid->addWidget(m_endLba, 1, 0);
  sourceGrid->addWidget(m_endCount, 2, 0);
  m_end = lbaEdit(sourceGroup);
  // Spans both radio rows because one field holds either the last LBA or the sector count; copy()
  // looks at m_endLba to know which.
  sourceGrid->addWidget(m_end, 1, 1, 2, 1);

  auto* targetGroup = new QGroupBox(q(texts::kDddTargetGroup, lang), this);
  auto* targetRow = new QHBoxLayout(targetGroup);
  m_targetStart = lbaEdit(targetGroup);
  m_asymmetric = new QCheckBox(q(texts::kDddAsymmetric, lang), targetGroup);
  m_asymmetric->setEnabled(false);
  targetRow->addWidget(m_targetStart);
  targetRow->addWidget(m_asymmetric);
  targetRow->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(sourceGroup);
  auto* right = new QVBoxLayout;
  right->addWidget(targetGroup);
  m_newProtocol = new QCheckBox(q(texts::kDddNewProtocol, lang), this);
  right->addWidget(m_newProtocol);
  right->addStretch(1);
  top->addLayout(right);
  layout->addLayout(top);

  m_rows = new DiskRows(DiskRows::Choice::Radio, {q(texts::kDddSourceColumn, lang), q(texts::kDddTargetColumn, lang)},
                        q(texts::kDddListHeader, lang), lang, this);
  layout->addWidget(m_rows);
  m_copy = new QPushButton(q(texts::kDddCopy, lang), this);
  // Push buttons in a QDialog are auto-default, so without this Enter in a range field could press
  // COPY.
  m_copy->setAutoDefault(false);
  m_copy->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_copy);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    m_rows->setRecord(n, m_records[static_cast<std::size_t>(n)]);
    // toggled also fires for the button that loses the check when the choice moves, so the handler
    // reacts to the checked state alone; otherwise the old disk would be chosen again.
    connect(m_rows->button(0, n), &QAbstractButton::toggled, this, [this, n](bool on) {
      if (on) chooseSource(n);
    });
    connect(m_rows->button(1, n), &QAbstractButton::toggled, this, [this, n](bool on) {
      if (on) chooseTarget(n);
    });
  }
  // DiskRows creates its buttons disabled, so this first call is what makes the present disks
  // selectable.
  updateButtons();
  // Either end form starts from an empty value.
  connect(m_endLba, &QRadioButton::clicked, this, [this] { m_end->setText(QStringLiteral("0")); });
  connect(m_endCount, &QRadioButton::clicked, this, [this] { m_end->setText(QStringLiteral("0")); });
  connect(m_asymmetric, &QCheckBox::toggled, this, [this](bool on) {
    m_targetStart->setEnabled(on);
    m_targetStart->setText(on ? QString() : m_start->text());
  });
  // Keeps the target start equal to the source start as it is typed. Until a target is chosen the
  // field stays empty, and chooseTarget then copies the current start.
  connect(m_start, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_asymmetric->isChecked() && m_target >= 0) m_targetStart->setText(text);
  });
  connect(m_copy, &QPushButton::clicked, this, [this] { copy(); });
}

// Keeps source and target different: a disk chosen in one column is disabled in the other, and
// becomes available there again once the choice moves on. It must run after each change of
// m_source or m_target.
void DddDialog::updateButtons() {
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& r = m_records[static_cast<std::size_t>(n)];
    m_rows->button(0, n)->setEnabled(r.present && n != m_target);
    m_rows->button(1, n)->setEnabled(r.present && r.writeAllowed && n != m_source);
  }
  m_copy->setEnabled(m_source >= 0 && m_target >= 0);
}

// Resets the range to the whole disk, replacing what was typed for an earlier source. Setting
// m_start also updates the target start through the textChanged handler.
void DddDialog::chooseSource(disk::DiskNumber n) {
  m_source = n;
  const std::uint64_t sectors = m_records[static_cast<std::size_t>(n)].sizeBytes / disk::kSectorSize;
  m_start->setText(QStringLiteral("0"));
  // The end is inclusive: 1000 sectors give 999. A size below one sector gives 0, since
  // subtracting 1 from an unsigned 0 would wrap.
  m_end->setText(QString::fromStdString(disk::formatDecimal64(sectors == 0 ? 0 : sectors - 1)));
  m_start->setEnabled(true);
  m_end->setEnabled(true);
  m_endLba->setEnabled(true);
  m_endCount->setEnabled(true);
  // setChecked does not emit clicked, so the handlers that put 0 in the end field stay quiet and
  // the last LBA set above remains.
  m_endLba->setChecked(true);
  updateButtons();
}

void DddDialog::chooseTarget(disk::DiskNumber n) {
  m_target = n;
  m_asymmetric->setEnabled(true);
  if (!m_asymmetric->isChecked()) m_targetStart->setText(m_start->text());
  updateButtons();
}

void DddDialog::copy() {
  if (m_source < 0 || m_target < 0) return;
  CloneChoice c;
  c.source = m_source;
  c.target = m_target;
  c.first = parsed(m_start);
  if (m_endLba->isChecked()) {
    c.last = parsed(m_end);
  } else {
    const std::uint64_t count = parsed(m_end);
    // A count of 0 copies nothing (the protocol still records the run); from LBA 0 such a range
    // has no last LBA to say so, and COPY waits for a count.
    if (count == 0 && c.first == 0) return;
    // Converts a count to an inclusive end: first 100 with count 50 gives 149, and with count 0
    // gives 99, which lies below first and so marks an empty range.
    c.last = count == 0 ? c.first - 1 : c.first + count - 1;
  }
  c.targetFirst = m_asymmetric->isChecked() ? parsed(m_targetStart) : c.first;
  c.newProtocol = m_newProtocol->isChecked();
  // Stored before accept(), so that choice() is already filled when the dialog reports its result.
  m_choice = c;
  accept();
}

// QDialog sends Escape here as well as the close box, so either one ends the process.
void DddDialog::reject() {
  QDialog::reject();
  state::endProcess();
}

}  // namespace vartena::service::ui
