// Command 2104, "Recover digital photo files", and the viewer command 5103. 2104 offers the
// result of an earlier search when its disk is present, else runs the search dialog VD_Foto, the
// progress window WAIT_Foto and the scan worker, which ends in 5103 (the viewer VIEW) or in the
// message that nothing was found. From the viewer, RESTORE leads to the range dialog SN, the
// progress window EXTRACT and the extraction worker, whose message ends the program.
//
// Workers never touch a widget: each keeps its outcome, sets the finished flag and hands the end
// back to the main thread through a queued call.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "operations/photo_extraction_job.h"
#include "operations/photo_scan_job.h"
#include "photo/ui/extract_window.h"
#include "photo/ui/photo_viewer.h"
#include "photo/ui/wait_foto_window.h"
#include "state/operation.h"

namespace vartena::widgets {
class DialogQuestions;
class ShellServices;
}

namespace vartena::photo::ui {

class RangeDialog;
class SearchDialog;

// Run a modal dialog to its end (by default exec()); tests install ones that fill it in.
using SearchDialogRunner = std::function<void(SearchDialog& dialog)>;
using RangeDialogRunner = std::function<void(RangeDialog& dialog)>;
SearchDialogRunner setSearchDialogRunner(SearchDialogRunner runner);
RangeDialogRunner setRangeDialogRunner(RangeDialogRunner runner);

class PhotoCommand final : public QObject {
 public:
  explicit PhotoCommand(widgets::ShellServices& shell);
  ~PhotoCommand() override;
  PhotoCommand(const PhotoCommand&) = delete;
  PhotoCommand& operator=(const PhotoCommand&) = delete;

  void run();         // 2104
  void openViewer();  // 5103

  // A scan or an extraction has not yet been handed back to the main thread.
  bool busy() const { return m_busy; }
  const operations::PhotoScanCounters& scanCounters() const { return m_scan; }
  const operations::PhotoScanOutcome& scanOutcome() const { return m_scanOutcome; }
  const operations::PhotoExtractionOutcome& extractionOutcome() const { return m_extractionOutcome; }
  PhotoViewer* viewer() const { return m_viewer; }
  WaitFotoWindow* waitWindow() const { return m_waitWindow; }
  ExtractWindow* extractWindow() const { return m_extractWindow; }

 private:
  void startScan(const operations::PhotoScanRequest& request);
  void finishScan();
  void startExtraction();
  void finishExtraction();

  widgets::ShellServices& m_shell;
  // What the viewer shows: the analysis folder and the source disk.
  std::string m_viewFolder;
  disk::DiskNumber m_viewDisk = -1;
  bool m_haveView = false;
  std::unique_ptr<widgets::DialogQuestions> m_questions;
  operations::PhotoScanRequest m_request;
  operations::PhotoScanCounters m_scan;
  operations::PhotoScanOutcome m_scanOutcome;
  operations::PhotoExtractionRequest m_extractionRequest;
  operations::PhotoExtractionCounters m_extraction;
  operations::PhotoExtractionOutcome m_extractionOutcome;
  QPointer<PhotoViewer> m_viewer;
  QPointer<WaitFotoWindow> m_waitWindow;
  QPointer<ExtractWindow> m_extractWindow;
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

// The registrar of 2104 and 5103.
void registerPhotoCommands(widgets::ShellServices& shell);

}  // namespace vartena::photo::ui
