// FIND: the progress window of the zeroing. Every 2 seconds, once the first sector is zeroed: the
// current LBA and its CHS form in the disk's geometry, the sectors cleared and left, the bar, the
// speed and the remaining time. Its stop button asks first; Yes stops the zeroing, and the
// resume record keeps the last saved point.
#pragma once

#include <QString>
#include <functional>

#include "disk/disk_types.h"
#include "service/zeroing.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::service::ui {

class FindWindow final : public widgets::ProgressWindow {
 public:
  // keepsRecord: whether a resume point is kept (the stop question says so or not).
  FindWindow(QWidget* owner, ZeroProgress& progress, disk::DiskNumber disk, const disk::DiskGeometry& geometry,
             bool keepsRecord, texts::UiLanguage lang);

  void setElapsedClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
  void fill();

  QString diskText() const;
  QString lbaText() const;
  QString chsText() const;
  QString clearedText() const;
  QString leftText() const;
  QString speedText() const;
  QString timeText() const;
  int barValue() const;

 private:
  ZeroProgress& m_progress;
  disk::DiskGeometry m_geometry;
  std::function<qint64()> m_clock;
  QLabel* m_disk = nullptr;
  QLabel* m_lba = nullptr;
  QLabel* m_chs = nullptr;
  QLabel* m_cleared = nullptr;
  QLabel* m_left = nullptr;
  QLabel* m_speed = nullptr;
  QLabel* m_time = nullptr;
};

}  // namespace vartena::service::ui
