/*
 * Asks the user what to do when a disk stops answering and turns the answer into a bool for the
 * reader: true means read again. The hook moves the question from a worker to the GUI thread,
 * where the dialog runs its own event loop until one of its buttons or the close box sets the
 * answer. A stop may also be passed on to the open progress window.
 */
#include "widgets/lost_readiness_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "texts/disk_texts.h"
#include "texts/language.h"
#include "widgets/progress_window.h"
#include "widgets/window_fit.h"

namespace vartena::widgets {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

QString diskDigit(disk::DiskNumber number) { return QString::number(number + 1); }

}  // namespace

// The title text carries a one-character placeholder for the disk number, after "HD" in Russian
// and after "HD " otherwise. The offsets 2 and 3 step over those letters, so a reworded text must
// keep its marker. Disk 0 is shown as 1.
QString lostReadinessTitle(disk::DiskNumber number, texts::UiLanguage lang) {
  QString title = text(texts::kLostReadinessTitle, lang);
  const qsizetype at = lang == texts::UiLanguage::Russian ? title.indexOf(QStringLiteral("HDX")) + 2
                                                    : title.indexOf(QStringLiteral("HD X")) + 3;
  title.replace(at, 1, diskDigit(number));
  return title;
}

QString lostReadinessExplanation(disk::DiskNumber number, texts::UiLanguage lang) {
  QString body = text(texts::kLostReadinessExplanation, lang);
  // The first "HD" in the text must be the one followed by the placeholder, since only the
  // character right after it is replaced.
  const qsizetype at = body.indexOf(QStringLiteral("HD")) + 2;
  body.replace(at, 1, diskDigit(number));
  return body;
}

LostReadinessDialog::LostReadinessDialog(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode,
                                         texts::UiLanguage lang)
    : QDialog(owner) {
  setModal(true);
  setWindowTitle(lostReadinessTitle(number, lang));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The position as the error log gives it: 255 heads and 63 sectors per track.
  const disk::Lba sector = lba % 63 + 1;
  // LBA 20000 gives 317 full tracks and remainder 29: sector 30 (sectors count from 1), head 317 %
  // 255 = 62, cylinder 317 / 255 = 1.
  const disk::Lba head = (lba / 63) % 255;
  const disk::Lba cylinder = lba / 63 / 255;
  auto addValue = [&](int row, const texts::TextPair& label, const QString& value) {
    grid->addWidget(new QLabel(text(label, lang), this), row, 0);
    auto* v = new QLabel(value, this);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setMinimumWidth(110);
    grid->addWidget(v, row, 1);
    return v;
  };
  m_cylinder = addValue(0, texts::kLostReadinessCylinder, QString::number(cylinder));
  m_head = addValue(1, texts::kLostReadinessHead, QString::number(head));
  m_sector = addValue(2, texts::kLostReadinessSector, QString::number(sector));
  m_lba = addValue(3, texts::kLostReadinessLba, QString::number(lba));
  m_code = addValue(4, texts::kLostReadinessErrorCode, QString::number(systemCode));
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);

  m_explanation = new QLabel(lostReadinessExplanation(number, lang), this);
  m_explanation->setFont(QFont(QStringLiteral("Courier New"), 9));
  layout->addWidget(m_explanation);

  m_continue = new QPushButton(text(texts::kLostReadinessContinue, lang), this);
  m_continue->setDefault(true);
  m_stop = new QPushButton(text(texts::kLostReadinessStop, lang), this);
  // Without this the button would become the default on getting the focus, and Enter would stop;
  // now Enter stays with CONTINUE.
  m_stop->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_continue);
  buttons->addSpacing(24);
  buttons->addWidget(m_stop);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(m_continue, &QPushButton::clicked, this, [this] { answerWith(LostReadinessAnswer::Continue); });
  connect(m_stop, &QPushButton::clicked, this, [this] { answerWith(LostReadinessAnswer::Stop); });
  fitDialogToScreen(*this);
}

void LostReadinessDialog::answerWith(LostReadinessAnswer answer) {
  // Stored before the dialog ends, because showLostReadiness reads the answer as soon as exec()
  // returns.
  m_answer = answer;
  // Ends through done(), since reject() is overridden to do nothing.
  done(answer == LostReadinessAnswer::Continue ? QDialog::Accepted : QDialog::Rejected);
}

void LostReadinessDialog::closeEvent(QCloseEvent* event) {
  // The base handler would go through reject(), which is empty here, so the event is dropped and
  // the dialog is ended as a stop.
  event->ignore();
  answerWith(LostReadinessAnswer::Stop);
}

// QDialog calls this on Esc; the empty body keeps the dialog open until a real answer is given.
void LostReadinessDialog::reject() {}

QString LostReadinessDialog::cylinderText() const { return m_cylinder->text(); }
QString LostReadinessDialog::headText() const { return m_head->text(); }
QString LostReadinessDialog::sectorText() const { return m_sector->text(); }
QString LostReadinessDialog::lbaText() const { return m_lba->text(); }
QString LostReadinessDialog::errorCodeText() const { return m_code->text(); }
QString LostReadinessDialog::explanationText() const { return m_explanation->text(); }

LostReadinessAnswer showLostReadiness(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode,
                                      texts::UiLanguage lang) {
  LostReadinessDialog dialog(owner, number, lba, systemCode, lang);
  dialog.exec();
  return dialog.answer();
}

bool askLostReadiness(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode, texts::UiLanguage lang) {
  if (showLostReadiness(owner, number, lba, systemCode, lang) == LostReadinessAnswer::Continue) return true;
  QPointer<ProgressWindow> window = ProgressWindow::current();
  // The stop is queued so that this function returns first. The window may be gone by the time the
  // call runs, hence the second check of the pointer inside it.
  if (window && !window->hasOwnStop())
    QMetaObject::invokeMethod(window.data(), [window] { if (window) window->stop(); }, Qt::QueuedConnection);
  return false;
}

disk::ReadRecoveryHooks makeDialogRecoveryHooks(QWidget* owner, texts::UiLanguage lang) {
  disk::ReadRecoveryHooks hooks;
  // The hook can outlive the owner. The guarded pointer then turns null, and the question is asked
  // through the application object with no parent window.
  QPointer<QWidget> guarded(owner);
  hooks.lostReadiness = [guarded, lang](disk::DiskNumber number, disk::Lba lba, int systemCode) {
    QObject* context = guarded ? static_cast<QObject*>(guarded.data()) : static_cast<QObject*>(qApp);
    if (!context) return false;  // no GUI left to ask: give up rather than wait forever
    // Already on the GUI thread: a blocking queued call to itself would never return.
    if (QThread::currentThread() == context->thread()) return askLostReadiness(guarded.data(), number, lba, systemCode, lang);
    // The worker waits here until the user has answered on the GUI thread.
    bool again = false;
    // Capturing the local by reference is sound because this call does not return before the
    // lambda has finished.
    QMetaObject::invokeMethod(
        context, [&again, guarded, number, lba, systemCode, lang] { again = askLostReadiness(guarded.data(), number, lba, systemCode, lang); },
        Qt::BlockingQueuedConnection);
    return again;
  };
  return hooks;
}

}  // namespace vartena::widgets
