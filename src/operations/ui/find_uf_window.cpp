/*
 * Shows the progress of a running search for the files of a formatted volume. The constructor lays
 * out the cells and hands two hooks to the base window: one copies the shared counters into the
 * cells at each tick, the other raises the stop flag. The window does not search; its link to the
 * search is the atomic counters it is given. fill() also feeds the operation counters with the
 * sectors read and the total, and works out speed and time left from the time since the window was
 * built.
 */
#include "operations/ui/find_uf_window.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "disk/number_text.h"
#include "state/progress_math.h"
#include "state/termination.h"
#include "texts/unformat_texts.h"

namespace vartena::operations::ui {
namespace {

// The counters are only displayed and the stop flag carries no other data, so no ordering between
// them is needed.
constexpr auto kRelaxed = std::memory_order_relaxed;

QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// Used twice: for the base window, and again in the constructor for the label of the remaining
// time.
widgets::ProgressWindowSpec findUfSpec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec spec;
  spec.title = qtext(texts::kFindUfTitle, lang);
  spec.periodMs = state::progressPeriodMs(state::ProgressKind::FindUf);
  spec.barMode = widgets::ProgressBarMode::Percent;
  spec.language = lang;
  spec.stopText = texts::kFindUfStop;
  return spec;
}

// A framed, right-aligned value field, empty until the first fill(). The parent widget owns it.
QLabel* cell(QWidget* parent, int width = 100) {
  auto* label = new QLabel(parent);
  label->setMinimumWidth(width);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

}  // namespace

// Both counter objects are kept by reference and have to outlive the window.
FindUfWindow::FindUfWindow(QWidget* owner, state::OperationCounters& operation, ntfs::UnformatCounters& counters,
                           texts::UiLanguage lang)
    : ProgressWindow(owner, operation, findUfSpec(lang)), m_operation(operation), m_counters(counters) {
  // The clock starts with the window, not with the first sector read. Time spent before reading
  // begins therefore lowers the average speed.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_elapsed = [started] { return started->elapsed(); };
  // Returns the slot itself, so the loops below can assign to it. fill() writes through the slots
  // without a null test, so a cell it sets has to be created here.
  const auto at = [this](FindUfCell c) -> QLabel*& { return m_cells[static_cast<std::size_t>(c)]; };

  auto* stage = new QLabel(qtext(texts::kFindUfStage, lang), this);
  QFont bold = stage->font();
  bold.setBold(true);
  stage->setFont(bold);
  stage->setAlignment(Qt::AlignHCenter);
  body()->addWidget(stage);

  auto* formatted = new QGroupBox(qtext(texts::kFindUfFormatted, lang), this);
  auto* grid = new QGridLayout(formatted);
  grid->addWidget(new QLabel(qtext(texts::kFindUfActual, lang), formatted), 0, 1, Qt::AlignRight);
  grid->addWidget(new QLabel(qtext(texts::kFindUfDeleted, lang), formatted), 0, 2, Qt::AlignRight);
  const texts::TextPair* rows[] = {&texts::kFindUfFilesFound, &texts::kFindUfFiltered, &texts::kFindUfFilteredSize,
                                   &texts::kFindUfFolders};
  // Each row pairs the count of existing files or folders with that of deleted ones, in the order
  // of the labels in rows. Changing one array means changing the other.
  const FindUfCell cells[4][2] = {{FindUfCell::FilesFound, FindUfCell::FilesFoundDeleted},
                                  {FindUfCell::Selected, FindUfCell::SelectedDeleted},
                                  {FindUfCell::SelectedMb, FindUfCell::SelectedMbDeleted},
                                  {FindUfCell::Folders, FindUfCell::FoldersDeleted}};
  for (int r = 0; r < 4; ++r) {
    // Grid row 0 holds the column titles and column 0 the labels, hence the + 1 for rows and
    // values.
    grid->addWidget(new QLabel(qtext(*rows[r], lang), formatted), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      at(cells[r][c]) = cell(formatted);
      grid->addWidget(at(cells[r][c]), r + 1, c + 1);
    }
  }
  body()->addWidget(formatted);

  auto* recorded = new QGroupBox(qtext(texts::kFindUfRecorded, lang), this);
  auto* newGrid = new QGridLayout(recorded);
  const texts::TextPair* newRows[] = {&texts::kFindUfNewFiles, &texts::kFindUfNewSize, &texts::kFindUfNewFolders};
  const FindUfCell newCells[] = {FindUfCell::NewFiles, FindUfCell::NewMb, FindUfCell::NewFolders};
  // This grid has no title row, so its values start at row 0.
  for (int r = 0; r < 3; ++r) {
    newGrid->addWidget(new QLabel(qtext(*newRows[r], lang), recorded), r, 0);
    at(newCells[r]) = cell(recorded);
    newGrid->addWidget(at(newCells[r]), r, 1);
  }
  body()->addWidget(recorded);

  auto* chs = new QHBoxLayout;
  const texts::TextPair* chsLabels[] = {&texts::kFindUfCylinder, &texts::kFindUfHead, &texts::kFindUfSector};
  const FindUfCell chsCells[] = {FindUfCell::Cylinder, FindUfCell::Head, FindUfCell::Sector};
  for (int k = 0; k < 3; ++k) {
    chs->addWidget(new QLabel(qtext(*chsLabels[k], lang), this));
    // The cylinder gets the wider field because it grows with the disk, while the head stays below
    // 255 and the sector at 63 or less.
    at(chsCells[k]) = cell(this, k == 0 ? 90 : 50);
    chs->addWidget(at(chsCells[k]));
  }
  chs->addStretch(1);
  body()->addLayout(chs);

  auto* position = new QGridLayout;
  const texts::TextPair* positionLabels[] = {&texts::kFindUfCurrentLba, &texts::kFindUfReadSectors,
                                             &texts::kFindUfRemaining, &texts::kFindUfSpeed};
  const FindUfCell positionCells[] = {FindUfCell::CurrentLba, FindUfCell::ReadSectors, FindUfCell::RemainingSectors,
                                      FindUfCell::Speed};
  for (int k = 0; k < 4; ++k) {
    // Two label and value pairs per row: the fourth, k = 3, goes to row 1 with its label in column
    // 2 and its value in column 3.
    position->addWidget(new QLabel(qtext(*positionLabels[k], lang), this), k / 2, (k % 2) * 2);
    at(positionCells[k]) = cell(this, 130);
    position->addWidget(at(positionCells[k]), k / 2, (k % 2) * 2 + 1);
  }
  body()->addLayout(position);

  auto* left = new QHBoxLayout;
  left->addWidget(new QLabel(QString::fromUtf8(findUfSpec(lang).remainingLabel.in(lang)), this));
  // Holds the text for an unknown time until the first estimate exists.
  m_timeLeft = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  // In a font of fixed width the digits do not shift when the time changes.
  m_timeLeft->setFont(QFont(QStringLiteral("Courier New")));
  left->addWidget(m_timeLeft);
  left->addStretch(1);
  body()->addLayout(left);

  auto* hint = new QLabel(qtext(texts::kFindUfHint, lang), this);
  hint->setWordWrap(true);
  hint->setMinimumWidth(520);
  body()->addWidget(hint);

  // Set last, when the cells and m_timeLeft exist, since fill() uses them all.
  setTickHook([this] { fill(); });
  // This only asks for the stop. The search has to notice the flag itself, and the window goes on
  // showing its counters meanwhile.
  setStopHook([this] { m_counters.stopRequested.store(1, kRelaxed); });
}

// Called at each tick. The counters can move between two loads, so cells may differ slightly from
// each other until the search has ended.
void FindUfWindow::fill() {
  const ntfs::UnformatCounters& c = m_counters;
  const tree::ScanCounters& s = c.scan;
  const auto set = [this](FindUfCell cellId, const QString& text) { m_cells[static_cast<std::size_t>(cellId)]->setText(text); };
  set(FindUfCell::FilesFound, QString::number(s.existingFound.load(kRelaxed)));
  set(FindUfCell::FilesFoundDeleted, QString::number(s.deletedFound.load(kRelaxed)));
  set(FindUfCell::Selected, QString::number(s.existingSelected.load(kRelaxed)));
  set(FindUfCell::SelectedDeleted, QString::number(s.deletedSelected.load(kRelaxed)));
  set(FindUfCell::SelectedMb, QString::number(s.existingSelectedBytes.load(kRelaxed) / 1'000'000));
  set(FindUfCell::SelectedMbDeleted, QString::number(s.deletedSelectedBytes.load(kRelaxed) / 1'000'000));
  set(FindUfCell::Folders, QString::number(s.existingFolders.load(kRelaxed)));
  set(FindUfCell::FoldersDeleted, QString::number(s.deletedFolders.load(kRelaxed)));
  set(FindUfCell::NewFiles, QString::number(c.newFiles.load(kRelaxed)));
  set(FindUfCell::NewMb, QString::number(c.newBytes.load(kRelaxed) / 1'000'000));
  set(FindUfCell::NewFolders, QString::number(c.newFolders.load(kRelaxed)));

  // Loaded once, so cylinder, head, sector and address describe the same place. LBA 1,000,000 lies
  // on track 15,873, which is cylinder 62 and head 63; the remainder of 1 gives sector 2, as
  // sectors count from 1.
  const disk::Lba lba = c.currentLba.load(kRelaxed);
  // The address as a disk of 255 heads and 63 sectors per track has it, whatever the disk.
  set(FindUfCell::Cylinder, QString::number(lba / 63 / 255));
  set(FindUfCell::Head, QString::number(lba / 63 % 255));
  set(FindUfCell::Sector, QString::number(lba % 63 + 1));
  set(FindUfCell::CurrentLba, QString::fromStdString(disk::formatGrouped13(lba)).trimmed());
  // The same value serves the cell, the bar, the speed and the estimate, so these agree within a
  // tick.
  const std::uint64_t read = c.sectorsRead.load(kRelaxed);
  set(FindUfCell::ReadSectors, QString::fromStdString(disk::formatGrouped13(read)).trimmed());
  set(FindUfCell::RemainingSectors, QString::fromStdString(disk::formatGrouped13(c.remainingSectors())).trimmed());

  // The bar: the sectors read of the volume.
  m_operation.done.store(read, kRelaxed);
  m_operation.total.store(c.sectorsTotal.load(kRelaxed), kRelaxed);
  // In the first millisecond the elapsed time is 0, and the speed would divide by it.
  const qint64 ms = m_elapsed();
  if (ms > 0) {
    // The average since the window was built, in bytes per second. Dividing before multiplying
    // makes it a multiple of 1000: 2048 sectors in 300 ms are 1,048,576 / 300 = 3495, shown as
    // 3495000.
    const std::uint64_t bytesPerSecond = read * 512 / static_cast<std::uint64_t>(ms) * 1000;
    set(FindUfCell::Speed, QString::number(bytesPerSecond));
    // Without an estimate the time left keeps its previous text.
    if (auto estimate = state::estimateSpeed(static_cast<std::uint64_t>(ms), read, c.sectorsTotal.load(kRelaxed)))
      m_timeLeft->setText(QString::fromStdString(state::formatRemainingTime(estimate->remainingSeconds)));
  }
}

// Reads back what the cell shows, so it is as old as the last fill().
QString FindUfWindow::cellText(FindUfCell cellId) const { return m_cells[static_cast<std::size_t>(cellId)]->text(); }

QString FindUfWindow::timeLeftText() const { return m_timeLeft->text(); }

void FindUfWindow::closeEvent(QCloseEvent* event) {
  // The close box gives up the search and ends the program; STOP is the way to keep what was found.
  event->ignore();
  // The ignored event keeps Qt from closing the window by itself; the stop flag is not raised on
  // this path.
  state::endProcess();
}

}  // namespace vartena::operations::ui
