/*
 * Runs the tree command against in-memory disks and records what it does to the outside world.
 * start() builds the disk images, puts one shared ReadGate in front of their reads and creates the
 * main window; runTreeCommand() then fills the dialog script and dispatches the command, and
 * waitForEnd() pumps events until the command is idle. The gate is where threads meet: a reading
 * thread can block in pass() while the test thread arms, watches and releases it under the same
 * mutex. SetUp() installs process-wide hooks that capture the fixture, and TearDown() puts the
 * former ones back.
 */
#include "operations_ui/tree_fixture.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <chrono>

#include "tree/result_file.h"
#include "sample/fat32_builder.h"
#include "sample/image_bytes.h"
#include "sample/mbr_builder.h"
#include "sample/ntfs_builder.h"
#include "widgets/command_ids.h"
#include "shell/startup.h"

namespace vartena::operations_ui_test {
namespace {

// Asks the gate before each read, passing the disk number fixed at open, so failures can be aimed
// at one disk. Writes and queries go straight to the inner device and neither block nor use up the
// read count.
class GatedDevice final : public disk::SectorDevice {
 public:
  GatedDevice(disk::DiskNumber n, std::unique_ptr<disk::SectorDevice> inner, std::shared_ptr<ReadGate> gate)
      : m_number(n), m_inner(std::move(inner)), m_gate(std::move(gate)) {}
  disk::TransferResult read(disk::Lba lba, disk::MutableByteSpan buffer) override {
    // A refused read reports EIO with zero bytes and never reaches the inner device, so the buffer
    // stays as the caller passed it.
    if (!m_gate->pass(m_number, lba, buffer.size())) return disk::TransferResult{false, 0, EIO};
    return m_inner->read(lba, buffer);
  }
  disk::TransferResult write(disk::Lba lba, disk::ByteSpan data) override { return m_inner->write(lba, data); }
  std::uint64_t sizeBytes() const override { return m_inner->sizeBytes(); }
  disk::DeviceKind kind() const override { return m_inner->kind(); }
  disk::Result<disk::MediaInfo> mediaInfo() override { return m_inner->mediaInfo(); }

 private:
  disk::DiskNumber m_number;
  std::unique_ptr<disk::SectorDevice> m_inner;
  std::shared_ptr<ReadGate> m_gate;
};

// ADD_FAILURE is non-fatal: a power request marks the test as failed but lets it run on to its
// teardown.
class NoPower final : public shell::PowerControl {
 public:
  void restart() override { ADD_FAILURE() << "restart asked for"; }
  void powerOff() override { ADD_FAILURE() << "power-off asked for"; }
};

// start() hands the window the address of this object, so it must outlive the window; static
// storage gives it that lifetime.
NoPower g_power;

// Places the volume at kVolumeStart behind an MBR with one primary entry and leaves 64 spare
// sectors after it. A volume of 16384 sectors gives an image of 2048 + 16384 + 64 = 18496 sectors.
// The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> diskWith(const sample::ImageBytes& volume, std::uint8_t type) {
  sample::ImageBytes image(kVolumeStart * 512 + volume.size() + 64 * 512, 0);
  sample::MbrLayout layout;
  layout.primaries.push_back(
      {type, static_cast<std::uint32_t>(kVolumeStart), static_cast<std::uint32_t>(volume.size() / 512), true});
  EXPECT_TRUE(sample::writeMbr(image, layout).ok());
  EXPECT_TRUE(sample::placeVolume(image, kVolumeStart, volume).ok());
  return image;
}

sample::ImageBytes content(std::size_t n, std::uint8_t fill) { return sample::ImageBytes(n, fill); }

}  // namespace

// holdAfter(3) lets three reads through as the count falls 3, 2, 1, 0, and the fourth blocks. The
// count is shared by the devices of every disk, so reads of any of them use it up.
void ReadGate::holdAfter(int reads) {
  std::lock_guard lock(m_mutex);
  m_left = reads;
  m_held = false;
}

void ReadGate::release() {
  std::lock_guard lock(m_mutex);
  // A negative count is never decremented in pass(), so reads stay unlimited until holdAfter() is
  // called again.
  m_left = -1;
  m_held = false;
  m_changed.notify_all();
}

// Returns false if the time runs out first. The predicate also covers a read that was already held
// before this call, whose notification would otherwise be missed.
bool ReadGate::waitUntilHeld(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_held; });
}

void ReadGate::failSectors(disk::DiskNumber n, std::set<disk::Lba> lbas) {
  std::lock_guard lock(m_mutex);
  m_failingDisk = n;
  m_unreadable = std::move(lbas);
}

bool ReadGate::pass(disk::DiskNumber n, disk::Lba lba, std::size_t bytes) {
  std::unique_lock lock(m_mutex);
  if (m_left == 0) {
    m_held = true;
    // Wakes waitUntilHeld(); the wait below gives up the mutex, so the test can go on to call
    // release() or failSectors().
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_left != 0; });
  }
  if (m_left > 0) --m_left;
  // Failure is decided after the hold, so sectors marked while a read is blocked still make that
  // read fail.
  if (n != m_failingDisk) return true;
  // Finds the first bad sector at or after lba and tests whether it lies inside the read, with a
  // partial sector rounded up. A read of 1024 bytes at 100 covers 100 and 101: a bad 101 fails it,
  // a bad 102 does not.
  const auto hit = m_unreadable.lower_bound(lba);
  return hit == m_unreadable.end() || *hit >= lba + (bytes + 511) / 512;
}

disk::Result<std::unique_ptr<disk::SectorDevice>> GatedDiskProvider::open(disk::DiskNumber n, disk::OpenMode mode) {
  auto device = m_inner->open(n, mode);
  // A failed open is passed on unchanged, with the inner provider's own error.
  if (!device.ok()) return device;
  return std::unique_ptr<disk::SectorDevice>(std::make_unique<GatedDevice>(n, std::move(device.value()), m_gate));
}

std::vector<std::uint8_t> wantedNtfsDisk() {
  sample::NtfsParams params;
  params.totalSectors = 32768;
  // Must equal the sector at which diskWith() places the volume, since both describe the same
  // partition start.
  params.hiddenSectors = static_cast<std::uint32_t>(kVolumeStart);
  params.mftRecords = 128;
  params.mftFragments = 4;  // the worker can be held between fragments, with counts already made
  sample::NtfsBuilder builder(params);
  auto folder = builder.addFolder(sample::NtfsBuilder::kRootRecord, "Documents");
  EXPECT_TRUE(folder.ok());
  for (int i = 0; i < kWantedNtfsFiles; ++i) {
    const std::string name = "report_" + std::to_string(i) + ".doc";
    // Sizes run from 300 to 339 bytes, so each file differs from the others in length as well as
    // in name.
    EXPECT_TRUE(builder.addFile(folder.value(), name, content(300 + static_cast<std::size_t>(i), 'd')).ok());
  }
  sample::FileOptions deleted;
  deleted.deleted = true;
  EXPECT_TRUE(builder.addFile(folder.value(), "old.doc", content(200, 'o'), deleted).ok());
  auto volume = builder.build();
  EXPECT_TRUE(volume.ok());
  return diskWith(volume.value(), sample::kTypeNtfs);
}

std::vector<std::uint8_t> fat32Disk() {
  sample::Fat32Params params;
  params.hiddenSectors = static_cast<std::uint32_t>(kVolumeStart);
  sample::Fat32Builder builder(params);
  // One file sits in a subfolder and one in the root, so a walk has to cover both levels. The
  // second name does not fit the 8.3 form.
  auto photos = builder.addFolder(builder.rootCluster(), "Photos");
  EXPECT_TRUE(photos.ok());
  EXPECT_TRUE(builder.addFile(photos.value(), "IMG_0001.JPG", content(3000, 'j')).ok());
  EXPECT_TRUE(builder.addFile(builder.rootCluster(), "Letter to the bank.doc", content(1500, 'l')).ok());
  auto volume = builder.build();
  EXPECT_TRUE(volume.ok());
  return diskWith(volume.value(), sample::kTypeFat32Lba);
}

std::vector<std::uint8_t> unwantedNtfsDisk() {
  sample::NtfsParams params;
  params.totalSectors = 16384;
  params.hiddenSectors = static_cast<std::uint32_t>(kVolumeStart);
  sample::NtfsBuilder builder(params);
  EXPECT_TRUE(builder.addFile(sample::NtfsBuilder::kRootRecord, "notes.xyz", content(900, 'n')).ok());
  auto volume = builder.build();
  EXPECT_TRUE(volume.ok());
  return diskWith(volume.value(), sample::kTypeNtfs);
}

void TreeCommandFixture::SetUp() {
  folder = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(folder->isValid());
  // Each setter returns the hook it replaces, which is kept for TearDown().
  m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
  m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
    messages.push_back(request);
    return widgets::MessageAnswer::Ok;
  });
  m_previousRunner = operations::ui::setFilterDialogRunner([this](filters::ui::FilterDialog& dialog) {
    // Counted before the cancel branch, so a dialog that is closed counts as shown too.
    ++script.shown;
    if (script.cancel) {
      dialog.reject();
      return;
    }
    dialog.letterEdit()->setText(script.letter);
    // The box is only ever ticked here; with analytic false it keeps the state the dialog gave it.
    if (script.analytic) dialog.analyticBox()->setChecked(true);
    dialog.applyButton()->click();
  });
}

void TreeCommandFixture::TearDown() {
  // Has to come before the window is destroyed: a worker blocked in pass() would never finish, and
  // the join would hang.
  gate->release();
  window.reset();  // joins a worker still running
  state::setTerminationHandler(m_previousTermination);
  widgets::setMessagePresenter(m_previousPresenter);
  operations::ui::setFilterDialogRunner(m_previousRunner);
}

// Disks are added in the order the fixture's letters rely on. A failed ASSERT leaves only this
// function, with window still null, so a caller must check for that before going on.
void TreeCommandFixture::start(texts::UiLanguage lang) {
  auto memory = std::make_unique<testing::MemoryDiskProvider>();
  memory->add(0, wantedNtfsDisk());
  memory->add(1, fat32Disk());
  memory->add(2, unwantedNtfsDisk());
  shell::ShellOptions options;
  options.language = lang;
  shell::StartupMessage failure;
  ASSERT_TRUE(shell::prepareApp(app, options, std::make_unique<GatedDiskProvider>(std::move(memory), gate),
                                shell::RightsFlavour::Plain, failure))
      << failure.title;
  // Points the program at the temporary folder, so resultPath() lies there and goes away with it.
  app.programFolder = folder->path().toStdString();
  shell::MainWindowEnvironment env{&g_power, [](const QUrl&) { return true; }, QStringLiteral("https://help.example/"), {}};
  window = std::make_unique<shell::MainWindow>(app, env);
  // The browser's commands, as recorders: the flow must end in them, and a test never opens PROS.
  window->commands().add(widgets::cmd::kOpenNtfsTree, [this] { opened.push_back(widgets::cmd::kOpenNtfsTree); });
  window->commands().add(widgets::cmd::kOpenFatTree, [this] { opened.push_back(widgets::cmd::kOpenFatTree); });
}

void TreeCommandFixture::runTreeCommand(const QString& letter, bool cancel) {
  // The script must be filled before the dispatch, because the dialog runner reads it when the
  // command asks for the filter. The analytic flag is not touched and keeps what the test set.
  script.letter = letter;
  script.cancel = cancel;
  window->dispatchCommand(widgets::cmd::kTreeOfLogicalDisk);
}

bool TreeCommandFixture::waitForEnd(int timeoutMs) {
  operations::ui::TreeScanCommand* command = treeCommand();
  if (command == nullptr) return false;
  // Waiting this way keeps the main event loop running, which the worker needs to hand its result
  // back. Returns false on timeout, or above when there is no command object.
  const bool ended = QTest::qWaitFor([command] { return !command->busy(); }, timeoutMs);
  // The follow-up command is queued behind the hand-back.
  QCoreApplication::processEvents();
  // The second pass gives a turn to events posted while the first was being handled.
  QCoreApplication::processEvents();
  return ended;
}

operations::ui::TreeScanCommand* TreeCommandFixture::treeCommand() const {
  // Looks the command up by object name among the window's children; the result is null if the
  // name is absent or belongs to another type.
  return dynamic_cast<operations::ui::TreeScanCommand*>(window->findChild<QObject*>(QStringLiteral("vartenaTreeCommand")));
}

std::string TreeCommandFixture::resultPath() const {
  return tree::programFilePath(app.programFolder, tree::kResultFileName);
}

bool TreeCommandFixture::resultExists() const { return QFileInfo::exists(QString::fromStdString(resultPath())); }

}  // namespace vartena::operations_ui_test
