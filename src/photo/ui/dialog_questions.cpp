/*
 * Puts questions to the user for code that may run on a worker thread: lost-disk questions go
 * through a hook, and confirmations are shown in the thread of the owner, or of the application
 * object without one, while the caller waits.
 */
#include "photo/ui/dialog_questions.h"

#include <QApplication>
#include <QThread>

#include "widgets/lost_readiness_dialog.h"
#include "photo/ui/ui_text.h"

namespace vartena::photo::ui {

DialogQuestions::DialogQuestions(QWidget* owner, texts::UiLanguage lang)
    : m_hooks(widgets::makeDialogRecoveryHooks(owner, lang)), m_owner(owner), m_lang(lang) {}

bool DialogQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  return m_hooks.lostReadiness(disk, lba, systemCode);
}

bool DialogQuestions::confirm(const texts::MessagePair& question, const std::string& detail) {
  widgets::MessageRequest request = messageRequest(question, m_lang, widgets::MessageIcon::Warning, true);
  if (!detail.empty()) request.text += "\n\n" + detail;
  QObject* context = m_owner ? static_cast<QObject*>(m_owner.data()) : static_cast<QObject*>(qApp);
  if (context == nullptr) return false;
  // A blocking queued call to the caller's own thread would deadlock, so here the message is shown
  // directly.
  if (QThread::currentThread() == context->thread()) return widgets::showMessage(request) == widgets::MessageAnswer::Yes;
  bool yes = false;
  QMetaObject::invokeMethod(
      context, [&] { yes = widgets::showMessage(request) == widgets::MessageAnswer::Yes; }, Qt::BlockingQueuedConnection);
  return yes;
}

}  // namespace vartena::photo::ui
