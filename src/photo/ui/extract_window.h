// EXTRACT: the progress window of the photo extraction. Every 2 seconds, once the first photograph
// is written: the number to extract and the number done, the remaining time and the bar. Its stop
// button and close box end the program at once.
#pragma once

#include <QString>
#include <functional>

#include "operations/photo_extraction_job.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::photo::ui {

class ExtractWindow final : public widgets::ProgressWindow {
 public:
  ExtractWindow(QWidget* owner, const operations::PhotoExtractionCounters& counters, texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString toExtractText() const;
  QString extractedText() const;
  QString timeText() const;
  int barValue() const;

 private:
  const operations::PhotoExtractionCounters& m_counters;
  std::function<qint64()> m_clock;
  QLabel* m_toExtract = nullptr;
  QLabel* m_extracted = nullptr;
  QLabel* m_time = nullptr;
};

}  // namespace vartena::photo::ui
