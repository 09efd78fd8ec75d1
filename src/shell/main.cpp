// vartena: the Qt desktop program. Start-up in order: language, program folder, the rights probe
// on disk 0, the work areas, the disk catalogue, the texts; then the main window until it closes.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "shell/main_window.h"
#include "shell/qt_translations.h"
#include "widgets/message_box.h"
#include "shell/shell_options.h"
#include "shell/startup.h"
#include "state/termination.h"
#include "texts/text_pairs.h"

namespace {

// The one way the program ends once it has started: flush what is buffered and leave at once,
// without waiting for a worker that may still be running.
void endNow(int status) {
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vartena;
  std::vector<std::string> args(argv, argv + argc);
  shell::ShellOptions options = shell::parseShellOptions(args, [](const char* name) { return std::getenv(name); });
  state::setTerminationHandler(endNow);

  // QApplication sees only the arguments the program did not take.
  std::vector<char*> qtArgv;
  for (std::string& a : options.qtArguments) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;
  QApplication application(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("vartena"));
  QApplication::setDesktopFileName(QStringLiteral("vartena"));
  shell::useQtTranslations(options.language);

  if (!options.error.empty()) {
    std::fprintf(stderr, "vartena: %s\n", options.error.c_str());
    std::fprintf(stderr, "usage: vartena [/] [--lang en|ru] [--disk PATH|N=PATH]... [--site URL] [--folder DIR]\n"
                         "              [--server URL] [--lab-email ADDRESS]\n");
    return 2;
  }

  auto provider = shell::diskProviderFor(options);
  if (!provider) {
    widgets::showMessage({widgets::MessageIcon::Error, texts::kBadDiskArgumentTitle.in(options.language),
                        provider.error().message, false});
    state::endProcess();
  }

  app::AppState app;
  shell::StartupMessage failure;
  if (!shell::prepareApp(app, options, std::move(provider.value()), shell::rightsFlavour(std::getenv("PATH")), failure)) {
    widgets::showMessage({widgets::MessageIcon::Error, failure.title, failure.text, false});
    state::endProcess();
  }

  auto power = shell::makeSystemPowerControl();
  shell::MainWindowEnvironment env{power.get(), shell::systemUrlOpener(), QString::fromStdString(options.site), {}};
  shell::MainWindow window(app, env);
  window.show();
  application.exec();
  // Closes the result file if one is still open, and ends.
  state::endProcess();
  return 0;
}
