// PROS: the modal tree browser. The rebuilt folders as a tree on the left, the entries of the
// chosen folder as a list with check boxes on the right, the statistics below; marking, "Select
// all"/"Repay all", the extraction of the marked files (behind WAITR) and of a single file by a
// right click. The tree and the list are views over item models of the tree table; the window
// runs the tree build and every marking on a worker behind WAITP, and while one runs the list
// takes no check-box change. Works for NTFS and FAT-32 trees. It opens no larger than the
// screen, can be resized, and asks before Esc or its close box drop marked files.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "browser/folder_listing.h"
#include "browser/marking.h"
#include "browser/ui/statistics_panel.h"
#include "disk/disk_provider.h"
#include "disk/partition_scan.h"
#include "disk/read_recovery.h"
#include "operations/extraction_job.h"
#include "state/operation.h"
#include "texts/language.h"
#include "tree/folder_tree.h"
#include "tree/tree_table.h"

class QPushButton;
class QTreeView;

namespace vartena::browser::ui {

class FolderListModel;
class FolderListView;
class FolderTreeModel;

struct BrowserSetup {
  QString title;
  char driveLetter = 0;  // the scanned logical disk; 0 after loading a saved result
  bool viewOnly = false;  // no source disk: nothing can be marked or extracted
  texts::UiLanguage language = texts::UiLanguage::English;
  disk::DiskProvider* disks = nullptr;  // where the source disk is read from
  disk::DiskNumber sourceDisk = -1;      // the result's disk, as opening the result found it
  const disk::PartitionTables* partitions = nullptr;  // where the source volume's device is looked up
  std::string programFolder = ".";  // where a right-clicked file goes
  std::string outputFolder;         // where the folder choice opens: the last output folder of the run
  // Read-recovery hooks of the extraction; without lostReadiness the dialog hooks are used.
  disk::ReadRecoveryHooks hooks;
};

// The folder choice of the extraction: returns the chosen folder or an empty text on cancel.
// start is where it opens (the last folder written into, else the program folder).
using FolderChooser =
    std::function<QString(QWidget* parent, const QString& caption, const QString& prompt, const QString& start)>;
// Installs a chooser (tests) and returns the previous one; an empty function restores the default.
FolderChooser setFolderChooser(FolderChooser chooser);

class BrowserWindow final : public QDialog {
 public:
  BrowserWindow(QWidget* owner, tree::TreeTable table, BrowserSetup setup);
  ~BrowserWindow() override;

  // Starts the tree build (also done by the first show).
  void startBuild();
  // True while a worker runs behind WAITP or WAITR.
  bool busy() const { return m_busy; }
  // The list is ready: built and not being filled.
  bool ready() const { return m_ready; }

  // Lists a folder (a table index); the top item lists nothing.
  void showFolder(std::size_t folder);
  std::size_t currentFolder() const { return m_currentFolder; }
  void selectAll();
  void repayAll();
  // The extraction button.
  void restoreFiles();
  // The right click on a list row.
  void rightClickRow(int row);
  // The double click on a list row.
  void doubleClickRow(int row);
  // A click on a list header section (logical column).
  void headerClicked(int column);

  QTreeView* treeView() const { return m_tree; }
  FolderListView* listView() const { return m_list; }
  FolderTreeModel* treeModel() const { return m_treeModel; }
  FolderListModel* listModel() const { return m_listModel; }
  QPushButton* selectAllButton() const { return m_selectAll; }
  QPushButton* repayAllButton() const { return m_repayAll; }
  QPushButton* restoreButton() const { return m_restore; }
  QString statText(StatRow row, int column) const { return m_stats->text(row, column); }
  QString firstSectorText() const { return m_stats->firstSectorText(); }
  QString lastSectorText() const { return m_stats->lastSectorText(); }
  const tree::TreeTable& table() const { return m_table; }
  const tree::FolderTree& folderTree() const { return m_folderTree; }
  const ListSorter& sorter() const { return m_sorter; }
  const MarkedTotals& markedTotals() const { return m_totals; }
  // The table index a list row shows (through its "#" column).
  std::size_t rowTableIndex(int row) const;
  // The folder whose contents the tree's current item shows (0 for the top item).
  std::size_t treeCurrentFolder() const;
  // The summary of the last extraction.
  const recovery::ExtractionSummary& lastSummary() const { return m_outcome.summary; }
  // The folder the last extraction of marked files wrote into (empty before the first).
  const std::string& lastOutputFolder() const { return m_setup.outputFolder; }
  // The size the window asks for before the screen bounds it.
  QSize preferredSize() const;

 protected:
  void showEvent(QShowEvent* event) override;
  // Esc and the close box: refused while a worker uses the table; asked first when files are marked.
  void reject() override;

 private:
  void buildViews();
  QLayout* buildBottom();
  void connectViews();

  void runOperation(const QString& title, std::function<void()> work, std::function<void()> then);
  void markRow(int row, bool on);
  void markFolderAndRelist(bool on);
  // Shows rows (sorted by name ascending) as the current folder's list.
  void showRows(std::vector<ListRow> rows);
  void selectInTree(std::size_t folder);
  void updateStatistics();
  // A job for the request over this window's table, with fresh counters and questions.
  std::unique_ptr<operations::ExtractionJob> extractionJob(operations::ExtractionRequest request);
  void startExtraction();
  // WAITR's stop: the worker stops at its next piece, the file it was writing is set aside, the
  // end says what was written, then the run ends (the stop ends the process).
  void stopExtraction();
  void finishExtraction();
  disk::ReadRecoveryHooks recoveryHooks();

  tree::TreeTable m_table;
  BrowserSetup m_setup;
  tree::FolderTree m_folderTree;
  ListSorter m_sorter;
  MarkedTotals m_totals;
  std::vector<ListRow> m_workerRows;  // rows a worker listed, shown when it has finished
  std::size_t m_currentFolder = 0;
  bool m_built = false;
  bool m_busy = false;
  bool m_ready = false;
  bool m_selectingInTree = false;

  state::OperationCounters m_counters;
  state::WorkerThread m_worker;
  std::unique_ptr<recovery::ExtractionProgress> m_progress;
  std::unique_ptr<operations::HookQuestions> m_questions;
  std::unique_ptr<operations::ExtractionJob> m_job;
  operations::ExtractionOutcome m_outcome;
  bool m_stopShown = false;

  FolderTreeModel* m_treeModel = nullptr;
  FolderListModel* m_listModel = nullptr;
  QTreeView* m_tree = nullptr;
  FolderListView* m_list = nullptr;
  StatisticsPanel* m_stats = nullptr;
  QPushButton* m_selectAll = nullptr;
  QPushButton* m_repayAll = nullptr;
  QPushButton* m_restore = nullptr;
};

// Shows the message of an extraction's outcome (a refusal, or the end with its summary).
void showExtractionOutcome(const operations::ExtractionOutcome& outcome, texts::UiLanguage lang);

// The window title after a scan of a logical disk ("... disk X:") and after loading a result.
QString scanTitle(char driveLetter, texts::UiLanguage lang);
QString loadedTitle(const std::string& serial, texts::UiLanguage lang);

}  // namespace vartena::browser::ui
