/*
 * Shows how far a running photo extraction has come. The constructor builds the labels and
 * installs fill() as the tick hook; fill() then reads the shared counters, which the extraction
 * updates, and derives the remaining time from the average time per photograph. The counters are
 * held by reference, so they must outlive the window.
 */
#include "photo/ui/extract_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <memory>

#include "photo/ui/ui_text.h"
#include "state/progress_math.h"
#include "texts/photo_texts.h"

namespace vartena::photo::ui {
namespace {

widgets::ProgressWindowSpec windowSettings(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = qtext(texts::kExtractTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::Extract);
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  s.stopText = texts::kExtractStop;
  s.remainingLabel = texts::kExtractRemaining;
  return s;
}

}  // namespace

ExtractWindow::ExtractWindow(QWidget* owner, const operations::PhotoExtractionCounters& counters, texts::UiLanguage lang)
    : ProgressWindow(owner, counters.operation, windowSettings(lang)), m_counters(counters) {
  // The timer is shared with the clock function and so lives as long as that does. It starts with
  // the window, not with the first photograph.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };
  auto* grid = new QGridLayout;
  m_toExtract = new QLabel(this);
  m_extracted = new QLabel(this);
  for (QLabel* l : {m_toExtract, m_extracted}) {
    l->setMinimumWidth(110);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
  }
  grid->addWidget(new QLabel(qtext(texts::kToExtractLabel, lang), this), 0, 0);
  grid->addWidget(m_toExtract, 0, 1);
  grid->addWidget(new QLabel(qtext(texts::kExtractedLabel, lang), this), 1, 0);
  grid->addWidget(m_extracted, 1, 1);
  body()->addLayout(grid);
  auto* remaining = new QGroupBox(qtext(texts::kExtractRemaining, lang), this);
  auto* row = new QHBoxLayout(remaining);
  m_time = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  m_time->setFont(QFont(QStringLiteral("Courier New")));
  row->addWidget(m_time);
  row->addStretch();
  body()->addWidget(remaining);
  setMinimumWidth(360);
  setTickHook([this] { fill(); });
}

void ExtractWindow::fill() {
  constexpr auto relaxed = std::memory_order_relaxed;
  const std::uint64_t k = m_counters.extraction.toExtract.load(relaxed);
  const std::uint64_t done = m_counters.extraction.done.load(relaxed);
  // This return also keeps the division by done below from dividing by zero.
  if (done == 0) return;  // nothing is shown before the first photograph is written
  m_toExtract->setText(QString::number(k));
  m_extracted->setText(QString::number(done));
  bar()->setValue(state::progressPercent(done, k));
  const qint64 elapsed = m_clock();
  // Whole milliseconds per photograph: 4 of 10 done after 8000 ms give 2000 ms each, so the 6 left
  // need 6 * 2000 / 1000 = 12 seconds. The two counters are loaded separately, so a total below
  // done counts as nothing left.
  const std::uint64_t perPhoto = elapsed > 0 ? static_cast<std::uint64_t>(elapsed) / done : 0;
  m_time->setText(QString::fromStdString(state::formatRemainingTime((k > done ? k - done : 0) * perPhoto / 1000)));
}

QString ExtractWindow::toExtractText() const { return m_toExtract->text(); }
QString ExtractWindow::extractedText() const { return m_extracted->text(); }
QString ExtractWindow::timeText() const { return m_time->text(); }
int ExtractWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::photo::ui
