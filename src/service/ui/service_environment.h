// What the service commands take from their surroundings, so that tests can run them on memory
// disks and a fake machine: the machine the write guard looks at, the pause between read
// retries, how a modal dialog is run and how a file is chosen.
#pragma once

#include <QString>
#include <functional>

#include "service/write_guard.h"
#include "app/app_state.h"

class QDialog;
class QWidget;

namespace vartena::service::ui {

struct ServiceEnvironment {
  // The machine for one command (by default /sys, /proc/self/mountinfo, "/" and the program
  // folder of the run).
  std::function<MachineView(const app::AppState& app)> machine;
  // The pause between retries of unreadable sectors; empty: a real pause.
  std::function<void(int milliseconds)> sleep;
  // Runs a modal dialog to its end; empty: exec().
  std::function<void(QDialog& dialog)> runDialog;
  // The save-file dialog of WDPF: owner, title, start folder, filters; the chosen path or empty.
  std::function<QString(QWidget* owner, const QString& title, const QString& folder, const QString& filters)> chooseFile;
  // The open-file dialog of the search's sample file: the same arguments; the chosen path or empty.
  std::function<QString(QWidget* owner, const QString& title, const QString& folder, const QString& filters)> openFile;
};

// The defaults filled in where env left them empty.
ServiceEnvironment completed(ServiceEnvironment env);

}  // namespace vartena::service::ui
