// WAITR: the progress window of the extraction of marked files. Once a second it shows the
// megabytes written, the speed, the megabytes left, the bar, the file being written and the
// remaining time; nothing while no byte has been written yet. Its stop ends the process.
#pragma once

#include <QString>
#include <functional>

#include "recovery/extraction.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::browser::ui {

class WaitRWindow final : public widgets::ProgressWindow {
 public:
  // counters: the worker's finished flag (set by the worker thread); progress: its byte counters.
  WaitRWindow(QWidget* owner, const state::OperationCounters& counters, const recovery::ExtractionProgress& progress,
              texts::UiLanguage lang);

  // Milliseconds since the window opened; tests replace the clock.
  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  // Copies the counters into the labels (the tick does it).
  void fill();

  QString recordedText() const;
  QString speedKbText() const;
  QString leftText() const;
  QString folderText() const;
  QString fileText() const;
  QString timeText() const;
  int barValue() const;

 private:
  const recovery::ExtractionProgress& m_progress;
  std::function<qint64()> m_clock;
  QLabel* m_recorded = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_left = nullptr;
  QLabel* m_folder = nullptr;
  QLabel* m_file = nullptr;
  QLabel* m_time = nullptr;
};

}  // namespace vartena::browser::ui
