/*
 * Builds the window of a running cloning and refreshes its figures from the shared CopyProgress,
 * which is held by reference and must outlive the window's refreshes. The constructor lays out two
 * groups of captioned values and registers fill() as the tick hook. fill() loads the position, the
 * done count and the bad-sector count, derives the speed and times through cloneStatistics() and
 * rewrites the labels. The text getters return what the labels last showed, not the live counters.
 */
#include "service/ui/writ_clon_window.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "service/clone_protocol.h"
#include "service/ui/disk_rows.h"
#include "state/progress_math.h"
#include "texts/clone_texts.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

widgets::ProgressWindowSpec spec(texts::UiLanguage lang) {
  widgets::ProgressWindowSpec s;
  s.title = q(texts::kWritClonTitle, lang);
  s.periodMs = state::progressPeriodMs(state::ProgressKind::WritClon);
  s.barMode = widgets::ProgressBarMode::Percent;
  s.language = lang;
  s.stopText = texts::kWritClonStop;
  return s;
}

QLabel* value(QWidget* parent) { return numberLabel(parent, QStringLiteral("0 000 000 0000")); }

}  // namespace

// The hours are neither padded nor wrapped into days: 3725 s gives 1:02:05 and 90000 s gives
// 25:00:00. Even the largest 64-bit input needs only 16 hour digits, so the text fits the buffer.
std::string shortElapsedText(std::uint64_t s) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

WritClonWindow::WritClonWindow(QWidget* owner, CopyProgress& progress, disk::Lba last, const std::string& startTime,
                               texts::UiLanguage lang)
    : ProgressWindow(owner, progress.operation, spec(lang)), m_progress(progress), m_last(last), m_startTime(startTime),
      m_language(lang) {
  // Elapsed time is measured from the construction of the window, not worked out from startTime,
  // which is only displayed. The timer sits in a shared_ptr because std::function needs a callable
  // that can be copied; all copies then read the same timer.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  m_clock = [started] { return started->elapsed(); };

  // The address of the current sector, then the counts under the caption with the times.
  auto* address = new QGroupBox(q(texts::kWritClonAddress, lang), this);
  auto* addressGrid = new QGridLayout(address);
  m_times = new QGroupBox(this);
  m_times->setTitle(q(texts::kWritClonStartedLabel, lang) + QString::fromStdString(startTime));
  m_times->setMinimumWidth(560);
  auto* countGrid = new QGridLayout(m_times);
  // Each caption is paired with the address of the member that will hold its value label. The
  // order here is the order of the columns, and fill() uses these pointers without a check, so
  // every one must be set before the first tick.
  const std::pair<const texts::TextPair*, QLabel**> addressFields[] = {
      {&texts::kWritClonLba, &m_lba}, {&texts::kWritClonCylinder, &m_cylinder}, {&texts::kWritClonHead, &m_head},
      {&texts::kWritClonSector, &m_sector}};
  const std::pair<const texts::TextPair*, QLabel**> countFields[] = {
      {&texts::kWritClonReadOut, &m_readOut}, {&texts::kWritClonRemained, &m_remained},
      {&texts::kWritClonSpeed, &m_speed}, {&texts::kWritClonWrong, &m_wrong}};
  int column = 0;
  for (const auto& [label, field] : addressFields) {
    addressGrid->addWidget(new QLabel(q(*label, lang), address), 0, column);
    *field = value(address);
    // The column advances only here, after the caption has used it too, which keeps each value
    // under its caption.
    addressGrid->addWidget(*field, 1, column++);
  }
  column = 0;
  for (const auto& [label, field] : countFields) {
    countGrid->addWidget(new QLabel(q(*label, lang), m_times), 0, column);
    *field = value(m_times);
    countGrid->addWidget(*field, 1, column++);
  }
  body()->addWidget(address);
  body()->addWidget(m_times);
  setTickHook([this] { fill(); });
}

void WritClonWindow::fill() {
  const state::OperationCounters& op = m_progress.operation;
  // The counters are loaded one by one with relaxed order, so the figures of one refresh may come
  // from slightly different moments. That is enough for display; nothing else may be inferred from
  // them.
  const disk::Lba current = op.position.load(std::memory_order_relaxed);
  const std::uint64_t copied = op.done.load(std::memory_order_relaxed);
  // The distance to the last LBA, without the current sector: last 999 and position 400 give 599.
  // A position past the end shows 0 instead of wrapping to a huge unsigned number.
  const std::uint64_t remained = m_last >= current ? m_last - current : 0;
  m_lba->setText(QString::fromStdString(formatLba13(current)));
  // Cylinders and heads count from 0, sectors from 1. LBA 1000000 is track 15873 with remainder 1,
  // which gives cylinder 62, head 63, sector 2.
  m_cylinder->setText(QString::number(current / 63 / 255));
  m_head->setText(QString::number(current / 63 % 255));
  m_sector->setText(QString::number(current % 63 + 1));
  m_readOut->setText(QString::number(copied));
  m_remained->setText(QString::number(remained));
  m_wrong->setText(QString::number(m_progress.badSectors.load(std::memory_order_relaxed)));
  const qint64 elapsedMs = m_clock();
  // A negative clock reading would become an enormous unsigned time, so it is taken as 0.
  const CloneStatistics st =
      cloneStatistics(m_startTime, elapsedMs > 0 ? static_cast<std::uint64_t>(elapsedMs) : 0, copied, remained, std::nullopt, 0);
  m_speed->setText(QString::number(st.kilobytesPerSecond));
  QString times = q(texts::kWritClonStartedLabel, m_language) + QString::fromStdString(m_startTime) +
                  q(texts::kWritClonPassedLabel, m_language) + QString::fromStdString(shortElapsedText(st.elapsedSeconds)) +
                  q(texts::kWritClonRemainedLabel, m_language);
  // At a speed of 0 there is nothing to base an estimate on, so the fixed text for an unknown time
  // is shown.
  times += st.kilobytesPerSecond != 0 ? QString::fromStdString(state::formatRemainingTime(st.remainingSeconds))
                                      : QString::fromUtf8(state::kUnknownRemainingTime);
  m_times->setTitle(times);
}

QString WritClonWindow::lbaText() const { return m_lba->text(); }
QString WritClonWindow::cylinderText() const { return m_cylinder->text(); }
QString WritClonWindow::headText() const { return m_head->text(); }
QString WritClonWindow::sectorText() const { return m_sector->text(); }
QString WritClonWindow::readOutText() const { return m_readOut->text(); }
QString WritClonWindow::remainedText() const { return m_remained->text(); }
QString WritClonWindow::speedKbText() const { return m_speed->text(); }
QString WritClonWindow::wrongText() const { return m_wrong->text(); }
QString WritClonWindow::timesText() const { return m_times->title(); }

}  // namespace vartena::service::ui
