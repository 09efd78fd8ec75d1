/*
 * Shows how far an extraction has come, by polling counters that the worker updates. The
 * constructor lays out the labels and registers fill() as the tick hook; each tick then reads the
 * counters, derives speed and remaining time from the elapsed clock and rewrites the labels. The
 * window keeps a reference to the progress object, which must therefore outlive it.
 */
#include "browser/ui/waitr_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "browser/ui/qtext.h"
#include "state/progress_math.h"
#include "texts/browser_texts.h"

namespace vartena::browser::ui {
namespace {

widgets::ProgressWindowSpec waitRSpec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec spec;
  spec.title = qtext(texts::kRestoreTitle, lang);
  spec.periodMs = state::progressPeriodMs(state::ProgressKind::WaitR);
  spec.barMode = widgets::ProgressBarMode::Hidden;
  spec.language = lang;
  spec.stopText = texts::kWaitRStop;
  return spec;
}

QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setMinimumWidth(90);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

WaitRWindow::WaitRWindow(QWidget* owner, const state::OperationCounters& counters, const recovery::ExtractionProgress& progress,
                         texts::UiLanguage lang)
    : widgets::ProgressWindow(owner, counters, waitRSpec(lang)), m_progress(progress) {
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  // The closure shares ownership of the timer, which lives as long as the clock function does and
  // goes when setElapsedClock replaces it.
  m_clock = [started] { return started->elapsed(); };

  auto* heading = new QLabel(qtext(texts::kWaitForCompletion, lang), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignHCenter);
  body()->addWidget(heading);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(qtext(texts::kRecordedMb, lang), this), 0, 0);
  grid->addWidget(new QLabel(qtext(texts::kSpeedKbs, lang), this), 0, 1);
  grid->addWidget(new QLabel(qtext(texts::kMbLeft, lang), this), 0, 2);
  m_recorded = valueLabel(this);
  m_speed = valueLabel(this);
  m_left = valueLabel(this);
  grid->addWidget(m_recorded, 1, 0);
  grid->addWidget(m_speed, 1, 1);
  grid->addWidget(m_left, 1, 2);
  body()->addLayout(grid);

  body()->addWidget(new QLabel(qtext(texts::kCurrentFile, lang), this));
  auto* current = new QGridLayout;
  current->addWidget(new QLabel(qtext(texts::kFolderLabel, lang), this), 0, 0);
  current->addWidget(new QLabel(qtext(texts::kFileLabel, lang), this), 1, 0);
  m_folder = new QLabel(this);
  m_file = new QLabel(this);
  m_folder->setMinimumWidth(360);
  current->addWidget(m_folder, 0, 1);
  current->addWidget(m_file, 1, 1);
  current->setColumnStretch(1, 1);
  body()->addLayout(current);

  auto* remaining = new QHBoxLayout;
  // waitRSpec sets no remainingLabel, so the caption is the default of ProgressWindowSpec.
  remaining->addWidget(new QLabel(qtext(waitRSpec(lang).remainingLabel, lang), this));
  m_time = new QLabel(QString::fromUtf8(state::kUnknownRemainingTime), this);
  // A fixed-pitch font keeps the digits in place while the time counts down.
  m_time->setFont(QFont(QStringLiteral("Courier New")));
  remaining->addWidget(m_time);
  remaining->addStretch();
  body()->addLayout(remaining);

  setTickHook([this] { fill(); });
}

void WaitRWindow::fill() {
  // The two relaxed loads needn't belong to the same moment. Should written be ahead of total, the
  // subtraction below gives 0 instead of wrapping to a huge number.
  const std::uint64_t written = m_progress.bytesWritten.load(std::memory_order_relaxed);
  const std::uint64_t total = m_progress.totalBytes.load(std::memory_order_relaxed);
  if (written == 0) return;  // nothing is shown before the first byte is written
  const std::uint64_t left = total > written ? total - written : 0;
  m_recorded->setText(QString::number(written / 1'000'000));
  m_left->setText(QString::number(left / 1'000'000));
  const std::uint64_t totalKb = total / 1024;
  // Both sides are in units of 1024 bytes: 512 of 2048 gives 25. A total below 1024 bytes would
  // divide by zero, so the bar is left alone then.
  if (totalKb > 0) bar()->setValue(static_cast<int>(std::min<std::uint64_t>(100, (written / 1024) * 100 / totalKb)));
  auto [folder, file] = m_progress.current();
  m_folder->setText(QString::fromStdString(folder));
  m_file->setText(QString::fromStdString(file));

  const qint64 elapsedMs = m_clock();
  // Whole tenths of a second. Under 100 ms this is 0, and speed and time keep their last text
  // rather than divide by zero.
  const std::uint64_t tenths = elapsedMs > 0 ? static_cast<std::uint64_t>(elapsedMs) / 100 : 0;
  if (tenths == 0) return;
  // Multiplying by 10 turns "per tenth" into "per second": 10,485,760 bytes are 10,240 KB, and
  // after 5,000 ms, or 50 tenths, that makes 10,240 * 10 / 50 = 2048.
  const std::uint64_t speed = (written / 1024) * 10 / tenths;  // kilobytes per second
  m_speed->setText(QString::number(speed));
  if (speed == 0) return;
  // Megabytes left, taken as thousands of kilobytes, over kilobytes per second: 500 MB at 2048
  // gives 500,000 / 2048 = 244 seconds. Less than one megabyte left counts as 0. A speed of 0 has
  // returned above, before this division.
  m_time->setText(QString::fromStdString(state::formatRemainingTime((left / 1'000'000) * 1000 / speed)));
}

QString WaitRWindow::recordedText() const { return m_recorded->text(); }
QString WaitRWindow::speedKbText() const { return m_speed->text(); }
QString WaitRWindow::leftText() const { return m_left->text(); }
QString WaitRWindow::folderText() const { return m_folder->text(); }
QString WaitRWindow::fileText() const { return m_file->text(); }
QString WaitRWindow::timeText() const { return m_time->text(); }
int WaitRWindow::barValue() const { return bar()->value(); }

}  // namespace vartena::browser::ui
