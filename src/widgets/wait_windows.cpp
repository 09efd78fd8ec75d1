/*
 * Builds two progress windows on top of ProgressWindow, which supplies the timer, the bar and the
 * closing. Each constructor passes a ready spec to the base and then adds its labels to body().
 * WaitWindow also reads a second set of counters: the base's tick calls fill() through the tick
 * hook, which copies them into the cells and keeps the title in step with the scan's stage.
 * WaitPWindow adds fixed text and leaves the updates to the base.
 */
#include "widgets/wait_windows.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "state/progress_math.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"

namespace vartena::widgets {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// The bar is a moving indicator, so no total is needed. showSpeed stays false, which leaves out
// the speed row.
ProgressWindowSpec waitSpec(texts::UiLanguage lang) {
  ProgressWindowSpec spec;
  spec.title = text(texts::kWaitTitle, lang);
  spec.periodMs = state::progressPeriodMs(state::ProgressKind::Wait);
  spec.barMode = ProgressBarMode::Indicator;
  spec.language = lang;
  return spec;
}

// Percent mode takes done and total from the operation's counters, so the bar depends on the
// worker filling in both.
ProgressWindowSpec waitPSpec(const QString& title, texts::UiLanguage lang) {
  ProgressWindowSpec spec;
  spec.title = title;
  spec.periodMs = state::progressPeriodMs(state::ProgressKind::WaitP);
  spec.barMode = ProgressBarMode::Percent;
  spec.language = lang;
  return spec;
}

}  // namespace

// Both counter sets are kept by reference and must outlive the window.
WaitWindow::WaitWindow(QWidget* owner, const state::OperationCounters& operation, const tree::ScanCounters& scan,
                       texts::UiLanguage lang)
    : ProgressWindow(owner, operation, waitSpec(lang)), m_scan(scan), m_language(lang) {
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(text(texts::kWaitColumnHeading, lang), this), 0, 0);
  grid->addWidget(new QLabel(text(texts::kWaitExisting, lang), this), 0, 1, Qt::AlignRight);
  grid->addWidget(new QLabel(text(texts::kWaitDeleted, lang), this), 0, 2, Qt::AlignRight);
  // The order must match WaitRow and the rows of values in fill(), since all three index the same
  // m_cells.
  const texts::TextPair* rows[] = {&texts::kWaitFilesFound, &texts::kWaitFilesSelected, &texts::kWaitFolders,
                                   &texts::kWaitTotalSize, &texts::kWaitSelectedSize};
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(new QLabel(text(*rows[r], lang), this), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      auto* cell = new QLabel(this);
      cell->setMinimumWidth(90);
      cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(cell, r + 1, c + 1);
      // Row 0 of the grid holds the headings and column 0 the row names, so cell (0, 0) sits at
      // grid position (1, 1). Cells stay blank until the first tick.
      m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = cell;
    }
  }
  body()->addLayout(grid);
  auto* explanation = new QLabel(text(texts::kWaitExplanation, lang), this);
  body()->addWidget(explanation);
  // The base holds one tick hook, so another setTickHook() call on this window would replace
  // fill() and freeze the cells.
  setTickHook([this] { fill(); });
}

QString WaitWindow::titleFor(std::uint32_t stage, texts::UiLanguage lang) {
  const texts::TextPair* stages[] = {&texts::kStageReadingMft, &texts::kStageExtracting, &texts::kStageCreatingTree};
  // Stages count from 1 and the array from 0: stage 2 takes stages[1]. Stage 0 and values above 3
  // get the plain wait title.
  if (stage == 0 || stage > 3) return text(texts::kWaitTitle, lang);
  return text(texts::kScanTitlePrefix, lang) + QStringLiteral(":  ") + text(*stages[stage - 1], lang);
}

QString WaitWindow::cellText(WaitRow row, int column) const {
  // The indexes are not checked; column must be 0 or 1.
  return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->text();
}

void WaitWindow::fill() {
  auto relaxed = std::memory_order_relaxed;
  const tree::ScanCounters& s = m_scan;
  // Each value is loaded on its own while the worker may go on counting, so a row can mix slightly
  // different moments. Sizes are whole millions of bytes, rounded down: 1,999,999 shows as 1.
  const std::uint64_t values[5][2] = {
      {s.existingFound.load(relaxed), s.deletedFound.load(relaxed)},
      {s.existingSelected.load(relaxed), s.deletedSelected.load(relaxed)},
      {s.existingFolders.load(relaxed), s.deletedFolders.load(relaxed)},
      {s.existingFoundBytes.load(relaxed) / 1'000'000, s.deletedFoundBytes.load(relaxed) / 1'000'000},
      {s.existingSelectedBytes.load(relaxed) / 1'000'000, s.deletedSelectedBytes.load(relaxed) / 1'000'000},
  };
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t c = 0; c < 2; ++c) m_cells[r][c]->setText(QString::number(values[r][c]));
  const auto stage = static_cast<std::uint32_t>(s.currentStage());
  // The title is rebuilt only on a change. m_stageShown starts at 0, which matches the title given
  // by waitSpec().
  if (stage != m_stageShown) {
    m_stageShown = stage;
    setWindowTitle(titleFor(stage, m_language));
  }
}

WaitPWindow::WaitPWindow(QWidget* owner, const state::OperationCounters& counters, const QString& title,
                         texts::UiLanguage lang)
    : ProgressWindow(owner, counters, waitPSpec(title, lang)) {
  auto* heading = new QLabel(text(texts::kWaitPHeading, lang), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignHCenter);
  body()->addWidget(heading);
  body()->addWidget(new QLabel(text(texts::kWaitPLine1, lang), this));
  body()->addWidget(new QLabel(text(texts::kWaitPLine2, lang), this));
}

}  // namespace vartena::widgets
