/*
 * Runs the window that follows a long operation by polling shared counters from a timer on the
 * window's own thread. After construction the caller sets its hooks and calls start(); each tick()
 * then either updates the display or, once the finished flag is seen, hides the window and
 * schedules its deletion. The stop button and the close box both lead to stop(), which does not
 * close the window itself. A list of existing windows, kept by the constructor and destructor,
 * answers anyOpen() and current().
 */
#include "widgets/progress_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "state/termination.h"
#include "texts/text_pairs.h"

namespace vartena::widgets {
namespace {

const QColor kBarColour(6, 170, 31);

// The windows that exist now, oldest first (one that has seen its finished flag goes soon after).
std::vector<ProgressWindow*>& openWindows() {
  static std::vector<ProgressWindow*> windows;
  return windows;
}

}  // namespace

// The counters are held by reference, so they must outlive the window. The window is built but
// neither shown nor timed until start().
ProgressWindow::ProgressWindow(QWidget* owner, const state::OperationCounters& counters, ProgressWindowSpec spec)
    : QDialog(owner), m_counters(counters), m_spec(std::move(spec)) {
  openWindows().push_back(this);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(m_spec.title);
  const auto lang = m_spec.language;

  auto* layout = new QVBoxLayout(this);
  m_body = new QVBoxLayout;
  layout->addLayout(m_body);

  if (m_spec.showSpeed) {
    auto* row = new QHBoxLayout;
    m_speed = new QLabel(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_remaining = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
    m_remaining->setObjectName(QStringLiteral("remaining"));
    m_remaining->setFont(QFont(QStringLiteral("Courier New")));
    row->addWidget(m_speed);
    row->addStretch();
    row->addWidget(new QLabel(QString::fromUtf8(m_spec.remainingLabel.in(lang)), this));
    row->addWidget(m_remaining);
    layout->addLayout(row);
  }

  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  QPalette pal = m_bar->palette();
  pal.setColor(QPalette::Highlight, kBarColour);
  m_bar->setPalette(pal);
  // The style sheet colours the drawn chunk, while barColour() reads the palette set above; keep
  // both equal to kBarColour.
  m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(6,170,31); }"));
  layout->addWidget(m_bar);

  m_stop = new QPushButton(QString::fromUtf8(m_spec.stopText.in(lang)), this);
  // In a dialog an auto-default button reacts to Enter, which here would stop the operation by
  // accident.
  m_stop->setAutoDefault(false);
  layout->addWidget(m_stop, 0, Qt::AlignHCenter);
  connect(m_stop, &QPushButton::clicked, this, [this] { stop(); });

  m_timer.setObjectName(QString::number(kProgressTimerId));
  m_timer.setInterval(m_spec.periodMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
  // Reads 0 until start() has started m_elapsed; setClock() replaces this function.
  m_clock = [this] { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; };
}

ProgressWindow::~ProgressWindow() { std::erase(openWindows(), this); }

// A finished window still counts here until its deferred deletion has run, whereas current() skips
// it as soon as m_closing is set.
bool ProgressWindow::anyOpen() { return !openWindows().empty(); }

ProgressWindow* ProgressWindow::current() {
  const auto& windows = openWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (!(*it)->m_closing) return *it;
  return nullptr;
}

void ProgressWindow::start() {
  m_elapsed.start();
  m_timer.start();
  show();
}

void ProgressWindow::tick() {
  // A tick that arrives between the finish and the deletion must not run the finished hook a
  // second time.
  if (m_closing) return;
  if (m_counters.finished()) {
    // Nothing else on this tick: the window goes without showing the final counters.
    m_timer.stop();
    // Set before the hook runs, so that a hook asking for current() does not get this window back.
    m_closing = true;
    hide();
    if (m_finishedHook) m_finishedHook();
    // Deletion waits for the event loop because this call may come from m_timer, a member that
    // must survive until its signal returns.
    deleteLater();
    return;
  }
  ++m_ticksShown;
  if (m_tickHook) m_tickHook();

  const std::uint64_t done = m_counters.done.load(std::memory_order_relaxed);
  const std::uint64_t total = m_counters.total.load(std::memory_order_relaxed);
  switch (m_spec.barMode) {
    case ProgressBarMode::Indicator:
      m_indicator = state::nextIndicatorPosition(m_indicator);
      // QProgressBar ignores values outside its range, so a position above 100 is drawn as 100
      // instead of leaving the bar where it was.
      m_bar->setValue(std::min(m_indicator, 100));
      break;
    case ProgressBarMode::Percent: m_bar->setValue(state::progressPercent(done, total)); break;
    case ProgressBarMode::Percent99: m_bar->setValue(state::scanProgressPercent(done, total)); break;
    case ProgressBarMode::Hidden: break;
  }

  if (m_spec.showSpeed) {
    const std::uint64_t position = m_counters.position.load(std::memory_order_relaxed);
    const std::uint64_t first = m_counters.firstLba.load(std::memory_order_relaxed);
    // Unsigned, so a position still below the first sector would wrap to a huge count; it gives 0
    // instead. First 1000 and position 1500 give 500 sectors.
    const std::uint64_t doneSectors = position > first ? position - first : 0;
    qint64 elapsed = m_clock();
    // A negative clock reading becomes 0 before the cast to unsigned. Without an estimate both
    // labels keep their last text, at first the unknown-time text.
    if (auto estimate = state::estimateSpeed(elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0, doneSectors, total)) {
      m_speed->setText(QString::fromStdString(state::formatSpeed(estimate->kilobytesPerSecond)) +
                         QString::fromUtf8(texts::kSpeedUnit.in(m_spec.language)));
      m_remaining->setText(QString::fromStdString(state::formatRemainingTime(estimate->remainingSeconds)));
    }
  }
}

void ProgressWindow::stop() {
  if (m_stopHook) {
    m_stopHook();
    return;
  }
  state::endProcess();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  if (m_closing) {
    event->accept();
    return;
  }
  // The close box acts as the stop button; the window stays until the process ends or the
  // operation's own stop decides.
  event->ignore();
  stop();
}

void ProgressWindow::reject() {
  // Escape does not stop an operation.
}

QColor ProgressWindow::barColour() const { return m_bar->palette().color(QPalette::Highlight); }

// The speed labels exist only with showSpeed; without them this and remainingText() return an
// empty string.
QString ProgressWindow::speedText() const { return m_speed ? m_speed->text() : QString(); }

QString ProgressWindow::remainingText() const { return m_remaining ? m_remaining->text() : QString(); }

}  // namespace vartena::widgets
