/*
 * Shows how a running sector copy gets on, from counters that the copy updates in the shared
 * CopyProgress. The constructor builds the labels and hands fill() to the base window as its tick
 * hook; each tick then derives speed, remaining time and the rest from the sectors done and the
 * elapsed milliseconds. The progress object is held by reference and must outlive the window.
 */
#include "service/ui/ind_writ_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "service/sector_dump.h"
#include "service/ui/disk_rows.h"
#include "state/progress_math.h"
#include "texts/dump_texts.h"
#include "texts/text_pairs.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

widgets::ProgressWindowSpec spec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = q(texts::kIndWritTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::IndWrit);
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  s.stopText = texts::kIndWritStop;
  return s;
}

// The string of zeros is a width sample, so the columns do not shift as the numbers grow.
QLabel* value(QWidget* parent) { return numberLabel(parent, QStringLiteral("00000000000000")); }

}  // namespace

IndWritWindow::IndWritWindow(QWidget* owner, CopyProgress& progress, texts::UiLanguage lang)
    : ProgressWindow(owner, progress.operation, spec(lang)), m_progress(progress), m_language(lang) {
  // std::function needs a copyable callable, so the timer is shared by pointer. It starts with the
  // window, and setElapsedClock() can replace it.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };
  m_frame = new QGroupBox(q(texts::kRemainingTimeLabel, lang) + QStringLiteral(" ") +
                              QString::fromUtf8(state::kUnknownRemainingTime),
                          this);
  m_frame->setMinimumWidth(420);
  auto* grid = new QGridLayout(m_frame);
  m_speed = value(m_frame);
  m_read = value(m_frame);
  m_left = value(m_frame);
  grid->addWidget(new QLabel(q(texts::kIndWritSpeed, lang), m_frame), 0, 0);
  grid->addWidget(new QLabel(q(texts::kIndWritRead, lang), m_frame), 0, 1);
  grid->addWidget(new QLabel(q(texts::kIndWritLeft, lang), m_frame), 0, 2);
  grid->addWidget(m_speed, 1, 0);
  grid->addWidget(m_read, 1, 1);
  grid->addWidget(m_left, 1, 2);
  body()->addWidget(m_frame);
  setTickHook([this] { fill(); });
}

void IndWritWindow::fill() {
  const qint64 elapsed = m_clock();
  // The counters are only displayed, so relaxed loads are enough; done and total may come from
  // slightly different moments.
  const std::uint64_t done = m_progress.operation.done.load(std::memory_order_relaxed);
  const std::uint64_t total = m_progress.operation.total.load(std::memory_order_relaxed);
  const std::uint64_t ms = elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
  const std::uint64_t rate = ms == 0 ? 0 : done / ms;  // whole sectors per millisecond
  // Below one sector per millisecond the whole-number rate is 0. Returning here keeps the previous
  // texts and avoids dividing by zero further down.
  if (rate == 0) return;
  // done may exceed total for a moment; the unsigned subtraction would then wrap, so 0 is used.
  const std::uint64_t remaining = total > done ? total - done : 0;
  char speed[32];
  // For 30000 sectors in 2000 ms the rate is 15, and 15 * 512 = 7680 bytes per millisecond, which
  // is the same number of KB (1000 bytes) per second.
  std::snprintf(speed, sizeof speed, "%5llu", static_cast<unsigned long long>(rate * 512));
  m_speed->setText(QString::fromLatin1(speed));
  // Sectors divided by the rate give milliseconds, then seconds: with 90000 sectors left at rate
  // 15, 6000 ms or 6 s.
  m_frame->setTitle(q(texts::kRemainingTimeLabel, m_language) + QStringLiteral(" ") +
                    QString::fromStdString(dumpRemainingText(remaining / rate / 1000)));
  // The value is kept although the spec hides the bar; barValue() reads it. Multiplying before
  // dividing keeps the percentage: 30000 of 120000 gives 25.
  bar()->setValue(total == 0 ? 0 : static_cast<int>(done * 100 / total));
  m_read->setText(QString::number(done));
  m_left->setText(QString::number(remaining));
}

QString IndWritWindow::speedKbText() const { return m_speed->text(); }
QString IndWritWindow::readText() const { return m_read->text(); }
QString IndWritWindow::leftText() const { return m_left->text(); }
QString IndWritWindow::captionText() const { return m_frame->title(); }
int IndWritWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::service::ui
