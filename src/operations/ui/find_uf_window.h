// FIND_Uf: the progress window of the unformat search. The former file system's files and folders
// (actual and deleted columns), the current file system's own, the current address as cylinder,
// head and sector (255 heads, 63 sectors per track), the current LBA, the sectors read and left,
// the speed in bytes per second and the time left; the bar shows the sectors read of the volume.
// STOP asks the search to end early (the search decides whether to ask first); the close box
// ends the program.
#pragma once

#include <QString>
#include <array>
#include <functional>

#include "ntfs/unformat.h"
#include "state/operation.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::operations::ui {

// The value cells of the window.
enum class FindUfCell {
  FilesFound, FilesFoundDeleted, Selected, SelectedDeleted, SelectedMb, SelectedMbDeleted, Folders, FoldersDeleted,
  NewFiles, NewMb, NewFolders, Cylinder, Head, Sector, CurrentLba, ReadSectors, RemainingSectors, Speed, Count
};

class FindUfWindow final : public widgets::ProgressWindow {
 public:
  // operation carries the finished flag; counters are what the search counts.
  FindUfWindow(QWidget* owner, state::OperationCounters& operation, ntfs::UnformatCounters& counters, texts::UiLanguage lang);

  QString cellText(FindUfCell cell) const;
  QString timeLeftText() const;
  // Milliseconds since the window opened; tests replace the clock.
  void setElapsed(std::function<qint64()> elapsed) { m_elapsed = std::move(elapsed); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void fill();

  state::OperationCounters& m_operation;
  ntfs::UnformatCounters& m_counters;
  std::array<QLabel*, static_cast<std::size_t>(FindUfCell::Count)> m_cells{};
  QLabel* m_timeLeft = nullptr;
  std::function<qint64()> m_elapsed;
};

}  // namespace vartena::operations::ui
