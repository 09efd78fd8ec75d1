/*
 * Shows the progress of zeroing a disk. The worker writes atomic counters in ZeroProgress, and the
 * window's tick hook calls fill() to turn them into text, without locks. Speed and remaining time
 * rest on a clock that starts when the window is built, unless setElapsedClock replaces it. The
 * stop button asks a question and, on Yes, raises the stop flag in the same counters.
 */
#include "service/ui/find_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "service/clone_protocol.h"
#include "service/ui/disk_rows.h"
#include "state/progress_math.h"
#include "texts/text_pairs.h"
#include "texts/zero_texts.h"
#include "widgets/message_box.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

widgets::ProgressWindowSpec spec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = q(texts::kFindTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::Find);
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  s.stopText = texts::kFindStop;
  return s;
}

// The sample text sets a minimum width, so the grid does not shift as the numbers grow.
QLabel* value(QWidget* parent) { return numberLabel(parent, QStringLiteral("0 000 000 000 0")); }

}  // namespace

FindWindow::FindWindow(QWidget* owner, ZeroProgress& progress, disk::DiskNumber disk, const disk::DiskGeometry& geometry,
                       bool keepsRecord, texts::UiLanguage lang)
    : ProgressWindow(owner, progress.operation, spec(lang)), m_progress(progress), m_geometry(geometry) {
  // fill() divides by both values, so a geometry with zeros gets 255 heads and 63 sectors per
  // track. The member is a copy, and the caller's geometry stays as it was.
  if (m_geometry.heads == 0) m_geometry.heads = 255;
  if (m_geometry.sectorsPerTrack == 0) m_geometry.sectorsPerTrack = 63;
  // The lambda shares ownership of the timer, which therefore lives as long as m_clock holds it.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };

  auto* line = new QLabel(q(texts::kFindLine, lang), this);
  QFont bold = line->font();
  bold.setBold(true);
  line->setFont(bold);
  line->setAlignment(Qt::AlignHCenter);
  body()->addWidget(line);
  m_disk = new QLabel(q(texts::kFindDisk, lang) + QString::number(disk + 1), this);
  m_disk->setFont(bold);
  body()->addWidget(m_disk);
  auto* grid = new QGridLayout;
  m_lba = value(this);
  m_chs = value(this);
  m_cleared = value(this);
  m_left = value(this);
  m_speed = value(this);
  grid->addWidget(new QLabel(QStringLiteral("LBA"), this), 0, 0);
  grid->addWidget(m_lba, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("CHS"), this), 0, 2);
  grid->addWidget(m_chs, 0, 3);
  grid->addWidget(new QLabel(q(texts::kFindCleared, lang), this), 1, 0);
  grid->addWidget(m_cleared, 1, 1);
  grid->addWidget(new QLabel(q(texts::kFindLeft, lang), this), 1, 2);
  grid->addWidget(m_left, 1, 3);
  grid->addWidget(new QLabel(q(texts::kFindSpeed, lang), this), 2, 0);
  grid->addWidget(m_speed, 2, 1);
  body()->addLayout(grid);
  auto* remaining = new QHBoxLayout;
  remaining->addWidget(new QLabel(q(texts::kRemainingTimeLabel, lang), this));
  m_time = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  m_time->setFont(diskRowFont());
  remaining->addWidget(m_time);
  remaining->addStretch(1);
  body()->addLayout(remaining);

  setTickHook([this] { fill(); });
  const texts::UiLanguage language = lang;
  // The worker is not told anything while the question is open; the flag is set on Yes alone.
  // keepsRecord picks the wording, as a stop without a resume point cannot be continued later.
  setStopHook([this, keepsRecord, language] {
    widgets::MessageRequest question;
    question.icon = widgets::MessageIcon::Warning;
    question.title = texts::kFindStopQuestion.title.in(language);
    question.text = keepsRecord ? texts::kFindStopQuestion.text.in(language) : texts::kFindStopNoResume.in(language);
    question.yesNo = true;
    if (widgets::showMessage(question) == widgets::MessageAnswer::Yes)
      m_progress.operation.stopRequested.store(1, std::memory_order_relaxed);
  });
}

// The counters are loaded one by one with relaxed order, so the values may come from slightly
// different moments. That is enough for display, but nothing here should be used to control the
// zeroing.
void FindWindow::fill() {
  const state::OperationCounters& op = m_progress.operation;
  const std::uint64_t done = op.done.load(std::memory_order_relaxed);
  if (done == 0) return;  // nothing before the first sector is zeroed
  const std::uint64_t total = op.total.load(std::memory_order_relaxed);
  const disk::Lba lba = op.position.load(std::memory_order_relaxed);
  // Guards the unsigned subtraction: a done count above the total gives 0 left instead of a huge
  // number.
  const std::uint64_t left = total > done ? total - done : 0;
  // Cylinders and heads count from 0, sectors from 1. With 255 heads and 63 sectors per track, LBA
  // 1000000 is in track 15873 at offset 1, which is shown as 62/63/2.
  const std::uint64_t track = lba / m_geometry.sectorsPerTrack;
  m_lba->setText(QString::fromStdString(formatLba13(lba)));
  m_chs->setText(QStringLiteral("%1/%2/%3")
                     .arg(track / m_geometry.heads)
                     .arg(track % m_geometry.heads)
                     .arg(lba % m_geometry.sectorsPerTrack + 1));
  m_cleared->setText(QString::number(done));
  m_left->setText(QString::number(left));
  bar()->setValue(zeroPercent(done, total));
  const qint64 elapsed = m_clock();
  const std::uint64_t ms = elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
  m_speed->setText(QString::number(zeroSpeed(m_progress.bytesWritten.load(std::memory_order_relaxed), ms)));
  // Without an estimate the label keeps its last text, at first the unknown-time text.
  if (const auto seconds = zeroRemainingSeconds(done, left, ms)) {
    char text[16];
    // 7384 seconds become 02:03:04. Hours are capped at 99 while minutes and seconds are not, so
    // 400000 seconds show as 99:06:40; the cap keeps the text at eight characters, well within the
    // buffer.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(std::min<std::uint64_t>(*seconds / 3600, 99)),
                  static_cast<unsigned>(*seconds / 60 % 60), static_cast<unsigned>(*seconds % 60));
    m_time->setText(QString::fromLatin1(text));
  }
}

// The getters return what the labels show, so they change when fill() runs and not when the
// counters do.
QString FindWindow::diskText() const { return m_disk->text(); }
QString FindWindow::lbaText() const { return m_lba->text(); }
QString FindWindow::chsText() const { return m_chs->text(); }
QString FindWindow::clearedText() const { return m_cleared->text(); }
QString FindWindow::leftText() const { return m_left->text(); }
QString FindWindow::speedText() const { return m_speed->text(); }
QString FindWindow::timeText() const { return m_time->text(); }
int FindWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::service::ui
