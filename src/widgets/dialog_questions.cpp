/*
 * Puts a job's questions to the user and returns the answer to the calling thread, which waits
 * meanwhile. Lost disks go through the recovery hooks built in the constructor, yes/no questions
 * through a message box.
 */
#include "widgets/dialog_questions.h"

#include <QApplication>
#include <QThread>

#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"

namespace vartena::widgets {

DialogQuestions::DialogQuestions(QWidget* owner, texts::UiLanguage lang)
    : m_hooks(makeDialogRecoveryHooks(owner, lang)), m_owner(owner), m_lang(lang) {}

bool DialogQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  return m_hooks.lostReadiness(disk, lba, systemCode);
}

bool DialogQuestions::confirm(const texts::MessagePair& question, const std::string& detail) {
  MessageRequest request{MessageIcon::Warning, question.title.in(m_lang), question.text.in(m_lang), true};
  if (!detail.empty()) request.text += "\n\n" + detail;
  QObject* context = m_owner ? static_cast<QObject*>(m_owner.data()) : static_cast<QObject*>(qApp);
  if (context == nullptr) return false;
  // A blocking queued call to the thread it is made from would deadlock, so the GUI thread asks
  // directly.
  if (QThread::currentThread() == context->thread()) return showMessage(request) == MessageAnswer::Yes;
  bool yes = false;
  QMetaObject::invokeMethod(
      context, [&] { yes = showMessage(request) == MessageAnswer::Yes; }, Qt::BlockingQueuedConnection);
  // Still false, a no, if the call could not be delivered.
  return yes;
}

}  // namespace vartena::widgets
