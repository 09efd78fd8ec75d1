/*
 * Runs a main window over memory disks, so that tests can drive the service commands without
 * touching real hardware. SetUp() redirects the termination and message functions into vectors of
 * the test; start() then builds the application state, the window and the service environment.
 * Disks have to be added between the two. From there a command's dialogs go to onDialog and its
 * messages to answer, and the test reads the outcome from messages, terminations and the disk
 * bytes.
 */
#include "service_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QUrl>

#include "shell/startup.h"

namespace vartena::service_ui_test {
namespace {

class NoPower final : public shell::PowerControl {
 public:
  void restart() override { ADD_FAILURE() << "restart asked for"; }
  void powerOff() override { ADD_FAILURE() << "power-off asked for"; }
};

NoPower g_power;

}  // namespace

// The mark takes 16 bytes from offset 62 x 512 = 31744, without the closing null of the literal,
// so the image has to hold at least 31760 bytes.
std::vector<std::uint8_t> withMark(std::vector<std::uint8_t> bytes) {
  std::copy_n("WRITING ENABLED ", 16, bytes.begin() + 62 * 512);
  return bytes;
}

void ServiceUiTest::SetUp() {
  folder = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder->isValid());
  sysfs = std::make_unique<testing::FakeSysfs>(folder->path().toStdString());
  memory = ownMemory.get();
  m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
  m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
    messages.push_back(request);
    if (answer) return answer(request);
    return request.yesNo || request.okCancel ? widgets::MessageAnswer::Yes : widgets::MessageAnswer::Ok;
  });
}

void ServiceUiTest::TearDown() {
  // The functions set in SetUp() capture this test, so they stay in place until the window is
  // gone.
  window.reset();  // joins a worker still running
  state::setTerminationHandler(m_previousTermination);
  widgets::setMessagePresenter(m_previousPresenter);
}

void ServiceUiTest::start(texts::UiLanguage lang) {
  shell::ShellOptions options;
  options.language = lang;
  shell::StartupMessage failure;
  // ownMemory is given away here, which limits start() to one call per test; memory still points
  // at the provider.
  ASSERT_TRUE(shell::prepareApp(app, options, std::move(ownMemory), shell::RightsFlavour::Plain, failure)) << failure.title;
  app.programFolder = folder->path().toStdString() + "/program";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(app.programFolder)));
  shell::MainWindowEnvironment env{&g_power, [](const QUrl&) { return true; }, QStringLiteral("https://help.example/"), {}};
  window = std::make_unique<shell::MainWindow>(app, env);
  service::ui::ServiceEnvironment services;
  const std::string sys = sysfs->sysRoot();
  const std::string mounts = sysfs->mountInfo();
  services.machine = [sys, mounts](const app::AppState& a) {
    service::MachineView m;
    m.sysRoot = sys;
    m.mountInfo = mounts;
    m.rootPath = "/proc";
    m.programFolder = a.programFolder;
    return m;
  };
  services.sleep = [](int) {};
  services.runDialog = [this](QDialog& dialog) {
    if (onDialog) onDialog(dialog);
  };
  service::ui::registerServiceCommands(*window, services);
}

bool ServiceUiTest::waitFor(const std::function<bool()>& pred, int timeoutMs) {
  return QTest::qWaitFor(pred, timeoutMs);
}

}  // namespace vartena::service_ui_test
