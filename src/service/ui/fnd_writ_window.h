// FND_WRIT: the progress window of a sector search. Every 2 seconds: the matches found, the sectors
// read and left, the speed in KB from the sectors per millisecond, the remaining time and the bar.
// Its button (and the close box) ends the search; the run then ends at once, without a question.
#pragma once

#include <QString>
#include <functional>

#include "service/sector_search.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::service::ui {

class FndWritWindow final : public widgets::ProgressWindow {
 public:
  FndWritWindow(QWidget* owner, SearchProgress& progress, texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString foundText() const;
  QString readText() const;
  QString leftText() const;
  QString speedKbText() const;
  QString timeText() const;
  int barValue() const;

 private:
  SearchProgress& m_progress;
  std::function<qint64()> m_clock;
  QLabel* m_found = nullptr;
  QLabel* m_read = nullptr;
  QLabel* m_left = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_time = nullptr;
};

}  // namespace vartena::service::ui
