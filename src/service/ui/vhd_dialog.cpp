/*
 * Lets the user type a disk number and edit the range to zero in several forms, then hands both
 * out as a ZeroChoice. The range lives in one ZeroRangeForm: an edited field is passed to the
 * form, and refresh() writes all nine fields back from it, so the fields are views and not the
 * source. m_chosen is negative while no disk is accepted, and this keeps the range fields and
 * CLEAR closed. Every change of the number text drops the earlier disk before the new text is
 * judged.
 */
#include "service/ui/vhd_dialog.h"

#include <QButtonGroup>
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
#include "texts/zero_texts.h"
#include "widgets/message_box.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// The limit counts characters, not digits alone, as the validator lets spaces through: with 13,
// ten digits and three spaces fill the field. The field starts disabled because no disk is chosen
// yet.
QLineEdit* numberEdit(QWidget* parent, int digits) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(digits);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), edit));
  edit->setFont(diskRowFont());
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 16);
  edit->setEnabled(false);
  return edit;
}

std::uint64_t number(const QLineEdit* edit) { return disk::parseDecimal13(edit->text().toStdString()); }
// Clamps before narrowing: the cylinder field takes ten digits, and 9999999999 cast directly would
// wrap to 1410065407 instead of stopping at 4294967295.
std::uint32_t small(const QLineEdit* edit) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(number(edit), UINT32_MAX));
}

}  // namespace

VhdDialog::VhdDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, const disk::SystemDisks& system,
                     texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_records(records), m_system(system), m_lang(lang) {
  m_errorSink = [](const std::string& title, const std::string& text) {
    widgets::showMessage(widgets::MessageRequest{widgets::MessageIcon::Warning, title, text});
  };
  setWindowTitle(q(texts::kVhdTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* diskRow = new QHBoxLayout;
  diskRow->addWidget(new QLabel(q(texts::kVhdDiskNumber, lang), this));
  m_disk = new QLineEdit(this);
  m_disk->setMaxLength(2);
  m_disk->setFont(diskRowFont());
  m_disk->setFixedWidth(m_disk->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
  diskRow->addWidget(m_disk);
  diskRow->addStretch(1);
  layout->addLayout(diskRow);

  const QString chsLabels[3] = {q(texts::kVhdCylinder, lang), q(texts::kVhdHead, lang), q(texts::kVhdSector, lang)};
  // Builds the start or the end box and stores its widgets through the reference parameters.
  // firstChs is the box's offset in m_chs, 0 for the start and 3 for the end. The count row is
  // made only when countButton is given, so the start box has two forms and the end box three.
  auto group = [&](const texts::TextPair& title, int firstChs, QRadioButton*& chsButton, QRadioButton*& lbaButton,
                   QLineEdit*& lbaEdit, QRadioButton** countButton, QLineEdit** countEdit) {
    auto* box = new QGroupBox(q(title, lang), this);
    auto* grid = new QGridLayout(box);
    auto* forms = new QButtonGroup(box);
    chsButton = new QRadioButton(q(texts::kVhdChsForm, lang), box);
    lbaButton = new QRadioButton(q(texts::kVhdLba, lang), box);
    forms->addButton(chsButton);
    forms->addButton(lbaButton);
    grid->addWidget(chsButton, 0, 0);
    for (int i = 0; i < 3; ++i) {
      grid->addWidget(new QLabel(chsLabels[i], box), 0, 1 + 2 * i);
      m_chs[static_cast<std::size_t>(firstChs + i)] = numberEdit(box, i == 0 ? 10 : 3);
      grid->addWidget(m_chs[static_cast<std::size_t>(firstChs + i)], 0, 2 + 2 * i);
    }
    grid->addWidget(lbaButton, 1, 0);
    lbaEdit = numberEdit(box, 13);
    grid->addWidget(lbaEdit, 1, 2, 1, 3);
    if (countButton) {
      *countButton = new QRadioButton(q(texts::kVhdCount, lang), box);
      forms->addButton(*countButton);
      grid->addWidget(*countButton, 2, 0);
      *countEdit = numberEdit(box, 13);
      grid->addWidget(*countEdit, 2, 2, 1, 3);
    }
    // Checked before the signals are connected, so setRangeEnabled() does not run while some of
    // the widgets it touches are still null.
    lbaButton->setChecked(true);
    layout->addWidget(box);
  };
  group(texts::kVhdStart, 0, m_startChs, m_startLba, m_startLbaEdit, nullptr, nullptr);
  group(texts::kVhdEnd, 3, m_endChs, m_endLba, m_endLbaEdit, &m_endCount, &m_count);
  m_clear = new QPushButton(q(texts::kVhdClear, lang), this);
  // Without this, Enter in a number field could press CLEAR; now it only finishes the edit.
  m_clear->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_clear);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Has to follow both groups and m_clear, as it dereferences all of their widgets.
  setRangeEnabled(false);

  // textChanged also fires for setText(), which setResume() relies on.
  connect(m_disk, &QLineEdit::textChanged, this, [this](const QString& text) { onDiskTyped(text); });
  // editingFinished waits for Enter or the loss of focus, so a half-typed number is not corrected
  // under the user's hands.
  for (QLineEdit* field : {m_chs[0], m_chs[1], m_chs[2], m_chs[3], m_chs[4], m_chs[5], m_startLbaEdit, m_endLbaEdit, m_count})
    connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEdited(field); });
  for (QRadioButton* b : {m_startChs, m_startLba, m_endChs, m_endLba, m_endCount})
    connect(b, &QRadioButton::toggled, this, [this] { setRangeEnabled(m_chosen >= 0); });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    if (m_chosen < 0) return;
    m_choice = ZeroChoice{m_chosen, m_form.start(), m_form.count(), m_resume};
    accept();
  });
}

// Recomputes every widget from the radio buttons, so it can be called after any change. With the
// count form checked and a disk chosen, m_count is the only open field of the end box; the end's
// CHS and LBA fields stay closed but still show the range.
void VhdDialog::setRangeEnabled(bool on) {
  const bool startChs = m_startChs->isChecked();
  const bool endChs = m_endChs->isChecked();
  for (QRadioButton* b : {m_startChs, m_startLba, m_endChs, m_endLba, m_endCount}) b->setEnabled(on);
  for (int i = 0; i < 3; ++i) m_chs[static_cast<std::size_t>(i)]->setEnabled(on && startChs);
  for (int i = 3; i < 6; ++i) m_chs[static_cast<std::size_t>(i)]->setEnabled(on && endChs);
  m_startLbaEdit->setEnabled(on && !startChs);
  m_endLbaEdit->setEnabled(on && m_endLba->isChecked());
  m_count->setEnabled(on && m_endCount->isChecked());
  m_clear->setEnabled(on);
}

// Runs for each change of the text, so "12" typed by hand is judged first as "1" and then as "12".
// The old disk is dropped before the verdict, so an empty or refused number cannot leave CLEAR
// enabled for the disk chosen before.
void VhdDialog::onDiskTyped(const QString& text) {
  if (m_resume) return;
  m_chosen = -1;
  setRangeEnabled(false);
  disk::DiskNumber n = -1;
  const ZeroDiskVerdict verdict = zeroDiskVerdict(text.toStdString(), m_records, m_system, n);
  const std::string title = texts::kVhdWrongDiskTitle.in(m_lang);
  switch (verdict) {
    case ZeroDiskVerdict::Empty: return;
    case ZeroDiskVerdict::InvalidNumber:
      m_errorSink(texts::kVhdInvalidNumber.title.in(m_lang), texts::kVhdInvalidNumber.text.in(m_lang));
      return;
    case ZeroDiskVerdict::SystemDisk: m_errorSink(title, texts::kVhdSystemDisk.in(m_lang)); return;
    case ZeroDiskVerdict::ProgramDisk: m_errorSink(title, texts::kVhdProgramDisk.in(m_lang)); return;
    case ZeroDiskVerdict::NoSuchDisk: m_errorSink(title, texts::kVhdNoSuchDisk.in(m_lang)); return;
    case ZeroDiskVerdict::FlashMedia:
      m_errorSink(title, std::string(texts::kVhdFlashLead.in(m_lang)) + "\"" + texts::kVhdFlashFunction.in(m_lang) + "\" ");
      return;
    case ZeroDiskVerdict::Accepted: break;
  }
  choose(n);
}

// Starts a new form from the disk's record, which discards any range entered for an earlier disk.
// n indexes m_records without a check, so it must be a valid disk number.
void VhdDialog::choose(disk::DiskNumber n) {
  m_chosen = n;
  m_form = ZeroRangeForm(m_records[static_cast<std::size_t>(n)]);
  setRangeEnabled(true);
  refresh();
}

// The order matters. m_resume is off at first because onDiskTyped() ignores the text while it is
// on, and the number shown is one above the index (disk 0 reads "1"). setText() sends no signal
// when the text is unchanged, hence the direct choose(). The range comes after that, since
// choose() replaces the form, and m_resume goes on last.
void VhdDialog::setResume(disk::DiskNumber disk, disk::Lba next, disk::Lba last) {
  m_resume = false;
  m_disk->setText(QString::number(disk + 1));
  if (m_chosen != disk) choose(disk);
  m_form.setRange(next, last);
  refresh();
  m_resume = true;
  m_disk->setReadOnly(true);
}

// A change to one CHS field passes the whole triple, as the form takes an address and not its
// parts. The last branch stands for the end's fields 3 to 5, so a newly connected field needs its
// own branch before it.
void VhdDialog::fieldEdited(QLineEdit* field) {
  if (m_refreshing || m_chosen < 0) return;
  if (field == m_startLbaEdit) m_form.setStartLba(number(field));
  else if (field == m_endLbaEdit) m_form.setEndLba(number(field));
  else if (field == m_count) m_form.setCount(number(field));
  else if (field == m_chs[0] || field == m_chs[1] || field == m_chs[2])
    m_form.setStartChs({small(m_chs[0]), small(m_chs[1]), small(m_chs[2])});
  else
    m_form.setEndChs({small(m_chs[3]), small(m_chs[4]), small(m_chs[5])});
  refresh();
}

// Shows what the form made of the input, so a value the form corrected replaces the typed one. The
// order of values must match m_chs: start cylinder, head, sector, then the end's.
void VhdDialog::refresh() {
  m_refreshing = true;
  const disk::ChsAddress s = m_form.startChs();
  const disk::ChsAddress e = m_form.endChs();
  const std::uint32_t values[6] = {s.cylinder, s.head, s.sector, e.cylinder, e.head, e.sector};
  for (std::size_t i = 0; i < 6; ++i) m_chs[i]->setText(QString::number(values[i]));
  m_startLbaEdit->setText(QString::fromStdString(disk::formatDecimal64(m_form.start())));
  m_endLbaEdit->setText(QString::fromStdString(disk::formatDecimal64(m_form.end())));
  m_count->setText(QString::fromStdString(disk::formatDecimal64(m_form.count())));
  m_refreshing = false;
}

}  // namespace vartena::service::ui
