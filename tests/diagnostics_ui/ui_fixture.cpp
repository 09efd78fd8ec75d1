/*
 * Runs the real main window over memory disks and lets a test stop a scan at a chosen sector.
 * start() wraps the memory provider so that the devices it opens share the fixture's hold, and a
 * read goes through ReadHold::pass before it reaches the inner device. The test's thread sets and
 * releases the hold while the worker waits in it. SetUp comes before start(), which needs the
 * temporary folder; TearDown frees the worker, then destroys the window, then puts the former
 * handlers back.
 */
#include "ui_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "fixtures/memory_disk.h"
#include "shell/startup.h"

namespace vartena::diagnostics_ui_test {
namespace {

class HeldDevice final : public disk::SectorDevice {
 public:
  HeldDevice(std::unique_ptr<disk::SectorDevice> inner, std::shared_ptr<ReadHold> hold)
      : m_inner(std::move(inner)), m_hold(std::move(hold)) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    // Waits before the inner read, so a held read has not yet touched the buffer. Writes and
    // queries are not held.
    m_hold->pass(lba);
    return m_inner->read(lba, buffer);
  }
  disk::TransferResult write(disk::Lba lba, disk::ByteSpan data) override { return m_inner->write(lba, data); }
  std::uint64_t sizeBytes() const override { return m_inner->sizeBytes(); }
  disk::DeviceKind kind() const override { return m_inner->kind(); }
  disk::Result<disk::MediaInfo> mediaInfo() override { return m_inner->mediaInfo(); }

 private:
  std::unique_ptr<disk::SectorDevice> m_inner;
  std::shared_ptr<ReadHold> m_hold;
};

class NoPower final : public shell::PowerControl {
 public:
  void restart() override { ADD_FAILURE() << "restart asked for"; }
  void powerOff() override { ADD_FAILURE() << "power-off asked for"; }
};
// The window's environment keeps a plain pointer to it, so it has static lifetime and outlives
// each window.
NoPower g_power;

}  // namespace

void ReadHold::holdFrom(disk::Lba from) {
  std::lock_guard lock(m_mutex);
  m_from = from;
}

void ReadHold::release() {
  std::lock_guard lock(m_mutex);
  // The largest LBA there is, so the waiting read and those after it find themselves below the
  // limit.
  m_from = ~0ull;
  m_changed.notify_all();
}

bool ReadHold::waitUntilHeld(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_held; });
}

void ReadHold::pass(disk::Lba lba) {
  // The main thread is the one that calls release(); if it waited here, nothing could wake it. Its
  // id is taken when the ReadHold is constructed, so the object has to be made on that thread.
  if (std::this_thread::get_id() == m_main) return;
  std::unique_lock lock(m_mutex);
  // Only the first sector of a read counts: with holdFrom(10000), a read of 64 sectors at 9984
  // passes although it runs beyond 10000.
  if (lba < m_from) return;
  m_held = true;
  // One condition variable serves both the test waiting for m_held and the worker waiting for the
  // release, hence notify_all and a predicate on each wait.
  m_changed.notify_all();
  m_changed.wait(lock, [this, lba] { return lba < m_from; });
  m_held = false;
}

disk::Result<std::unique_ptr<disk::SectorDevice>> HeldDiskProvider::open(disk::DiskNumber n, disk::OpenMode mode) {
  auto device = m_inner->open(n, mode);
  if (!device.ok()) return device;
  return std::unique_ptr<disk::SectorDevice>(std::make_unique<HeldDevice>(std::move(device.value()), m_hold));
}

void DiagnosticsUiFixture::SetUp() {
  m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
  m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
    messages.push_back(request);
    return request.yesNo ? answer : widgets::MessageAnswer::Ok;
  });
  folder = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder->isValid());
}

void DiagnosticsUiFixture::TearDown() {
  // A test that failed in mid-scan may leave a worker waiting; it is let go before the window is
  // destroyed.
  hold->release();
  window.reset();
  state::setTerminationHandler(m_previousTermination);
  widgets::setMessagePresenter(m_previousPresenter);
}

void DiagnosticsUiFixture::start(texts::UiLanguage lang) {
  auto memory = std::make_unique<testing::MemoryDiskProvider>();
  const diagnostics::test::SampleDisk sample = diagnostics::test::buildSampleDisk();
  memory->add(0, sample.bytes);
  // Disk 7 is typed as "8" in the drive field, as disk 0 is typed as "1".
  memory->add(7, std::vector<std::uint8_t>(kSmallDiskSectors * 512, 0));
  shell::ShellOptions options;
  options.language = lang;
  shell::StartupMessage failure;
  ASSERT_TRUE(shell::prepareApp(app, options, std::make_unique<HeldDiskProvider>(std::move(memory), hold),
                                shell::RightsFlavour::Plain, failure))
      << failure.title;
  app.programFolder = folder->path().toStdString();
  app.filter.minimumChainLength = 16;
  shell::MainWindowEnvironment env{&g_power, [](const QUrl&) { return true; }, QStringLiteral("https://help.example/"), {}};
  window = std::make_unique<shell::MainWindow>(app, env);
}

std::string DiagnosticsUiFixture::report(std::string_view name) const {
  return folder->path().toStdString() + "/" + std::string(name);
}

bool DiagnosticsUiFixture::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending; the pause keeps the loop from
    // spinning and leaves time to the worker.
    QThread::msleep(5);
  }
  return true;
}

}  // namespace vartena::diagnostics_ui_test
