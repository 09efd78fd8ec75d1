/*
 * Carries a service job's questions to the user and brings back a yes or no. The GuiQuestions
 * methods pack the question into a lambda and pass it to onGuiThread, which runs it directly or
 * blocks the calling worker until the GUI thread has answered. For that the GUI thread must keep
 * processing events while a worker asks.
 */
#include "service/ui/gui_questions.h"

#include <QApplication>
#include <QThread>
#include <functional>

#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"

namespace vartena::service::ui {
namespace {

widgets::MessageIcon iconOf(operations::MessageKind kind) {
  switch (kind) {
    case operations::MessageKind::Error: return widgets::MessageIcon::Error;
    case operations::MessageKind::Warning: return widgets::MessageIcon::Warning;
    case operations::MessageKind::Information: break;
  }
  return widgets::MessageIcon::Information;
}

// Runs show on the GUI thread and returns its answer; a worker thread waits for it.
bool onGuiThread(QObject* context, const std::function<bool()>& show) {
  // Without a live owner the application object stands in, as it lives on the GUI thread; with
  // neither, the answer is no.
  if (context == nullptr) context = qApp;
  if (context == nullptr) return false;
  // A blocking queued call to the caller's own thread would deadlock, so the GUI thread calls show
  // directly.
  if (QThread::currentThread() == context->thread()) return show();
  bool answer = false;
  // Capturing answer and show by reference is sound because this call returns only after the
  // lambda has run.
  QMetaObject::invokeMethod(context, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

// This does not go through onGuiThread, so call it on the GUI thread.
void showJobMessage(const operations::JobMessage& message) {
  widgets::showMessage(widgets::MessageRequest{iconOf(message.kind), message.title, message.text});
}

bool GuiQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  // The lambda copies the QPointer and reads it again on the GUI thread, so an owner destroyed in
  // the meantime arrives as null.
  QPointer<QWidget> owner = m_owner;
  const texts::UiLanguage lang = m_language;
  // CONTINUE tries again; the dialog's stop gives the disk up and stops the operation as its
  // progress window would.
  return onGuiThread(owner.data(), [=] { return widgets::askLostReadiness(owner.data(), disk, lba, systemCode, lang); });
}

bool GuiQuestions::confirm(const texts::MessagePair& question, const std::string& detail) {
  widgets::MessageRequest request;
  request.icon = widgets::MessageIcon::Warning;
  request.title = question.title.in(m_language);
  request.text = question.text.in(m_language) + detail;
  request.yesNo = true;
  return onGuiThread(m_owner.data(), [request] { return widgets::showMessage(request) == widgets::MessageAnswer::Yes; });
}

bool GuiQuestions::ask(const operations::JobQuestion& question) {
  widgets::MessageRequest request;
  request.icon = iconOf(question.message.kind);
  request.title = question.message.title;
  request.text = question.message.text;
  // The two flags are opposites, so the box gets one set of buttons, never both.
  request.yesNo = !question.okCancel;
  request.okCancel = question.okCancel;
  request.defaultNo = question.defaultNo;
  return onGuiThread(m_owner.data(), [request] { return widgets::showMessage(request) == widgets::MessageAnswer::Yes; });
}

}  // namespace vartena::service::ui
