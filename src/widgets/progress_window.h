// ProgressWindow: the modeless window of every long operation. It polls the operation's
// counters on timer 4000 with its own period, shows the bar (colour RGB 6,170,31) as a moving
// indicator or as done x 100 / total, optionally the speed and remaining time, and closes itself
// on the first tick that sees the finished flag (it deletes itself then, so create it with new).
// Its stop button and close box run the stop hook:
// by default the one termination function (close the operation's files, end the process);
// operations with a stop of their own install theirs.
//
//   counters.reset();                                     // main thread, before the start
//   auto* w = new ProgressWindow(shell.mainWindow(), counters, spec);
//   w->setTickHook([&] { /* copy counters into the labels of w->body() */ });
//   w->start();
//   worker.start(counters, routine, &shell.poster(), 801); // finished flag, then command 801
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>

#include "state/operation.h"
#include "state/progress_math.h"
#include "texts/language.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vartena::widgets {

inline constexpr int kProgressTimerId = 4000;

enum class ProgressBarMode {
  Indicator,  // no total known: +6 per tick, back to 2 after 100
  Percent,    // done x 100 / total
  Percent99,  // the same, at most 99 (SCAN)
  Hidden,     // the owning window drives the bar itself through bar()
};

struct ProgressWindowSpec {
  QString title;
  int periodMs = 2000;
  ProgressBarMode barMode = ProgressBarMode::Percent;
  texts::UiLanguage language = texts::UiLanguage::English;
  bool showSpeed = false;  // speed and remaining time from position - firstLba against total
  texts::TextPair remainingLabel{" ЖДИТЕ,  до конца осталось", "WAIT until end of the left"};
  texts::TextPair stopText{"Прекратить немедленно", "To stop immediately"};
};

class ProgressWindow : public QDialog {
 public:
  ProgressWindow(QWidget* owner, const state::OperationCounters& counters, ProgressWindowSpec spec);
  ~ProgressWindow() override;

  // Where the owning operation puts its labels.
  QVBoxLayout* body() const { return m_body; }
  // Called on each tick before the finished flag is seen (never after).
  void setTickHook(std::function<void()> hook) { m_tickHook = std::move(hook); }
  // Called by the stop button and the close box instead of the default termination.
  void setStopHook(std::function<void()> hook) { m_stopHook = std::move(hook); }
  // Whether the operation stops its own way (a stop hook) rather than by ending the process.
  bool hasOwnStop() const { return static_cast<bool>(m_stopHook); }
  // Called once when the window closes after the finished flag (before it is deleted).
  void setFinishedHook(std::function<void()> hook) { m_finishedHook = std::move(hook); }
  // Milliseconds since the window opened; tests replace the clock.
  void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

  // Shows the window, records the start time and starts the timer.
  void start();
  // One timer tick (the timer calls it; tests may too).
  void tick();
  // The stop button and the close box.
  void stop();

  int periodMs() const { return m_spec.periodMs; }
  bool timerActive() const { return m_timer.isActive(); }
  int ticksShown() const { return m_ticksShown; }
  QProgressBar* bar() const { return m_bar; }
  QColor barColour() const;
  QString speedText() const;
  QString remainingText() const;
  QPushButton* stopButton() const { return m_stop; }

  // Whether a progress window is open now; one long operation runs at a time.
  static bool anyOpen();
  // The progress window opened last of those whose operation runs (its stop stops it), or nullptr.
  static ProgressWindow* current();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  const state::OperationCounters& m_counters;
  ProgressWindowSpec m_spec;
  QTimer m_timer;
  QElapsedTimer m_elapsed;
  std::function<qint64()> m_clock;
  std::function<void()> m_tickHook;
  std::function<void()> m_stopHook;
  std::function<void()> m_finishedHook;
  QVBoxLayout* m_body = nullptr;
  QProgressBar* m_bar = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_remaining = nullptr;
  QPushButton* m_stop = nullptr;
  int m_indicator = 0;
  int m_ticksShown = 0;
  bool m_closing = false;
};

}  // namespace vartena::widgets
