// The progress windows of the tree work: WAIT (tree reconstruction of a logical or virtual disk;
// moving indicator, the tree scan's counters in two columns) and WAITP (tree operations
// of the browser and the MFT stage of cleaning; done x 100 / total). Both are ProgressWindows;
// their starters add the worker and, where the flow goes on, the follow-up command.
#pragma once

#include <QString>
#include <array>

#include "tree/scan_counters.h"
#include "widgets/progress_window.h"

class QLabel;

namespace vartena::widgets {

// The five counter rows of WAIT, each with an existing and a deleted value.
enum class WaitRow { FilesFound, FilesSelected, Folders, TotalSizeMb, SelectedSizeMb };

class WaitWindow final : public ProgressWindow {
 public:
  // operation carries the finished flag (set by the WorkerThread); scan is what the worker counts.
  WaitWindow(QWidget* owner, const state::OperationCounters& operation, const tree::ScanCounters& scan,
             texts::UiLanguage lang);
  // The text in a counter cell; column 0 existing, 1 deleted.
  QString cellText(WaitRow row, int column) const;
  // The title for the stage the worker publishes (0 none, 1 reading the MFT, 2 extraction,
  // 3 creating the tree file).
  static QString titleFor(std::uint32_t stage, texts::UiLanguage lang);

 private:
  void fill();
  const tree::ScanCounters& m_scan;
  texts::UiLanguage m_language;
  std::array<std::array<QLabel*, 2>, 5> m_cells{};
  std::uint32_t m_stageShown = 0;
};

class WaitPWindow final : public ProgressWindow {
 public:
  // title: the operation's name, set by its starter.
  WaitPWindow(QWidget* owner, const state::OperationCounters& counters, const QString& title, texts::UiLanguage lang);
};

}  // namespace vartena::widgets
