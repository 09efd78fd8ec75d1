// What 2207 and 2107 share once their dialogs are done: the virtual disk's tree scan runs on the
// worker behind the WAIT window, and its end comes back to the main thread through a queued call
// (the worker never touches a widget: it keeps the outcome and sets the finished flag). There the
// browser (801) opens; when the job left something out, or failed, its message comes first; after
// a message that ends the run, the run ends.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "operations/job_message.h"
#include "state/operation.h"
#include "state/termination.h"
#include "tree/scan_counters.h"
#include "widgets/command_ids.h"
#include "widgets/dialog_questions.h"
#include "widgets/message_box.h"
#include "widgets/shell_services.h"
#include "widgets/wait_windows.h"

namespace vartena::vdisk::ui {

// Job: prepare() on the main thread, run() on the worker, both giving an Outcome with done().
template <typename Job, typename Outcome>
class ScanBehindWait {
 public:
  struct Ends {
    std::function<operations::JobMessage(const Outcome&, const tree::ScanCounters&, texts::UiLanguage)> message;
    std::function<bool(const Outcome&)> leftSomethingOut;
    std::function<bool(const Outcome&)> endsRun;
  };

  ScanBehindWait(QObject& context, widgets::ShellServices& shell, Ends ends)
      : m_context(context), m_shell(shell), m_ends(std::move(ends)) {}
  ~ScanBehindWait() { m_worker.join(); }
  ScanBehindWait(const ScanBehindWait&) = delete;
  ScanBehindWait& operator=(const ScanBehindWait&) = delete;

  // The questions the job asks mid-way, answered by dialogs over the main window.
  widgets::DialogQuestions& questions() {
    m_questions = std::make_unique<widgets::DialogQuestions>(m_shell.mainWindow(), m_shell.app().language);
    return *m_questions;
  }
  tree::ScanCounters& scanCounters() { return m_scan; }

  // Prepares the job; when it refuses, shows why and returns false. Otherwise the caller notes
  // what the tree belongs to and calls run().
  bool prepare(std::unique_ptr<Job> job) {
    m_job = std::move(job);
    const Outcome prepared = m_job->prepare();
    if (prepared.done()) return true;
    m_job.reset();
    m_outcome = prepared;
    showOutcome();
    return false;
  }

  void run() {
    m_operation.reset();
    m_busy = true;
    auto* window = new widgets::WaitWindow(m_shell.mainWindow(), m_operation, m_scan, m_shell.app().language);
    m_waitWindow = window;
    window->start();
    m_shell.greyRecoveryCommands();
    m_worker.start(m_operation, [this] {
      m_outcome = m_job->run();
      m_operation.markFinished();
      QMetaObject::invokeMethod(&m_context, [this] { finish(); }, Qt::QueuedConnection);
    });
  }

  bool busy() const { return m_busy; }
  const tree::ScanCounters& scanCounters() const { return m_scan; }
  const state::OperationCounters& operationCounters() const { return m_operation; }
  const Outcome& outcome() const { return m_outcome; }
  widgets::WaitWindow* waitWindow() const { return m_waitWindow; }

 private:
  bool canBrowse() const { return m_shell.commands().contains(widgets::cmd::kOpenNtfsTree); }

  void finish() {
    m_worker.join();
    m_busy = false;
    m_job.reset();
    if (m_outcome.done() && !m_ends.leftSomethingOut(m_outcome) && canBrowse()) {
      m_shell.poster().post(widgets::cmd::kOpenNtfsTree);
      return;
    }
    showOutcome();
  }

  void showOutcome() {
    widgets::showMessage(m_ends.message(m_outcome, m_scan, m_shell.app().language));
    if (m_ends.endsRun(m_outcome)) {
      state::endProcess();
      return;
    }
    // A tree with something left out is still browsed, after the user was told.
    if (m_outcome.done() && canBrowse()) m_shell.poster().post(widgets::cmd::kOpenNtfsTree);
  }

  QObject& m_context;
  widgets::ShellServices& m_shell;
  Ends m_ends;
  tree::ScanCounters m_scan;
  state::OperationCounters m_operation;
  QPointer<widgets::WaitWindow> m_waitWindow;
  std::unique_ptr<widgets::DialogQuestions> m_questions;
  std::unique_ptr<Job> m_job;
  Outcome m_outcome;  // written by the worker before its hand-back
  bool m_busy = false;
  state::WorkerThread m_worker;  // last: joined before the state it uses goes
};

}  // namespace vartena::vdisk::ui
