// CleanLD: the progress window of cleaning a logical disk, for the MFT stage and the free-space
// stage. Every 2 seconds: the stage line, the disk, the sectors processed and left, the bar and the
// remaining time from the rate so far. Its button stops the stage (the command then ends the run).
#pragma once

#include <QString>
#include <functional>

#include "service/volume_cleaning.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::service::ui {

enum class CleanStage { Mft, FreeSpace };

class CleanLdWindow final : public widgets::ProgressWindow {
 public:
  CleanLdWindow(QWidget* owner, CleanProgress& progress, CleanStage stage, char letter, texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString stageText() const;
  QString diskText() const;
  QString processedText() const;
  QString leftText() const;
  QString timeText() const;
  int barValue() const;

 private:
  CleanProgress& m_progress;
  std::function<qint64()> m_clock;
  QLabel* m_stage = nullptr;
  QLabel* m_disk = nullptr;
  QLabel* m_processed = nullptr;
  QLabel* m_left = nullptr;
  QLabel* m_time = nullptr;
};

}  // namespace vartena::service::ui
