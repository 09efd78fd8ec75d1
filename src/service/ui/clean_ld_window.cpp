/*
 * Shows how far a cleaning stage has come. The constructor lays out the labels and hooks fill() to
 * the base window's tick; fill() then reads the shared counters, which the stage updates from its
 * own thread, and rewrites the numbers. The remaining time comes from the mean rate since the
 * window was built, not from the latest tick.
 */
#include "service/ui/clean_ld_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "service/ui/disk_rows.h"
#include "state/progress_math.h"
#include "texts/clean_texts.h"
#include "texts/text_pairs.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

widgets::ProgressWindowSpec spec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = q(texts::kCleanLdTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::CleanLd);
  // The bar mode is Hidden, yet fill() keeps setting the bar's value, which barValue() returns.
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  return s;
}

QLabel* value(QWidget* parent) { return numberLabel(parent, QStringLiteral("0000000000000")); }

}  // namespace

CleanLdWindow::CleanLdWindow(QWidget* owner, CleanProgress& progress, CleanStage stage, char letter, texts::UiLanguage lang)
    : ProgressWindow(owner, progress.operation, spec(lang)), m_progress(progress) {
  // The lambda shares ownership of the timer, which therefore lives as long as m_clock holds it.
  // setElapsedClock() can put another source of milliseconds in its place.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };
  m_stage = new QLabel(q(stage == CleanStage::Mft ? texts::kCleanStageMft : texts::kCleanStageFree, lang), this);
  QFont bold = m_stage->font();
  bold.setBold(true);
  m_stage->setFont(bold);
  m_stage->setAlignment(Qt::AlignHCenter);
  body()->addWidget(m_stage);
  m_disk = new QLabel(q(texts::kCleanDisk, lang) + QChar(QLatin1Char(letter)) + QStringLiteral(":"), this);
  m_disk->setFont(bold);
  m_disk->setAlignment(Qt::AlignHCenter);
  body()->addWidget(m_disk);
  auto* grid = new QGridLayout;
  m_processed = value(this);
  m_left = value(this);
  grid->addWidget(new QLabel(q(texts::kCleanProcessed, lang), this), 0, 0);
  grid->addWidget(m_processed, 0, 1);
  grid->addWidget(new QLabel(q(texts::kCleanLeft, lang), this), 1, 0);
  grid->addWidget(m_left, 1, 1);
  body()->addLayout(grid);
  auto* remaining = new QHBoxLayout;
  remaining->addWidget(new QLabel(q(texts::kRemainingTimeLabel, lang), this));
  m_time = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  m_time->setFont(diskRowFont());
  remaining->addWidget(m_time);
  remaining->addStretch(1);
  body()->addLayout(remaining);
  setMinimumWidth(420);
  setTickHook([this] { fill(); });
}

void CleanLdWindow::fill() {
  const state::OperationCounters& op = m_progress.operation;
  const std::uint64_t done = op.done.load(std::memory_order_relaxed);
  const std::uint64_t total = op.total.load(std::memory_order_relaxed);
  // done and total are loaded one after the other and total may still be 0, so the difference is
  // held at 0 instead of wrapping round to a huge number.
  const std::uint64_t left = total > done ? total - done : 0;
  m_processed->setText(QString::number(done));
  m_left->setText(QString::number(left));
  bar()->setValue(state::progressPercent(done, total));
  const qint64 elapsed = m_clock();
  // Before the first sector or the first millisecond there is no rate, and the time label keeps
  // its text.
  if (elapsed <= 0 || done == 0) return;
  // The rate so far, in sectors per second, kept in 64 bits.
  const std::uint64_t perSecond = done * 1000 / static_cast<std::uint64_t>(elapsed);
  // A rate below one sector per second rounds down to 0, as with 3 sectors in 4000 ms, and would
  // be divided by next.
  if (perSecond == 0) return;
  // With 20000000 of 200000000 sectors done in 100000 ms the rate is 200000, the 180000000 left
  // take 900 seconds, and the label reads 00:15:00.
  const std::uint64_t seconds = left / perSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  m_time->setText(QString::fromLatin1(text));
}

QString CleanLdWindow::stageText() const { return m_stage->text(); }
QString CleanLdWindow::diskText() const { return m_disk->text(); }
QString CleanLdWindow::processedText() const { return m_processed->text(); }
QString CleanLdWindow::leftText() const { return m_left->text(); }
QString CleanLdWindow::timeText() const { return m_time->text(); }
int CleanLdWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::service::ui
