/*
 * Shows the running state of a photo scan and passes the user's wish to stop back to it. The
 * window keeps no counts of its own: fill(), the tick hook, loads the shared counters, works out
 * address, speed and remaining time and writes them to labels. In the other direction askStop(),
 * the stop hook, sets a flag in the same counters. They are held by reference and must outlive the
 * window.
 */
#include "photo/ui/wait_foto_window.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "photo/ui/ui_text.h"
#include "state/progress_math.h"
#include "state/termination.h"
#include "texts/cp1251.h"
#include "texts/photo_texts.h"

namespace vartena::photo::ui {
namespace {

widgets::ProgressWindowSpec windowSettings(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = qtext(texts::kWaitFotoTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::WaitFoto);
  // The bar mode is Hidden, yet fill() still sets the percentage, which barValue() returns.
  s.barMode = widgets::ProgressBarMode::Hidden;
  s.language = lang;
  s.stopText = texts::kWaitFotoStop;
  s.remainingLabel = texts::kWaitFotoRemaining;
  return s;
}

QLabel* value(QWidget* parent, int width = 110) {
  auto* label = new QLabel(parent);
  label->setMinimumWidth(width);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

}  // namespace

WaitFotoWindow::WaitFotoWindow(QWidget* owner, operations::PhotoScanCounters& counters, disk::Lba firstLba,
                               std::uint64_t total, texts::UiLanguage lang)
    : ProgressWindow(owner, counters.operation, windowSettings(lang)), m_counters(counters), m_first(firstLba), m_total(total),
      m_lang(lang) {
  // Timing begins when the window is built, so the speed is an average since then. The lambda
  // shares ownership of the timer, which therefore lives as long as any copy of m_clock.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };

  auto* address = new QGroupBox(qtext(texts::kCurrentAddress, lang), this);
  auto* chs = new QGridLayout(address);
  m_cylinder = value(this, 90);
  m_head = value(this, 50);
  m_sector = value(this, 50);
  chs->addWidget(new QLabel(qtext(texts::kCylinderLabel, lang), this), 0, 0);
  chs->addWidget(m_cylinder, 0, 1);
  chs->addWidget(new QLabel(qtext(texts::kHeadLabel, lang), this), 0, 2);
  chs->addWidget(m_head, 0, 3);
  chs->addWidget(new QLabel(qtext(texts::kSectorLabel, lang), this), 0, 4);
  chs->addWidget(m_sector, 0, 5);
  body()->addWidget(address);

  auto* counts = new QGridLayout;
  m_lba = value(this, 130);
  m_read = value(this, 130);
  m_left = value(this, 130);
  m_speed = value(this, 130);
  const texts::TextPair* labels[] = {&texts::kCurrentLbaLabel, &texts::kReadLabel, &texts::kLeftLabel, &texts::kSpeedLabel};
  QLabel* values[] = {m_lba, m_read, m_left, m_speed};
  for (int k = 0; k < 4; ++k) {
    counts->addWidget(new QLabel(qtext(*labels[k], lang), this), k / 2, (k % 2) * 2);
    counts->addWidget(values[k], k / 2, (k % 2) * 2 + 1);
  }
  body()->addLayout(counts);

  auto* remaining = new QGroupBox(qtext(texts::kWaitFotoRemaining, lang), this);
  auto* remainingRow = new QHBoxLayout(remaining);
  // Stays until fill() first measures a speed of at least one sector a millisecond.
  m_time = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  m_time->setFont(QFont(QStringLiteral("Courier New")));
  remainingRow->addWidget(m_time);
  remainingRow->addStretch();
  body()->addWidget(remaining);

  auto* latest = new QGroupBox(qtext(texts::kLatestPhotoGroup, lang), this);
  auto* latestGrid = new QGridLayout(latest);
  m_model = value(this, 260);
  m_model->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_date = value(this, 260);
  m_date->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  latestGrid->addWidget(new QLabel(qtext(texts::kCameraModelLabel, lang), this), 0, 0);
  latestGrid->addWidget(m_model, 0, 1);
  latestGrid->addWidget(new QLabel(qtext(texts::kCreationDateLabel, lang), this), 1, 0);
  latestGrid->addWidget(m_date, 1, 1);
  body()->addWidget(latest);

  auto* found = new QGridLayout;
  m_found = value(this, 130);
  m_unreadable = value(this, 130);
  QLabel* foundLabel = new QLabel(qtext(texts::kFoundPhotosLabel, lang), this);
  QFont bold = foundLabel->font();
  bold.setBold(true);
  foundLabel->setFont(bold);
  found->addWidget(foundLabel, 0, 0);
  found->addWidget(m_found, 0, 1);
  found->addWidget(new QLabel(qtext(texts::kUnreadableLabel, lang), this), 1, 0);
  found->addWidget(m_unreadable, 1, 1);
  body()->addLayout(found);

  // The hooks are set last, when every label that fill() writes to exists.
  setTickHook([this] { fill(); });
  setStopHook([this] { askStop(); });
}

void WaitFotoWindow::fill() {
  // Relaxed loads are enough because the numbers are only displayed and none of them guards other
  // data; values shown together may come from slightly different moments.
  constexpr auto relaxed = std::memory_order_relaxed;
  const std::uint64_t lba = m_counters.scan.position.load(relaxed);
  // The cap keeps m_total - done below from wrapping around, as both are unsigned.
  const std::uint64_t done = std::min(m_counters.scan.done.load(relaxed), m_total);
  // Converts the LBA with 63 sectors a track and 255 heads, sectors counting from 1. LBA 1000000
  // is track 15873 with 1 over, which gives cylinder 62, head 63, sector 2.
  m_cylinder->setText(QString::number(lba / 63 / 255));
  m_head->setText(QString::number((lba / 63) % 255));
  m_sector->setText(QString::number(lba % 63 + 1));
  // A position before the start of the region is shown as the region's first LBA.
  m_lba->setText(QString::number(std::max(lba, m_first)));
  m_read->setText(QString::number(done));
  const qint64 elapsed = m_clock();
  // Whole sectors per millisecond, rounded down, and 0 while no time has passed: 5000 sectors in
  // 2000 ms give 2.
  const std::uint64_t perMs = elapsed > 0 ? done / static_cast<std::uint64_t>(elapsed) : 0;
  // Also avoids the division by perMs below; on this path the model, date and found count keep
  // their previous text too.
  if (perMs == 0) return;  // fewer than one sector a millisecond so far
  const std::uint64_t left = m_total - done;
  bar()->setValue(state::progressPercent(done, m_total));
  m_left->setText(QString::number(left));
  m_speed->setText(QString::fromStdString(state::formatSpeed(perMs * 512)));
  // Dividing by sectors per millisecond gives milliseconds, and by 1000 seconds: 600000 sectors
  // left at 2 per millisecond are 300 seconds.
  m_time->setText(QString::fromStdString(state::formatRemainingTime(left / perMs / 1000)));
  const PhotoInfo latest = m_counters.scan.latest();
  m_model->setText(QString::fromStdString(texts::cp1251ToUtf8(latest.modelText())));
  m_date->setText(QString::fromLatin1(latest.timeText().data(), static_cast<qsizetype>(latest.timeText().size())));
  m_found->setText(QString::number(m_counters.scan.photos.load(relaxed)));
  m_unreadable->setText(QString::number(m_counters.scan.unreadable.load(relaxed)));
}

void WaitFotoWindow::askStop() {
  const auto answer = widgets::showMessage(messageRequest(texts::kStopScanQuestion, m_lang, widgets::MessageIcon::Warning, true));
  if (answer == widgets::MessageAnswer::Yes) {
    // The flag carries no other data, so relaxed order is enough. The window is not closed here.
    m_counters.scan.stopRequested.store(true, std::memory_order_relaxed);
    return;
  }
  state::endProcess();
}

void WaitFotoWindow::closeEvent(QCloseEvent* event) {
  // The close box ends the program; the window itself goes only when the scan has finished.
  event->ignore();
  // Once the scan has finished, a click on the close box is just dropped and no longer ends the
  // program.
  if (!m_counters.operation.finished()) state::endProcess();
}

// These return what the labels display, not the counters, so they can lag behind; apart from the
// time, they are empty until fill() has written them.
QString WaitFotoWindow::cylinderText() const { return m_cylinder->text(); }
QString WaitFotoWindow::headText() const { return m_head->text(); }
QString WaitFotoWindow::sectorText() const { return m_sector->text(); }
QString WaitFotoWindow::lbaText() const { return m_lba->text(); }
QString WaitFotoWindow::readText() const { return m_read->text(); }
QString WaitFotoWindow::leftText() const { return m_left->text(); }
QString WaitFotoWindow::speedText() const { return m_speed->text(); }
QString WaitFotoWindow::timeText() const { return m_time->text(); }
QString WaitFotoWindow::modelText() const { return m_model->text(); }
QString WaitFotoWindow::dateText() const { return m_date->text(); }
QString WaitFotoWindow::foundText() const { return m_found->text(); }
int WaitFotoWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::photo::ui
