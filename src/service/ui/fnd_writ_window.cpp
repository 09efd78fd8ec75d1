/*
 * Shows the progress of a search: matches found, sectors read and left, speed and remaining time.
 * The tick hook calls fill(), which loads the atomic counters of SearchProgress and works out an
 * average rate since the window was built. No stop hook is set here, so the stop button keeps the
 * behaviour of the base class.
 */
#include "service/ui/fnd_writ_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "service/sector_dump.h"
#include "service/ui/disk_rows.h"
#include "state/progress_math.h"
#include "texts/search_texts.h"
#include "texts/text_pairs.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

widgets::ProgressWindowSpec spec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = q(texts::kFndWritTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::FndWrit);
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  s.stopText = texts::kFndWritStop;
  return s;
}

QLabel* value(QWidget* parent) { return numberLabel(parent, QStringLiteral("0000000000000")); }

}  // namespace

FndWritWindow::FndWritWindow(QWidget* owner, SearchProgress& progress, texts::UiLanguage lang)
    : ProgressWindow(owner, progress.operation, spec(lang)), m_progress(progress) {
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };
  auto* grid = new QGridLayout;
  m_found = value(this);
  m_read = value(this);
  m_left = value(this);
  m_speed = value(this);
  // Pairs each caption with its value label; the position in the table is the grid row, so
  // reordering the entries reorders the window.
  const std::array<std::pair<const texts::TextPair*, QLabel*>, 4> rows = {
      {{&texts::kFndWritFound, m_found}, {&texts::kFndWritRead, m_read}, {&texts::kFndWritLeft, m_left}, {&texts::kFndWritSpeed, m_speed}}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid->addWidget(new QLabel(q(*rows[i].first, lang), this), static_cast<int>(i), 0);
    grid->addWidget(rows[i].second, static_cast<int>(i), 1);
  }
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

// The counts and the bar are updated on every call, even before the first sector is read. Speed
// and time follow only when a rate can be worked out.
void FndWritWindow::fill() {
  const state::OperationCounters& op = m_progress.operation;
  const std::uint64_t done = op.done.load(std::memory_order_relaxed);
  const std::uint64_t total = op.total.load(std::memory_order_relaxed);
  // Avoids unsigned wraparound should done pass the total.
  const std::uint64_t left = total > done ? total - done : 0;
  m_found->setText(QString::number(m_progress.matches.load(std::memory_order_relaxed)));
  m_read->setText(QString::number(done));
  m_left->setText(QString::number(left));
  bar()->setValue(state::progressPercent(done, total));
  const qint64 elapsed = m_clock();
  const std::uint64_t ms = elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
  // Integer division drops the fraction: 500000 sectors in 10000 ms give 50, but 1500 in 1000 ms
  // give just 1. A clock reading of 0 or less gives rate 0 instead of a division by zero.
  const std::uint64_t rate = ms == 0 ? 0 : done / ms;  // whole sectors per millisecond
  // Below one sector per millisecond the speed and time labels keep their previous text, and the
  // division by rate further down is never reached with 0.
  if (rate == 0) return;
  // Bytes per millisecond equal thousands of bytes per second, so a rate of 50 shows as 25600.
  m_speed->setText(QString::number(rate * 512));
  // Sectors left over sectors per millisecond gives milliseconds, then whole seconds: 1000000 left
  // at rate 50 is 20000 ms, or 20 seconds. Less than a second counts as 0.
  m_time->setText(QString::fromStdString(dumpRemainingText(left / rate / 1000)));
}

// These getters read the widgets, so they give the state of the last fill().
QString FndWritWindow::foundText() const { return m_found->text(); }
QString FndWritWindow::readText() const { return m_read->text(); }
QString FndWritWindow::leftText() const { return m_left->text(); }
QString FndWritWindow::speedKbText() const { return m_speed->text(); }
QString FndWritWindow::timeText() const { return m_time->text(); }
int FndWritWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::service::ui
