/*
 * Shows the photographs of a result one at a time, read from the source disk when they are needed.
 * The buttons go through navigate() to load(), which reads and decodes one record and asks for a
 * repaint; paintEvent() draws the picture or a bad-picture text. m_current counts from 1 and is
 * shared by the buttons and load(). Reading and decoding run in the GUI thread.
 */
#include "photo/ui/photo_viewer.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "disk/number_text.h"
#include "photo/extract_range.h"
#include "photo/photo_loader.h"
#include "photo/ui/photo_decoder.h"
#include "photo/ui/ui_text.h"
#include "texts/cp1251.h"
#include "texts/photo_texts.h"

namespace vartena::photo::ui {
namespace {

// The children are placed at fixed pixel positions, so these sizes and the geometries below have
// to change together.
constexpr int kWidth = 355;
constexpr int kHeight = 472;

QRect rectOf(const PhotoBox& b) { return {b.x, b.y, b.width, b.height}; }

}  // namespace

PhotoViewer::PhotoViewer(QWidget* owner, ViewerSetup setup) : QDialog(owner), m_setup(std::move(setup)) {
  const auto lang = m_setup.language;
  setModal(false);
  setWindowTitle(qtext(texts::kViewerTitle, lang));
  setFixedSize(kWidth, kHeight);

  auto* modelLabel = new QLabel(qtext(texts::kViewerModelLabel, lang), this);
  modelLabel->setGeometry(24, 272, 150, 20);
  m_model = new QLabel(this);
  m_model->setGeometry(174, 272, 157, 20);
  m_model->setFrameShape(QFrame::StyledPanel);
  auto* timeLabel = new QLabel(qtext(texts::kViewerTimeLabel, lang), this);
  timeLabel->setGeometry(24, 298, 150, 20);
  m_time = new QLabel(this);
  m_time->setGeometry(174, 298, 157, 20);
  m_time->setFrameShape(QFrame::StyledPanel);

  auto* navigation = new QGroupBox(qtext(texts::kNavigationGroup, lang), this);
  navigation->setGeometry(24, 328, 307, 94);
  m_up = new QPushButton(qtext(texts::kUpButton, lang), navigation);
  m_down = new QPushButton(qtext(texts::kDownButton, lang), navigation);
  m_home = new QPushButton(qtext(texts::kHomeButton, lang), navigation);
  m_end = new QPushButton(qtext(texts::kEndButton, lang), navigation);
  const int buttonWidth = 68;
  QPushButton* row[] = {m_up, m_down, m_home, m_end};
  // The buttons start at 10, 84, 158 and 232; the last ends at 300, inside the group's width of
  // 307.
  for (int k = 0; k < 4; ++k) row[k]->setGeometry(10 + k * (buttonWidth + 6), 24, buttonWidth, 26);
  m_number = new QLineEdit(navigation);
  m_number->setMaxLength(8);
  m_number->setValidator(new QIntValidator(0, 99999999, m_number));
  m_number->setGeometry(10, 58, 140, 26);
  m_goTo = new QPushButton(qtext(texts::kGoToButton, lang), navigation);
  m_goTo->setGeometry(156, 58, 68, 26);
  m_restore = new QPushButton(qtext(texts::kRestoreButton, lang), this);
  m_restore->setGeometry(24, 432, 307, 30);
  // Otherwise Enter in the number field would press one of these buttons, as a dialog does with
  // auto-default buttons.
  for (QPushButton* b : {m_up, m_down, m_home, m_end, m_goTo, m_restore}) b->setAutoDefault(false);

  // Moving stops at both ends and does not wrap round.
  connect(m_down, &QPushButton::clicked, this, [this] { navigate(std::min<std::uint64_t>(m_current + 1, count())); });
  connect(m_up, &QPushButton::clicked, this, [this] { navigate(m_current > 1 ? m_current - 1 : 1); });
  connect(m_home, &QPushButton::clicked, this, [this] { navigate(1); });
  connect(m_end, &QPushButton::clicked, this, [this] { navigate(count()); });
  connect(m_goTo, &QPushButton::clicked, this, [this] {
    navigate(clampRecordNumber(disk::parseDecimal(m_number->text().toStdString()), count()));
  });
  connect(m_restore, &QPushButton::clicked, this, [this] {
    // The viewer closes before the handler opens the range dialog. With delete-on-close Qt defers
    // the deletion, so m_onRestore can still be called here.
    close();
    if (m_onRestore) m_onRestore();
  });

  // The first photograph is decoded whatever the recogniser says of it.
  load(1, true);
}

void PhotoViewer::enableNavigation(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down), static_cast<QWidget*>(m_home),
                     static_cast<QWidget*>(m_end), static_cast<QWidget*>(m_goTo)})
    w->setEnabled(on);
}

void PhotoViewer::navigate(std::uint64_t n) {
  if (count() == 0) return;
  // Zero is raised to 1 because load() uses n - 1 as an index; the upper limit is kept by the
  // callers.
  load(std::max<std::uint64_t>(1, n), false);
}

void PhotoViewer::load(std::uint64_t n, bool decodeAnyway) {
  enableNavigation(false);
  // The position moves and the old picture is cleared before anything can fail. A damaged
  // photograph therefore shows as bad, and the buttons can still move past it.
  m_current = n;
  m_picture = QImage();
  m_originalSize = QSize();
  m_model->clear();
  m_time->clear();
  if (n >= 1 && n <= count() && m_setup.disks != nullptr && disk::validDiskNumber(m_setup.disk)) {
    disk::DiskChannel channel(*m_setup.disks);
    if (channel.open(m_setup.disk)) {
      PhotoSearchSettings settings;
      settings.allJpeg = true;  // every Exif JPEG of the result names a model
      const LoadedPhoto photo = loadPhoto(channel, m_setup.records[n - 1], settings);
      channel.close();
      // decodeAnyway overrides a refusal by the recogniser, but not a record that lies beyond the
      // disk.
      if (!photo.beyondDisk && (photo.verdict.accepted || decodeAnyway)) {
        const QByteArray bytes(reinterpret_cast<const char*>(photo.bytes.data()), static_cast<qsizetype>(photo.bytes.size()));
        const DecodedPhoto decoded = decodePhoto(bytes, QSize(kPhotoFrame.width, kPhotoFrame.height));
        m_picture = decoded.image;
        m_originalSize = decoded.originalSize;
      }
      // Model and time appear only with a decoded picture, so they cannot stand beside the
      // bad-picture text.
      if (!m_picture.isNull()) {
        m_model->setText(QString::fromStdString(texts::cp1251ToUtf8(photo.info.modelText())));
        m_time->setText(QString::fromLatin1(photo.info.timeText().data(), static_cast<qsizetype>(photo.info.timeText().size())));
      }
    }
  }
  // Reached on every path above, including a disk that cannot be opened, so the buttons do not
  // stay disabled.
  enableNavigation(true);
  // Writes back the number reached, which replaces a typed one that was out of range.
  m_number->setText(QString::number(m_current));
  update();
}

QString PhotoViewer::modelText() const { return m_model->text(); }
QString PhotoViewer::timeText() const { return m_time->text(); }

PhotoBox PhotoViewer::pictureBox() const {
  if (m_picture.isNull()) return kPhotoFrame;
  // The stored size comes first because the decoded picture may have been scaled down.
  const QSize size = m_originalSize.isValid() ? m_originalSize : m_picture.size();
  return photoBoxFor(size.width(), size.height());
}

void PhotoViewer::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QRect box = rectOf(pictureBox());
  if (m_picture.isNull()) {
    painter.fillRect(box, QColor(64, 64, 64));
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(230, 60, 40));
    painter.drawText(box, Qt::AlignCenter, qtext(texts::kBadPicture, m_setup.language));
    return;
  }
  // The picture can have up to twice the box's width and height, so it is smoothed while being
  // drawn into the box.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(box, m_picture);
}

}  // namespace vartena::photo::ui
