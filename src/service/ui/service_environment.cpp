/*
 * Gives each empty hook except sleep a working default and leaves the hooks already set as they
 * are, so completing an environment twice changes nothing. An empty sleep stays empty, since that
 * already stands for the real pause.
 */
#include "service/ui/service_environment.h"

#include <QDialog>
#include <QFileDialog>

namespace vartena::service::ui {

ServiceEnvironment completed(ServiceEnvironment env) {
  if (!env.machine) {
    // Only the program folder comes from the run; the other fields keep MachineView's own
    // defaults.
    env.machine = [](const app::AppState& app) {
      MachineView m;
      m.programFolder = app.programFolder;
      return m;
    };
  }
  if (!env.runDialog) env.runDialog = [](QDialog& dialog) { dialog.exec(); };
  if (!env.chooseFile) {
    env.chooseFile = [](QWidget* owner, const QString& title, const QString& folder, const QString& filters) {
      return QFileDialog::getSaveFileName(owner, title, folder, filters);
    };
  }
  if (!env.openFile) {
    env.openFile = [](QWidget* owner, const QString& title, const QString& folder, const QString& filters) {
      return QFileDialog::getOpenFileName(owner, title, folder, filters);
    };
  }
  return env;
}

}  // namespace vartena::service::ui
