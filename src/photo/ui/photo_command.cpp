/*
 * Drives photo recovery from the menu command to the end of the program. run() offers an earlier
 * result or asks for search settings and starts the scan; finishScan() posts the viewer command,
 * and the viewer's restore button leads to startExtraction() and finishExtraction(). Scan and
 * extraction share one worker thread and the m_busy flag, which the main thread sets before a
 * start and clears after the join. The request and counters are members because the worker uses
 * them after the starting method has returned.
 */
#include "photo/ui/photo_command.h"

#include <QDialog>
#include <unistd.h>
#include <utility>

#include "disk/number_text.h"
#include "photo/earlier_result.h"
#include "photo/photo_result_file.h"
#include "widgets/dialog_questions.h"
#include "photo/ui/extract_window.h"
#include "photo/ui/photo_viewer.h"
#include "photo/ui/range_dialog.h"
#include "photo/ui/search_dialog.h"
#include "photo/ui/ui_text.h"
#include "photo/ui/wait_foto_window.h"
#include "state/termination.h"
#include "texts/cp1251.h"
#include "texts/photo_texts.h"
#include "widgets/command_ids.h"
#include "widgets/progress_window.h"
#include "widgets/shell_services.h"

namespace vartena::photo::ui {
namespace {

SearchDialogRunner& searchRunner() {
  static SearchDialogRunner runner;
  return runner;
}

RangeDialogRunner& rangeRunner() {
  static RangeDialogRunner runner;
  return runner;
}

// The return after the switch covers a value outside the enumeration and treats it as an error.
widgets::MessageIcon iconOf(operations::MessageKind kind) {
  switch (kind) {
    case operations::MessageKind::Information: return widgets::MessageIcon::Information;
    case operations::MessageKind::Warning: return widgets::MessageIcon::Warning;
    case operations::MessageKind::Error: return widgets::MessageIcon::Error;
  }
  return widgets::MessageIcon::Error;
}

void show(const operations::JobMessage& m) { widgets::showMessage({iconOf(m.kind), m.title, m.text, false}); }

// The question about an earlier result, with its creation time, disk (from 1) and count.
std::string earlierQuestion(const EarlierResult& earlier, texts::UiLanguage lang) {
  // The stored texts are in code page 1251 and are converted to UTF-8 for display. The disk number
  // counts from 0 internally, so disk 0 is shown as 1.
  return std::string(texts::kEarlierResultLead.in(lang)) + texts::cp1251ToUtf8(earlier.createdText) +
         texts::kEarlierResultDisk.in(lang) + disk::formatDecimal64(static_cast<std::uint64_t>(earlier.disk + 1)) +
         texts::kEarlierResultFound.in(lang) + texts::cp1251ToUtf8(earlier.countText) + texts::kEarlierResultTail.in(lang);
}

}  // namespace

// The former runner is returned so that the caller can put it back; an empty one restores the
// normal exec().
SearchDialogRunner setSearchDialogRunner(SearchDialogRunner runner) { return std::exchange(searchRunner(), std::move(runner)); }
RangeDialogRunner setRangeDialogRunner(RangeDialogRunner runner) { return std::exchange(rangeRunner(), std::move(runner)); }

PhotoCommand::PhotoCommand(widgets::ShellServices& shell) : QObject(shell.mainWindow()), m_shell(shell) {
  setObjectName(QStringLiteral("vartenaPhotoCommand"));
}

// The worker captures this, so it has to end before any member goes. A finish call still queued
// for this object is discarded by Qt when the object is destroyed.
PhotoCommand::~PhotoCommand() { m_worker.join(); }

void PhotoCommand::run() {
  // One long operation at a time.
  if (m_busy || widgets::ProgressWindow::anyOpen()) return;
  app::AppState& app = m_shell.app();
  const auto lang = app.language;
  m_shell.changeScreen(0, widgets::ScreenSize::Table, true);

  if (auto earlier = findEarlierResult(app.programFolder, *app.disks)) {
    const widgets::MessageRequest question{widgets::MessageIcon::Information, texts::kEarlierResultTitle.in(lang),
                                           earlierQuestion(*earlier, lang), true};
    // Yes leads straight to the viewer, with folder and disk set before the command is posted,
    // because openViewer() reads them. Any other answer deletes the earlier result file and goes
    // on to a new search.
    if (widgets::showMessage(question) == widgets::MessageAnswer::Yes) {
      m_viewFolder = app.programFolder;
      m_viewDisk = earlier->disk;
      m_haveView = true;
      m_shell.poster().post(widgets::cmd::kPhotoViewer);
      return;
    }
    ::unlink(earlier->path.c_str());
  }

  SearchDialog dialog(app, m_shell.mainWindow());
  if (searchRunner()) {
    searchRunner()(dialog);
  } else {
    dialog.exec();
  }
  // The result is checked on the dialog itself, so it holds for exec() and for an installed runner
  // alike. Cancelling leaves no scan started.
  if (dialog.result() != QDialog::Accepted || !dialog.request()) return;
  startScan(*dialog.request());
}

void PhotoCommand::startScan(const operations::PhotoScanRequest& request) {
  // Copied because the request belongs to the dialog in run(), which is gone while the worker
  // still reads it.
  m_request = request;
  // Reset before the window and the worker get the counters, so that neither sees values or a
  // finished flag of the previous scan.
  m_scan.reset();
  m_busy = true;
  const auto lang = m_shell.app().language;
  m_questions = std::make_unique<widgets::DialogQuestions>(m_shell.mainWindow(), lang);
  auto* window = new WaitFotoWindow(m_shell.mainWindow(), m_scan, request.settings.startLba,
                                    request.settings.endLba - request.settings.startLba, lang);
  m_waitWindow = window;
  window->start();
  disk::DiskProvider& disks = *m_shell.app().disks;
  // The outcome is stored before the finished flag is set and the end is queued. The queued call
  // runs finishScan() in the main thread, where widgets may be used.
  m_worker.start(m_scan.operation, [this, &disks] {
    m_scanOutcome = operations::runPhotoScan(disks, m_request, m_scan, *m_questions);
    m_scan.operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finishScan(); }, Qt::QueuedConnection);
  });
}

void PhotoCommand::finishScan() {
  // Joining first makes the outcome safe to read without a lock and frees the worker for the next
  // start.
  m_worker.join();
  m_busy = false;
  const auto lang = m_shell.app().language;
  using Status = operations::PhotoScanStatus;
  const Status status = m_scanOutcome.status;
  if (status != Status::Found) show(operations::photoScanMessage(m_scanOutcome, lang));
  // Nothing found, or a result file that cannot be written: the run cannot go on.
  if (status == Status::NothingFound || status == Status::ResultFileFailed) {
    state::endProcess();
    return;
  }
  // A lost disk still leads to the viewer if photographs were found before; its message has been
  // shown above. Other outcomes end here with the message alone.
  if (status != Status::Found && !(status == Status::DiskLost && m_scanOutcome.photos > 0)) return;
  m_viewFolder = m_request.folder;
  m_viewDisk = m_request.disk;
  m_haveView = true;
  m_shell.poster().post(widgets::cmd::kPhotoViewer);
}

void PhotoCommand::openViewer() {
  app::AppState& app = m_shell.app();
  const auto lang = app.language;
  // The pointer clears itself when the closed viewer is deleted, so a later call builds a new one.
  if (m_viewer) {
    m_viewer->raise();
    return;
  }
  // Without a result handed over by run() or finishScan(), the one in the program folder is read,
  // and -1 makes the lookup below search for its disk.
  if (!m_haveView) {
    m_viewFolder = app.programFolder;
    m_viewDisk = -1;
  }
  // The handover is used once; a later call starts from the program folder again.
  m_haveView = false;
  auto result = readPhotoResult(resultPathIn(m_viewFolder));
  if (!result) {
    show(operations::messageFor(operations::photoExtractionMessages(), operations::PhotoExtractionStatus::ResultUnreadable,
                                lang, result.error().message));
    return;
  }
  // The remembered number is kept only while that disk still matches the result; otherwise the
  // disks are searched for the one that does.
  if (!disk::validDiskNumber(m_viewDisk) || !isSourceDisk(*app.disks, m_viewDisk, result.value()))
    m_viewDisk = findSourceDisk(*app.disks, result.value());
  // A missing source disk is reported, but the viewer opens all the same; it then shows its
  // bad-picture text instead of photographs.
  if (m_viewDisk < 0) show(operations::messageFor(operations::photoExtractionMessages(),
                                                  operations::PhotoExtractionStatus::SourceMissing, lang));
  ViewerSetup setup;
  setup.language = lang;
  setup.disks = app.disks.get();
  setup.disk = m_viewDisk;
  setup.folder = m_viewFolder;
  // The records are moved out, so this has to follow the disk lookup, which still needs the whole
  // result.
  setup.records = std::move(result->records);
  auto* viewer = new PhotoViewer(m_shell.mainWindow(), std::move(setup));
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setRestoreHandler([this] { startExtraction(); });
  m_viewer = viewer;
  viewer->show();
}

void PhotoCommand::startExtraction() {
  if (!m_viewer || m_busy) return;
  const auto lang = m_shell.app().language;
  // The viewer has already been closed by its restore button and is due for deletion, so
  // everything needed from it is taken before the range dialog runs.
  const std::uint64_t count = m_viewer->count();
  m_extractionRequest = {};
  m_extractionRequest.folder = m_viewer->setup().folder;
  m_extractionRequest.disk = m_viewer->setup().disk;
  m_extractionRequest.language = lang;
  RangeDialog dialog(m_shell.mainWindow(), count, lang);
  if (rangeRunner()) {
    rangeRunner()(dialog);
  } else {
    dialog.exec();
  }
  // An empty result ends here too, after the dialog, and m_busy has not been set yet.
  if (dialog.result() != QDialog::Accepted || !dialog.choice() || count == 0) return;
  m_extractionRequest.first = dialog.choice()->range.first;
  m_extractionRequest.count = dialog.choice()->range.amount;
  m_extractionRequest.subfolders = dialog.choice()->subfolders;

  m_extraction.reset();
  m_busy = true;
  m_questions = std::make_unique<widgets::DialogQuestions>(m_shell.mainWindow(), lang);
  auto* window = new ExtractWindow(m_shell.mainWindow(), m_extraction, lang);
  m_extractWindow = window;
  window->start();
  disk::DiskProvider& disks = *m_shell.app().disks;
  // The same handover as in startScan(): outcome, finished flag, then a queued call to the main
  // thread.
  m_worker.start(m_extraction.operation, [this, &disks] {
    m_extractionOutcome = operations::runPhotoExtraction(disks, m_extractionRequest, m_extraction, *m_questions);
    m_extraction.operation.markFinished();
    QMetaObject::invokeMethod(this, [this] { finishExtraction(); }, Qt::QueuedConnection);
  });
}

void PhotoCommand::finishExtraction() {
  m_worker.join();
  m_busy = false;
  show(operations::photoExtractionMessage(m_extractionOutcome, m_shell.app().language));
  // The process ends after the message whatever the outcome was.
  state::endProcess();
}

void registerPhotoCommands(widgets::ShellServices& shell) {
  // The main window is the parent and deletes the command, so the two handlers can hold a plain
  // pointer.
  auto* command = new PhotoCommand(shell);
  shell.commands().add(widgets::cmd::kPhotos, [command] { command->run(); });
  shell.commands().add(widgets::cmd::kPhotoViewer, [command] { command->openViewer(); });
}

}  // namespace vartena::photo::ui
