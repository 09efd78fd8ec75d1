/*
 * Builds a disk of made-up photographs and drives the main window's photo commands over it with
 * nobody at the screen. The disk is built once and shared, while SetUp swaps the message,
 * termination and dialog handlers for ones that record or answer, and TearDown puts the previous
 * ones back. A test calls start to get a window, then runSearch, whose identifier reaches the
 * search dialog through the replaced runner. waitForEnd then pumps events until the command is
 * idle and its windows are gone.
 */
#include "photo_ui/photo_fixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QThread>

#include "photo/photo_result_file.h"
#include "photo/ui/range_dialog.h"
#include "photo/ui/search_dialog.h"
#include "sample/exif_photo.h"
#include "sample/photo_disk.h"
#include "shell/shell_options.h"
#include "shell/startup.h"
#include "widgets/command_ids.h"

namespace vartena::photo_ui_test {
namespace {

constexpr std::uint64_t kDiskSectors = 16384;  // 8 MiB

// A landscape with sky, sun and hills, as a photograph would show something.
sample::ImageBytes drawnPhoto(int width, int height, int variant) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  // The variant shifts the sky's red and the near hill's green, so pictures differ in colour.
  // Values 0 to 6 keep both within 255.
  sky.setColorAt(0, QColor(40 + variant * 30, 110, 200));
  sky.setColorAt(0.6, QColor(250, 200, 150));
  p.fillRect(image.rect(), sky);
  QRadialGradient sun(width * 0.7, height * 0.35, height * 0.15);
  sun.setColorAt(0, QColor(255, 250, 210));
  // Alpha 0 at the rim lets the sun fade into the sky.
  sun.setColorAt(1, QColor(255, 180, 60, 0));
  p.setBrush(sun);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(width * 0.7, height * 0.35), height * 0.15, height * 0.15);
  p.setBrush(QColor(50, 120 + variant * 20, 60));
  // Both hills are ellipses centred below the lower edge, so only their tops show; this one rises
  // to 1.05 - 0.45 = 0.6 of the height, where the sky's gradient ends.
  p.drawEllipse(QPointF(width * 0.25, height * 1.05), width * 0.55, height * 0.45);
  p.setBrush(QColor(30, 90, 45));
  p.drawEllipse(QPointF(width * 0.85, height * 1.1), width * 0.5, height * 0.4);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return {bytes.begin(), bytes.end()};
}

// Width and height are taken on trust and must be those of the JPEG. The time must have the full
// 19 characters, because its separators are replaced by position: "2012:03:04 05:06:07" becomes
// "2012-03-04_05-06-07".
PlacedPicture picture(sample::ImageBytes jpeg, const std::string& model, const std::string& exifTime, int w, int h) {
  sample::ExifPhotoParams params;
  params.model = model;
  params.dateTime = exifTime;
  PlacedPicture p;
  p.bytes = sample::withExifBlock(jpeg, params);
  p.model = model;
  p.time = exifTime;
  p.time[4] = p.time[7] = '-';
  p.time[10] = '_';
  p.time[13] = p.time[16] = '-';
  p.width = w;
  p.height = h;
  // A started sector counts as a whole one: 513 bytes take 2.
  p.sectors = (p.bytes.size() + 511) / 512;
  return p;
}

}  // namespace

const PictureDisk& pictureDisk() {
  static const PictureDisk disk = [] {
    PictureDisk d;
    d.image = sample::ImageBytes(kDiskSectors * 512, 0);
    d.pictures.push_back(picture(drawnPhoto(640, 480, 0), "Canon EOS 5D", "2012:03:04 05:06:07", 640, 480));
    d.pictures.push_back(picture(drawnPhoto(480, 640, 1), "NIKON D50", "2011:09:05 14:33:20", 480, 640));
    // Same model and time as the picture before, so only size, content and LBA tell the two apart.
    d.pictures.push_back(picture(drawnPhoto(800, 600, 2), "NIKON D50", "2011:09:05 14:33:20", 800, 600));
    // 12,000 × 12,000 pixels: more than the JPEG reader decodes whole.
    sample::ExifPhotoParams big;
    big.width = 12000;
    big.height = 12000;
    big.model = "PENTAX 645Z";
    big.dateTime = "2020:02:02 20:20:20";
    PlacedPicture large;
    large.bytes = sample::makeExifPhoto(big);
    large.model = big.model;
    large.time = "2020-02-02_20-20-20";
    large.width = large.height = 12000;
    large.sectors = (large.bytes.size() + 511) / 512;
    d.pictures.push_back(std::move(large));
    // Exif and a walkable structure, but entropy data no decoder accepts.
    sample::ExifPhotoParams broken;
    broken.model = "SONY DSC-RX100";
    broken.dateTime = "2023:01:02 03:04:05";
    broken.noiseBytes = 20'000;
    PlacedPicture damaged;
    damaged.bytes = sample::makeExifPhoto(broken);
    // A frame of 0 × 0 pixels: the structure stays whole, no decoder takes the picture.
    for (std::size_t k = 2; k + 8 < damaged.bytes.size(); ++k) {
      if (damaged.bytes[k] != 0xFF || damaged.bytes[k + 1] != 0xC0) continue;
      // In a JPEG frame header the marker, length and precision take five bytes, then come height
      // and width with two each: k + 5 to k + 8. The loop's bound keeps the last of them inside
      // the data.
      std::fill(damaged.bytes.begin() + static_cast<long>(k + 5), damaged.bytes.begin() + static_cast<long>(k + 9), std::uint8_t{0});
      break;
    }
    // Width and height stay at their default 0, as in the patched frame.
    damaged.model = broken.model;
    damaged.time = "2023-01-02_03-04-05";
    damaged.sectors = (damaged.bytes.size() + 511) / 512;
    d.pictures.push_back(std::move(damaged));
    std::uint64_t lba = 256;
    for (PlacedPicture& p : d.pictures) {
      p.lba = lba;
      sample::placeBytes(d.image, lba, p.bytes);
      // Rounds up to a multiple of 8: 256 + 100 = 356 gives 360. A picture that ends on such a
      // multiple is followed by the next without a gap. All of them together must fit into
      // kDiskSectors.
      lba = (lba + p.sectors + 7) / 8 * 8;
    }
    return d;
  }();
  return disk;
}

void PhotoUiFixture::SetUp() {
  // The handlers capture this fixture, so they must not stay installed after it is gone.
  m_previousTermination = state::setTerminationHandler([this](int status) { terminations.push_back(status); });
  m_previousPresenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& request) {
    messages.push_back(request);
    if (!request.yesNo) return widgets::MessageAnswer::Ok;
    return answer ? answer(request) : widgets::MessageAnswer::No;
  });
  m_previousSearch = photo::ui::setSearchDialogRunner([this](photo::ui::SearchDialog& dialog) {
    ++searchDialogsShown;
    // A test's own filling replaces everything below, the click on the button included.
    if (fillSearch) {
      fillSearch(dialog);
      return;
    }
    dialog.identifierEdit()->setText(m_identifier);
    dialog.minEdit()->setText(QStringLiteral("5"));
    // If the button stays disabled for this identifier, the runner returns without a search having
    // been asked for.
    if (dialog.findButton()->isEnabled()) dialog.findButton()->click();
  });
  m_previousRange = photo::ui::setRangeDialogRunner([this](photo::ui::RangeDialog& dialog) {
    if (fillRange) {
      fillRange(dialog);
    } else {
      dialog.allButton()->click();
    }
  });
}

void PhotoUiFixture::TearDown() {
  // The window goes first, while messages are still caught by the fixture. It was also given a
  // pointer to m_power, which is declared after it and would otherwise be destroyed before it.
  window.reset();
  photo::ui::setSearchDialogRunner(m_previousSearch);
  photo::ui::setRangeDialogRunner(m_previousRange);
  state::setTerminationHandler(m_previousTermination);
  widgets::setMessagePresenter(m_previousPresenter);
}

void PhotoUiFixture::start(texts::UiLanguage lang) {
  shell::ShellOptions options;
  options.language = lang;
  options.folder = folder.path();
  auto provider = std::make_unique<testing::MemoryDiskProvider>();
  provider->add(0, pictureDisk().image);
  shell::StartupMessage failure;
  // A failed assertion leaves only this function, and window is then still null.
  ASSERT_TRUE(shell::prepareApp(app, options, std::move(provider), shell::RightsFlavour::Plain, failure)) << failure.title;
  app.programFolder = folder.path();
  shell::MainWindowEnvironment env;
  env.power = &m_power;
  // Claims success without opening anything, so no browser starts during a test.
  env.openUrl = [](const QUrl&) { return true; };
  window = std::make_unique<shell::MainWindow>(app, std::move(env));
}

void PhotoUiFixture::runSearch(const QString& identifier) {
  // Stored before the dispatch, because the dialog runner reads it while the command is being
  // handled.
  m_identifier = identifier;
  window->dispatchCommand(widgets::cmd::kPhotos);
}

// True means that nothing is running any more, not that a scan succeeded; it also comes at once if
// no scan was started. False means the time ran out.
bool PhotoUiFixture::waitForEnd(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The progress window goes on its first tick after the hand-back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!command()->busy() && !command()->waitWindow() && !command()->extractWindow()) {
      settle();
      return true;
    }
    QThread::msleep(5);
  }
  return false;
}

void PhotoUiFixture::settle() {
  for (int k = 0; k < 5; ++k) {
    QCoreApplication::processEvents();
    // Deferred deletions are sent explicitly, since processEvents does not deliver them when no
    // outer event loop runs. Several rounds are made because handling one event may queue another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Looked up by object name on each call, so no pointer outlives the window; start must have made
// the window first.
photo::ui::PhotoCommand* PhotoUiFixture::command() const {
  return window->findChild<photo::ui::PhotoCommand*>(QStringLiteral("vartenaPhotoCommand"));
}

std::string PhotoUiFixture::resultPath() const { return folder.file(photo::kPhotoResultFileName); }

}  // namespace vartena::photo_ui_test
