/*
 * Shows a running scan's counters, position and estimated time in a progress window. The
 * constructor builds the labels and then sets a tick hook and a stop hook. On a tick, fill() reads
 * the values the worker is updating, refreshes the single fields directly, and passes the two
 * tables through cached cells that renderRows() turns into aligned text. Stop button and close box
 * both ask first; the former only raises the stop flag, the latter hands over to the close-box
 * hook.
 */
#include "diagnostics/ui/scan_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <vector>

#include "disk/number_text.h"
#include "state/progress_math.h"
#include "texts/diagnostic_texts.h"
#include "widgets/message_box.h"

namespace vartena::diagnostics::ui {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

QFont fixedFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("."), parent);
  label->setFont(fixedFont());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(90);
  return label;
}

// Zero leaves the label alone, so the dot set by valueLabel() stays until something has been
// counted.
void showNonZero(QLabel* label, std::uint64_t value) {
  if (value != 0) label->setText(QString::number(value));
}

// The same rule for a cached table cell: its dot, or its last number, survives a zero.
void keepNonZero(QString& cell, std::uint64_t value) {
  if (value != 0) cell = QString::number(value);
}

// Where the last `count` words of a heading end: the right edges its values align to.
std::vector<qsizetype> columnEnds(const QString& heading, std::size_t count) {
  // Walks back from the heading's end: skip spaces, note where the word ends, skip the word.
  // Inserting at the front keeps the ends in left-to-right order. "All  Used" with a count of 2
  // gives 3 and 9.
  std::vector<qsizetype> ends;
  qsizetype i = heading.size();
  while (ends.size() < count && i > 0) {
    while (i > 0 && heading.at(i - 1) == QLatin1Char(' ')) --i;
    ends.insert(ends.begin(), i);
    while (i > 0 && heading.at(i - 1) != QLatin1Char(' ')) --i;
  }
  return ends;
}

// A row: its label, then each value right-aligned to its column's end.
template <std::size_t N>
QString rowText(const QString& label, const std::array<QString, N>& values, const QString& heading) {
  const std::vector<qsizetype> ends = columnEnds(heading, N);
  QString line = label;
  // A heading with fewer words than there are values limits the row to the columns it has.
  for (std::size_t c = 0; c < N && c < ends.size(); ++c) {
    // A value of four digits in a column ending at 20 starts at 16, and the line is padded up to
    // there. When the line already reaches the start, a single space separates the two and the row
    // moves to the right, so no digit is lost.
    const qsizetype start = ends[c] - values[c].size();
    if (line.size() < start) line += QString(start - line.size(), QLatin1Char(' '));
    else line += QLatin1Char(' ');
    line += values[c];
  }
  return line;
}

widgets::ProgressWindowSpec specOf(const ScanWindowSetup& setup) {
  widgets::ProgressWindowSpec spec;
  spec.title = setup.title;
  spec.periodMs = state::scanPeriodMs(setup.firstLba, setup.lastLba);
  spec.barMode = widgets::ProgressBarMode::Hidden;
  spec.language = setup.language;
  // Speed has a field of its own here, which fill() updates.
  spec.showSpeed = false;
  spec.stopText = texts::kScanStop;
  return spec;
}

}  // namespace

ScanWindow::ScanWindow(QWidget* owner, const state::OperationCounters& operation, const DiagnosticCounters& counters,
                       ScanProgress& progress, const ScanWindowSetup& setup)
    : widgets::ProgressWindow(owner, operation, specOf(setup)), m_counters(counters), m_progress(progress), m_setup(setup) {
  const texts::UiLanguage lang = setup.language;
  m_elapsed.start();
  // fill() asks for the time through this function; it counts from the construction of the window,
  // not from the first sector read.
  m_clock = [this] { return m_elapsed.elapsed(); };

  // The remaining-time line is the title of the box around the bar; empty until an estimate.
  m_barGroup = new QGroupBox(this);
  auto* barLayout = new QVBoxLayout(m_barGroup);
  barLayout->addWidget(bar());
  body()->addWidget(m_barGroup);

  auto* top = new QHBoxLayout;
  auto* address = new QGroupBox(text(texts::kScanAddressGroup, lang), this);
  auto* addressGrid = new QGridLayout(address);
  const texts::TextPair* chs[] = {&texts::kScanCylinder, &texts::kScanHead, &texts::kScanSector};
  // These take fields 0 to 2, which fill() addresses as Cylinder, Head and Sector, so the order of
  // the labels must agree with ScanField.
  for (int i = 0; i < 3; ++i) {
    addressGrid->addWidget(new QLabel(text(*chs[i], lang), address), i, 0);
    m_fields[static_cast<std::size_t>(i)] = valueLabel(address);
    addressGrid->addWidget(m_fields[static_cast<std::size_t>(i)], i, 1);
  }
  top->addWidget(address);
  auto* position = new QGridLayout;
  const texts::TextPair* labels[] = {&texts::kScanCurrentLba, &texts::kScanRead, &texts::kScanLeft, &texts::kScanSpeed,
                                     &texts::kScanFailures};
  // Fields 3 to 7 follow by position: current LBA, read, left, speed, failures. A label moved here
  // without the same change in ScanField would stand beside another value.
  for (int i = 0; i < 5; ++i) {
    position->addWidget(new QLabel(text(*labels[i], lang), this), i, 0);
    QLabel* value = valueLabel(this);
    value->setMinimumWidth(120);
    m_fields[static_cast<std::size_t>(3 + i)] = value;
    position->addWidget(value, i, 1);
  }
  top->addLayout(position);
  body()->addLayout(top);

  auto* files = new QGroupBox(text(texts::kScanFilesGroup, lang), this);
  auto* filesLayout = new QVBoxLayout(files);
  auto* filesHeading = new QLabel(text(texts::kScanFilesColumns, lang), files);
  filesHeading->setFont(fixedFont());
  filesLayout->addWidget(filesHeading);
  for (std::size_t r = 0; r < m_fileRows.size(); ++r) {
    m_files[r].fill(QStringLiteral("."));
    m_fileRows[r] = new QLabel(files);
    m_fileRows[r]->setFont(fixedFont());
    filesLayout->addWidget(m_fileRows[r]);
  }
  body()->addWidget(files);

  auto* tables = new QGroupBox(text(texts::kScanTablesGroup, lang), this);
  auto* tablesLayout = new QVBoxLayout(tables);
  auto* tablesHeading = new QLabel(text(texts::kScanTablesColumns, lang), tables);
  tablesHeading->setFont(fixedFont());
  tablesLayout->addWidget(tablesHeading);
  for (std::size_t r = 0; r < m_tableRows.size(); ++r) {
    m_tables[r].fill(QStringLiteral("."));
    m_tableRows[r] = new QLabel(tables);
    m_tableRows[r]->setFont(fixedFont());
    tablesLayout->addWidget(m_tableRows[r]);
  }
  body()->addWidget(tables);
  // Shows the rows with their dots at once, before the first tick.
  renderRows();

  auto* lower = new QHBoxLayout;
  auto* records = new QGroupBox(text(texts::kScanRecordsGroup, lang), this);
  auto* recordsGrid = new QGridLayout(records);
  // Slots 0 to 3 belong to this box and 4 to 7 to the structures box below; fill() lists its
  // counters in the same order.
  for (int i = 0; i < 4; ++i) {
    recordsGrid->addWidget(new QLabel(QString::fromUtf8(texts::kScanRecordRows[static_cast<std::size_t>(i)]), records), i, 0);
    m_records[static_cast<std::size_t>(i)] = valueLabel(records);
    recordsGrid->addWidget(m_records[static_cast<std::size_t>(i)], i, 1);
  }
  lower->addWidget(records);
  auto* structures = new QGroupBox(text(texts::kScanStructuresGroup, lang), this);
  auto* structuresGrid = new QGridLayout(structures);
  for (int i = 0; i < 4; ++i) {
    structuresGrid->addWidget(new QLabel(text(texts::kScanStructureRows[static_cast<std::size_t>(i)], lang), structures),
                              i, 0);
    m_records[static_cast<std::size_t>(4 + i)] = valueLabel(structures);
    structuresGrid->addWidget(m_records[static_cast<std::size_t>(4 + i)], i, 1);
  }
  lower->addWidget(structures);
  body()->addLayout(lower);

  auto* chain = new QHBoxLayout;
  chain->addWidget(new QLabel(text(texts::kScanChainLength, lang), this));
  m_fields[static_cast<std::size_t>(ScanField::ChainLength)] = valueLabel(this);
  // The minimum length is a setting of the scan, so it is written once and fill() leaves it alone.
  m_fields[static_cast<std::size_t>(ScanField::ChainLength)]->setText(QString::number(setup.minimumChainLength));
  chain->addWidget(m_fields[static_cast<std::size_t>(ScanField::ChainLength)]);
  chain->addStretch();
  body()->addLayout(chain);

  // The hooks are set after the last label exists, because fill() uses the labels without checking
  // them for null.
  setTickHook([this] { fill(); });
  setStopHook([this] {
    if (!confirmStop()) return;
    // The worker finishes its block and runs its end steps; the window goes at its next tick.
    hide();
    m_progress.stopRequested.store(1, std::memory_order_relaxed);
  });
}

// The scan goes on while the question is open: nothing is signalled to the worker before the
// answer, and any answer but Yes leaves it running.
bool ScanWindow::confirmStop() const {
  const widgets::MessageRequest question{widgets::MessageIcon::Warning,
                                         texts::kScanStopQuestion.title.in(m_setup.language),
                                         texts::kScanStopQuestion.text.in(m_setup.language), true};
  return widgets::showMessage(question) == widgets::MessageAnswer::Yes;
}

// The event is always ignored, so Qt never closes the window by itself. A window already hidden by
// a confirmed stop or close does not ask a second time. It is hidden before the hook runs, since
// the hook may block while the worker ends.
void ScanWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!isVisible() || !confirmStop()) return;
  hide();
  if (m_closeBox) m_closeBox();
}

void ScanWindow::fill() {
  // Read once, so that the position fields of one tick agree with each other while the worker
  // moves on.
  const std::uint64_t lba = m_progress.currentLba.load(std::memory_order_relaxed);
  // Address in the usual 255-head, 63-sector translation, where sectors count from 1. LBA 16128
  // gives cylinder 1 (16128 / 16065), head 1 (256 % 255) and sector 1. The cylinder is not capped.
  m_fields[static_cast<std::size_t>(ScanField::Cylinder)]->setText(QString::number(lba / (255 * 63)));
  m_fields[static_cast<std::size_t>(ScanField::Head)]->setText(QString::number((lba / 63) % 255));
  m_fields[static_cast<std::size_t>(ScanField::Sector)]->setText(QString::number(lba % 63 + 1));
  m_fields[static_cast<std::size_t>(ScanField::CurrentLba)]->setText(QString::fromStdString(disk::formatGrouped13(lba)));

  const DiagnosticCounters& c = m_counters;
  // The order must match the row labels in kScanFileRows, since both are joined by index alone.
  const StateCounts* rows[] = {&c.fileRecords, &c.ntfsFiles, &c.ntfsFolders, &c.fatEntries, &c.fatFiles, &c.fatFolders};
  for (std::size_t r = 0; r < 6; ++r) {
    keepNonZero(m_files[r][0], load(rows[r]->total));
    keepNonZero(m_files[r][1], load(rows[r]->inUse));
    keepNonZero(m_files[r][2], load(rows[r]->deleted));
  }
  const TableCounts* tables[] = {&c.directoryTables, &c.directorySectors};
  for (std::size_t r = 0; r < 2; ++r) {
    keepNonZero(m_tables[r][0], load(tables[r]->total));
    keepNonZero(m_tables[r][1], load(tables[r]->rootChild));
    keepNonZero(m_tables[r][2], load(tables[r]->subdirectory));
    keepNonZero(m_tables[r][3], load(tables[r]->fragment));
  }
  renderRows();
  // The first four go to the records box and the last four to the structures box, in the order in
  // which the constructor made the labels.
  const Counter* records[] = {&c.userLines,      &c.maxiLines,   &c.miniLines,      &c.chainsWritten,
                              &c.attrDefInChain, &c.bootSectors, &c.fatTableStarts, &c.mftRecords};
  for (std::size_t i = 0; i < 8; ++i) showNonZero(m_records[i], load(*records[i]));

  // Read, left and failures on every tick, also while a failing disk gives no speed.
  const std::uint64_t done = lba > m_setup.firstLba ? lba - m_setup.firstLba : 0;
  // The distance between first and last LBA, one less than the number of sectors; bar and estimate
  // therefore get span + 1. For the range 100 to 199 at LBA 150, done is 50, left is 49, and the
  // bar works with 50 of 100.
  const std::uint64_t span = m_setup.lastLba - m_setup.firstLba;
  m_fields[static_cast<std::size_t>(ScanField::Read)]->setText(QString::number(done));
  m_fields[static_cast<std::size_t>(ScanField::Left)]->setText(QString::number(span > done ? span - done : 0));
  m_fields[static_cast<std::size_t>(ScanField::Failures)]->setText(QString::number(load(c.readFailures)));
  bar()->setValue(state::scanProgressPercent(done, span + 1));

  const qint64 elapsed = m_clock();
  // A clock that gives a negative time counts as zero. Without an estimate the previous speed and
  // remaining time stay as they are.
  if (const auto estimate = state::estimateSpeed(elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0, done, span + 1)) {
    const std::string grouped = disk::formatGrouped13(estimate->kilobytesPerSecond);
    // Only the last eight characters fit the field's purpose, which relies on the formatted number
    // being at least that long.
    m_fields[static_cast<std::size_t>(ScanField::Speed)]->setText(QString::fromStdString(grouped.substr(grouped.size() - 8)));
    m_barGroup->setTitle(text(texts::kScanRemainingLabel, m_setup.language) + QLatin1Char(' ') +
                         QString::fromStdString(state::formatRemainingTime(estimate->remainingSeconds)) +
                         QLatin1Char(' '));
  }
}

QString ScanWindow::fieldText(ScanField field) const { return m_fields[static_cast<std::size_t>(field)]->text(); }

// Whole rows are rebuilt because the padding depends on the width of each value. The heading is
// taken in the same language as the one displayed, or the columns would not line up.
void ScanWindow::renderRows() {
  const texts::UiLanguage lang = m_setup.language;
  for (std::size_t r = 0; r < m_fileRows.size(); ++r)
    m_fileRows[r]->setText(rowText(text(texts::kScanFileRows[r], lang), m_files[r], text(texts::kScanFilesColumns, lang)));
  for (std::size_t r = 0; r < m_tableRows.size(); ++r)
    m_tableRows[r]->setText(
        rowText(text(texts::kScanTableRows[r], lang), m_tables[r], text(texts::kScanTablesColumns, lang)));
}

// Rows 0 to 5 are in the order used by fill(), columns 0 to 2 are total, in use and deleted; the
// caller keeps to these ranges.
QString ScanWindow::fileCell(int row, int column) const {
  return m_files[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Row 0 is the directory tables, row 1 their sectors; columns 0 to 3 are total, root child,
// subdirectory and fragment.
QString ScanWindow::tableCell(int row, int column) const {
  return m_tables[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Index 0 to 7 runs through the records box first, then the structures box.
QString ScanWindow::recordCell(int index) const { return m_records[static_cast<std::size_t>(index)]->text(); }

QString ScanWindow::remainingTitle() const { return m_barGroup->title(); }

}  // namespace vartena::diagnostics::ui
