/*
 * Prepares a main window over two memory disks and lets a test drive it without a person at the
 * screen. SetUp swaps the process-wide handlers for messages, dialogs and termination with
 * recorders or scripted clicks, start() builds the disks and the window, and TearDown undoes both.
 * Disk reads pass through a shared TransferGate, so a test can freeze the worker inside a large
 * transfer, act on the window and then let the read go on. A test calls start() before it touches
 * window or app.
 */
#include "vdisk_ui/vdisk_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstring>

#include "fixtures/memory_disk.h"
#include "sample/image_bytes.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"
#include "shell/startup.h"
#include "tree/result_file.h"
#include "widgets/command_ids.h"

namespace vartena::vdisk_ui_test {
namespace {

// ADD_FAILURE marks the test failed but lets it run on, so a flow that asks for a restart still
// reaches its later checks and TearDown.
class NoPower final : public shell::PowerControl {
 public:
  void restart() override { ADD_FAILURE() << "restart asked for"; }
  void powerOff() override { ADD_FAILURE() << "power-off asked for"; }
};

NoPower g_power;

// Delays reads only; the other calls go straight to the wrapped device.
class GatedDevice final : public disk::SectorDevice {
 public:
  GatedDevice(std::unique_ptr<disk::SectorDevice> inner, std::shared_ptr<TransferGate> gate)
      : m_inner(std::move(inner)), m_gate(std::move(gate)) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    // The gate comes before the inner read, so while a transfer is held its buffer is still
    // unfilled.
    m_gate->pass(buffer.size());
    return m_inner->read(lba, buffer);
  }
  disk::TransferResult write(disk::Lba lba, disk::ByteSpan data) override { return m_inner->write(lba, data); }
  std::uint64_t sizeBytes() const override { return m_inner->sizeBytes(); }
  disk::DeviceKind kind() const override { return m_inner->kind(); }
  disk::Result<disk::MediaInfo> mediaInfo() override { return m_inner->mediaInfo(); }

 private:
  std::unique_ptr<disk::SectorDevice> m_inner;
  std::shared_ptr<TransferGate> m_gate;
};

// Devices opened here share one gate, so hold() works whichever disk the worker opens.
class GatedProvider final : public disk::DiskProvider {
 public:
  GatedProvider(std::unique_ptr<disk::DiskProvider> inner, std::shared_ptr<TransferGate> gate)
      : m_inner(std::move(inner)), m_gate(std::move(gate)) {}
  disk::Result<std::unique_ptr<disk::SectorDevice>> open(disk::DiskNumber n, disk::OpenMode mode) override {
    auto device = m_inner->open(n, mode);
    if (!device.ok()) return device;
    return std::unique_ptr<disk::SectorDevice>(std::make_unique<GatedDevice>(std::move(device.value()), m_gate));
  }
  std::string pathOf(disk::DiskNumber n) const override { return m_inner->pathOf(n); }

 private:
  std::unique_ptr<disk::DiskProvider> m_inner;
  std::shared_ptr<TransferGate> m_gate;
};

}  // namespace

// Clearing m_held makes waitUntilHeld() wait for a new reader instead of answering for one from an
// earlier hold. No notify is needed, since no wait depends on m_holding becoming true.
void TransferGate::hold() {
  std::lock_guard lock(m_mutex);
  m_holding = true;
  m_held = false;
}

// Harmless when nothing is held, which lets TearDown call it unconditionally.
void TransferGate::release() {
  std::lock_guard lock(m_mutex);
  m_holding = false;
  m_changed.notify_all();
}

// A reader that arrived before this call counts too, because the predicate is tested before
// sleeping. Returns false on timeout.
bool TransferGate::waitUntilHeld(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_held; });
}

void TransferGate::pass(std::size_t bytes) {
  std::unique_lock lock(m_mutex);
  // Exactly 4096 bytes, eight sectors, still passes; larger reads stop while the gate holds.
  if (!m_holding || bytes <= 4096) return;
  m_held = true;
  m_changed.notify_all();
  // The wait gives up the mutex while it sleeps, otherwise release() could not get in to end it.
  m_changed.wait(lock, [this] { return !m_holding; });
}

LostVolume lostVolume() {
  sample::NtfsParams p;
  p.totalSectors = kVolumeSectors;
  p.sectorsPerCluster = kSpc;
  p.mftLcn = kMftLcn;
  p.mftRecords = 96;
  p.mftFragments = 2;
  p.hiddenSectors = kStart;
  sample::NtfsBuilder b(p);
  LostVolume v;
  const std::uint32_t docs = b.addFolder(sample::NtfsBuilder::kRootRecord, "Docs").value();
  v.reportRecord = b.addFile(docs, "report.doc", testing::seededContent(1, 20000)).value();
  v.files.push_back("report.doc");
  for (int k = 0; k < 12; ++k) {
    const std::string name = "letter" + std::to_string(k) + ".doc";
    // Sizes run from 3000 to 4100 bytes, so with 4096-byte clusters only letter11.doc needs a
    // second one. Seeds 10 to 21 stay clear of the report's seed 1.
    EXPECT_TRUE(b.addFile(docs, name, testing::seededContent(10 + k, 3000 + 100 * static_cast<std::size_t>(k))).ok());
    v.files.push_back(name);
  }
  const std::vector<std::uint8_t> volume = b.build().value();
  v.disk.assign(kDiskSectors * 512, 0);
  // memcpy checks no bounds: the image must fit in the 17408 sectors after kStart, which are
  // kVolumeSectors plus 1024 spare.
  std::memcpy(v.disk.data() + kStart * 512, volume.data(), volume.size());
  return v;
}

// Each setter returns the handler it replaces, kept for TearDown. The lambdas capture this, so
// they must not stay installed after the fixture is gone.
void VdiskUiFixture::SetUp() {
  ASSERT_FALSE(folder.path().empty());
  m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
  m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
    messages.push_back(request);
    // A question is recorded first and then gets No, unless the test has set answer.
    if (request.yesNo) return answer ? answer(request) : widgets::MessageAnswer::No;
    return widgets::MessageAnswer::Ok;
  });
  m_previousDialogRunner = vdisk::ui::setVirtualDiskDialogRunner([this](vdisk::ui::VirtualDiskDialog& d) {
    if (m_script) m_script(d);
  });
  m_previousFiltv = vdisk::ui::setFiltvRunner([this](filters::ui::FilterDialog& d) {
    if (cancelFilter) {
      d.reject();
      return;
    }
    d.noExtensionFilterBox()->setChecked(true);
    d.applyButton()->click();
  });
  m_previousFiltr = operations::ui::setUnformatFilterRunner([this](filters::ui::FilterDialog& d) {
    if (cancelFilter) {
      d.reject();
      return;
    }
    // Set before the letter and the click, so that an error raised by either lands in messages.
    d.setErrorSink([this](const QString& title, const QString& text) {
      messages.push_back({widgets::MessageIcon::Error, title.toStdString(), text.toStdString(), false});
    });
    d.letterEdit()->setText(QString::fromStdString(unformatLetter));
    d.noExtensionFilterBox()->setChecked(true);
    d.applyButton()->click();
  });
}

// The order matters. A worker blocked in the gate would never end, and resetting the window joins
// it, so the gate opens first. The handlers go back last because the window and its worker may use
// them until then.
void VdiskUiFixture::TearDown() {
  gate->release();
  window.reset();  // joins a worker still running
  state::setTerminationHandler(m_previousTermination);
  widgets::setMessagePresenter(m_previousPresenter);
  vdisk::ui::setVirtualDiskDialogRunner(m_previousDialogRunner);
  vdisk::ui::setFiltvRunner(m_previousFiltv);
  operations::ui::setUnformatFilterRunner(m_previousFiltr);
}

// A failed ASSERT only leaves this function, with window still null.
void VdiskUiFixture::start(texts::UiLanguage lang) {
  lost = lostVolume();
  formatted = testing::quickFormatted(static_cast<std::uint32_t>(kStart));
  sample::ImageBytes second(kStart * 512 + formatted.image.size() + 64 * 512, 0);
  sample::MbrLayout layout;
  layout.primaries.push_back({sample::kTypeNtfs, static_cast<std::uint32_t>(kStart),
                              static_cast<std::uint32_t>(formatted.image.size() / 512), true});
  ASSERT_TRUE(sample::writeMbr(second, layout).ok());
  ASSERT_TRUE(sample::placeVolume(second, kStart, formatted.image).ok());
  auto memory = std::make_unique<testing::MemoryDiskProvider>();
  memory->add(0, lost.disk);
  memory->add(1, std::move(second));
  shell::ShellOptions options;
  options.language = lang;
  shell::StartupMessage failure;
  ASSERT_TRUE(shell::prepareApp(app, options, std::make_unique<GatedProvider>(std::move(memory), gate),
                                shell::RightsFlavour::Plain, failure))
      << failure.title;
  // resultPath() builds on this folder, so result files land in the temporary directory.
  app.programFolder = folder.path();
  shell::MainWindowEnvironment env{&g_power, [](const QUrl&) { return true; }, QStringLiteral("https://help.example/"), {}};
  window = std::make_unique<shell::MainWindow>(app, env);
  window->commands().add(widgets::cmd::kOpenNtfsTree, [this] { posted.push_back(widgets::cmd::kOpenNtfsTree); });
}

void VdiskUiFixture::scriptDialog(std::function<void(vdisk::ui::VirtualDiskDialog&)> script) {
  m_script = std::move(script);
}

std::unique_ptr<vdisk::ui::VirtualDiskDialog> VdiskUiFixture::dialog(vdisk::ui::DialogKind kind) {
  return std::make_unique<vdisk::ui::VirtualDiskDialog>(
      kind, app.virtualDisk, *app.disks, app.partitions, app.language,
      [this](int id) { return window->commands().contains(id); }, window.get());
}

bool VdiskUiFixture::waitFor(const std::function<bool()>& busy, int timeoutMs) {
  const bool ended = QTest::qWaitFor([&busy] { return !busy(); }, timeoutMs);
  // The second pass takes events posted while the first was handling its own.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return ended;
}

vdisk::ui::VirtualDiskCommand* VdiskUiFixture::virtualDiskCommand() const {
  return dynamic_cast<vdisk::ui::VirtualDiskCommand*>(window->findChild<QObject*>(QStringLiteral("vartenaVirtualDiskCommand")));
}

operations::ui::UnformatCommand* VdiskUiFixture::unformatCommand() const {
  return dynamic_cast<operations::ui::UnformatCommand*>(window->findChild<QObject*>(QStringLiteral("vartenaUnformatCommand")));
}

QString VdiskUiFixture::grabFolder() const {
  const QString out = qEnvironmentVariable("VARTENA_UI_OUTPUT", QString::fromStdString(folder.path()));
  QDir().mkpath(out);
  return out;
}

std::string VdiskUiFixture::resultPath() const { return tree::programFilePath(app.programFolder, tree::kResultFileName); }

}  // namespace vartena::vdisk_ui_test
