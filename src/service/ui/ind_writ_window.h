// IND_WRIT: the progress window of a sector range written to a file. Every 2 seconds, once a
// sector per millisecond is known: the speed, the sectors read and left, the bar, and the
// remaining time in the caption of its top frame. Its button stops the copy; the run then ends
// and what was written stays in the file.
#pragma once

#include <QString>
#include <functional>

#include "service/sector_copy.h"
#include "widgets/progress_window.h"

class QGroupBox;
class QLabel;

namespace vartena::service::ui {

class IndWritWindow final : public widgets::ProgressWindow {
 public:
  IndWritWindow(QWidget* owner, CopyProgress& progress, texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString speedKbText() const;
  QString readText() const;
  QString leftText() const;
  QString captionText() const;
  int barValue() const;

 private:
  CopyProgress& m_progress;
  texts::UiLanguage m_language;
  std::function<qint64()> m_clock;
  QGroupBox* m_frame = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_read = nullptr;
  QLabel* m_left = nullptr;
};

}  // namespace vartena::service::ui
