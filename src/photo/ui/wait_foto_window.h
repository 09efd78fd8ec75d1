// WAIT_Foto: the progress window of the photo scan. Every 2 seconds it shows the bar (sectors done
// of the region), the current address as cylinder, head and sector (255 heads, 63 sectors a track)
// and as LBA, the sectors read and left, the speed in bytes a millisecond, the remaining time, the
// model and shooting time of the photograph found last and the count. While fewer than one sector
// a millisecond has been scanned only the address and "Read" change. Its stop button asks whether
// to go on with what was found (the scan ends at the next sector) or to end the program; its close
// box ends the program.
#pragma once

#include <QString>
#include <functional>

#include "operations/photo_scan_job.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::photo::ui {

class WaitFotoWindow final : public widgets::ProgressWindow {
 public:
  // total: the sectors of the region (end - start); firstLba: its start.
  WaitFotoWindow(QWidget* owner, operations::PhotoScanCounters& counters, disk::Lba firstLba, std::uint64_t total,
                 texts::UiLanguage lang);

  // Milliseconds since the window opened; tests replace the clock.
  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString cylinderText() const;
  QString headText() const;
  QString sectorText() const;
  QString lbaText() const;
  QString readText() const;
  QString leftText() const;
  QString speedText() const;
  QString timeText() const;
  QString modelText() const;
  QString dateText() const;
  QString foundText() const;
  int barValue() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void askStop();

  operations::PhotoScanCounters& m_counters;
  disk::Lba m_first;
  std::uint64_t m_total;
  texts::UiLanguage m_lang;
  std::function<qint64()> m_clock;
  QLabel* m_cylinder = nullptr;
  QLabel* m_head = nullptr;
  QLabel* m_sector = nullptr;
  QLabel* m_lba = nullptr;
  QLabel* m_read = nullptr;
  QLabel* m_left = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_time = nullptr;
  QLabel* m_model = nullptr;
  QLabel* m_date = nullptr;
  QLabel* m_found = nullptr;
  QLabel* m_unreadable = nullptr;
};

}  // namespace vartena::photo::ui
