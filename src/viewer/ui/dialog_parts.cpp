/*
 * Builds the widgets and text helpers that the address dialogs are put together from, and runs
 * those dialogs modally. The disk list reports a choice through a callback as well as on request,
 * the number field turns its text into a 64-bit value when asked, and the value panel refills a
 * fixed set of label pairs. The runner behind runDialog is one object for the whole process, so a
 * replacement affects every later dialog until it is put back.
 */
#include "viewer/ui/dialog_parts.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <charconv>
#include <utility>

#include "disk/disk_catalogue.h"
#include "disktexts/disk_rows.h"
#include "texts/cp1251.h"

namespace vartena::viewer::ui {
namespace {

// Starts as an empty function, which runDialog takes to mean a plain exec(); being a local static,
// it is created on first use.
DialogRunner& runner() {
  static DialogRunner r;
  return r;
}

}  // namespace

QString fromCp1251(const std::string& cp1251) { return QString::fromStdString(texts::cp1251ToUtf8(cp1251)); }

char driveLetterOf(const QString& text) {
  if (text.isEmpty()) return 0;
  // The emptiness test above must come first, as at(0) needs a character. Lower case is then
  // shifted up: 'c' is 99 - 97 + 65 = 67, 'C'.
  const char32_t cp = texts::latinLookalike(text.at(0).unicode());
  if (cp >= U'a' && cp <= U'z') return static_cast<char>(cp - U'a' + 'A');
  if (cp >= U'A' && cp <= U'Z') return static_cast<char>(cp);
  return 0;
}

QFont listFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  return font;
}

// Hands back the runner that was set before, so the caller can restore it afterwards.
DialogRunner setDialogRunner(DialogRunner r) { return std::exchange(runner(), std::move(r)); }

// Returns nothing: callers read dialog.result(), so an installed runner has to accept or reject
// the dialog itself.
void runDialog(QDialog& dialog) {
  if (runner()) {
    runner()(dialog);
  } else {
    dialog.exec();
  }
}

DiskChoiceList::DiskChoiceList(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& choice,
                               texts::UiLanguage lang, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(fromCp1251(disktexts::diskListHeader(lang, true)), this);
  heading->setFont(listFont());
  heading->setIndent(34);
  layout->addWidget(heading);
  auto* group = new QButtonGroup(this);
  for (int n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& record = tables.disks[static_cast<std::size_t>(n)].record;
    const QString line = QStringLiteral("%1  ").arg(n + 1, 2) + (record.present ? fromCp1251(disktexts::diskRow(record, lang)) : QString());
    auto* button = new QRadioButton(line, this);
    button->setFont(listFont());
    button->setEnabled(record.present);
    // The signal is connected further down, so this preset does not count as a user's choice.
    button->setChecked(record.present && choice[static_cast<std::size_t>(n)]);
    group->addButton(button, n);
    layout->addWidget(button);
    m_buttons[static_cast<std::size_t>(n)] = button;
    // Moving from one disk to another toggles two buttons; only the one switched on is reported.
    // The index n is 0-based, while the line shows n + 1.
    connect(button, &QRadioButton::toggled, this, [this, n](bool on) {
      if (on && onChosen) onChosen(n);
    });
  }
}

std::optional<int> DiskChoiceList::chosen() const {
  for (int n = 0; n < disk::kMaxDisks; ++n)
    if (m_buttons[static_cast<std::size_t>(n)]->isChecked()) return n;
  return std::nullopt;
}

// The number is checked before it is used as an index. An absent disk is ignored, and a real
// change fires onChosen just as a click does.
void DiskChoiceList::choose(int disk) {
  if (disk::validDiskNumber(disk) && m_buttons[static_cast<std::size_t>(disk)]->isEnabled())
    m_buttons[static_cast<std::size_t>(disk)]->setChecked(true);
}

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
  // Twenty digits are enough for the largest 64-bit value, 18446744073709551615, but also let
  // through larger ones such as 99999999999999999999, which value() has to catch.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), this));
  setAlignment(Qt::AlignRight);
  setFont(listFont());
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0")) * 22);
}

std::uint64_t NumberEdit::value() const {
  const std::string digits = text().toStdString();
  std::uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  (void)ptr;
  // On overflow from_chars leaves v at 0, so without this case a number too large would read as 0.
  // Empty text gives another error and does yield 0.
  if (ec == std::errc::result_out_of_range) return UINT64_MAX;
  return ec == std::errc() ? v : 0;
}

void NumberEdit::setValue(std::uint64_t value) { setText(QString::number(value)); }

StartValuesPanel::StartValuesPanel(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QGroupBox(caption, this);
  auto* grid = new QGridLayout(box);
  for (std::size_t i = 0; i < m_labels.size(); ++i) {
    m_labels[i] = new QLabel(box);
    m_values[i] = new QLabel(box);
    m_values[i]->setFont(listFont());
    m_values[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_values[i]->setMinimumWidth(m_values[i]->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 21);
    m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_labels[i], static_cast<int>(i), 0);
    grid->addWidget(m_values[i], static_cast<int>(i), 1);
  }
  outer->addWidget(box);
}

// Slots beyond the given values are blanked, so nothing of the previous volume stays; values
// beyond the number of slots are not shown.
void StartValuesPanel::show(const std::vector<StartValue>& values) {
  for (std::size_t i = 0; i < m_labels.size(); ++i) {
    const bool shown = i < values.size();
    m_labels[i]->setText(shown ? QString::fromLatin1(values[i].label) : QString());
    m_values[i]->setText(shown ? QString::number(values[i].value) : QString());
  }
}

std::vector<QString> StartValuesPanel::lines() const {
  std::vector<QString> out;
  // An empty label marks an unused slot, so such slots are left out.
  for (std::size_t i = 0; i < m_labels.size(); ++i)
    if (!m_labels[i]->text().isEmpty()) out.push_back(m_labels[i]->text() + QLatin1Char(' ') + m_values[i]->text());
  return out;
}

}  // namespace vartena::viewer::ui
