// WRIT_CLON: the progress window of a cloning. Every 5 seconds: the current source LBA and its
// CHS form (255 heads, 63 sectors per track), the sectors read out and remaining, the speed, the
// wrong sectors, and the start, elapsed and remaining times. Its button stops the copy, which then
// completes its protocol.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "service/sector_copy.h"
#include "widgets/progress_window.h"

class QGroupBox;
class QLabel;

namespace vartena::service::ui {

class WritClonWindow final : public widgets::ProgressWindow {
 public:
  // last: the last LBA of the range; startTime "hh:mm:ss" as the protocol has it.
  WritClonWindow(QWidget* owner, CopyProgress& progress, disk::Lba last, const std::string& startTime,
                 texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();  // the tick does it

  QString lbaText() const;
  QString cylinderText() const;
  QString headText() const;
  QString sectorText() const;
  QString readOutText() const;
  QString remainedText() const;
  QString speedKbText() const;
  QString wrongText() const;
  QString timesText() const;

 private:
  CopyProgress& m_progress;
  disk::Lba m_last;
  std::string m_startTime;
  texts::UiLanguage m_language;
  std::function<qint64()> m_clock;
  QLabel* m_lba = nullptr;
  QLabel* m_cylinder = nullptr;
  QLabel* m_head = nullptr;
  QLabel* m_sector = nullptr;
  QLabel* m_readOut = nullptr;
  QLabel* m_remained = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_wrong = nullptr;
  QGroupBox* m_times = nullptr;
};

// "h:mm:ss" of an elapsed time.
std::string shortElapsedText(std::uint64_t seconds);

}  // namespace vartena::service::ui
