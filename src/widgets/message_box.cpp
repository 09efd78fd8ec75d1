#include "widgets/message_box.h"

#include <QMessageBox>
#include <utility>

namespace vartena::widgets {
namespace {

MessageAnswer defaultPresenter(const MessageRequest& request) {
  QMessageBox::Icon icon = request.icon == MessageIcon::Error     ? QMessageBox::Critical
                           : request.icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
  // The system's texts keep their CR LF line ends; the box wants plain line feeds.
  QString text = QString::fromStdString(request.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon, QString::fromStdString(request.title), text,
                  request.yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  int answer = box.exec();
  if (!request.yesNo) return MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

MessagePresenter& presenter() {
  static MessagePresenter current;
  return current;
}

}  // namespace

MessageAnswer showMessage(const MessageRequest& request) {
  if (presenter()) return presenter()(request);
  return defaultPresenter(request);
}

MessageAnswer showMessage(const texts::MessagePair& pair, texts::UiLanguage lang, MessageIcon icon) {
  return showMessage(MessageRequest{icon, pair.title.in(lang), pair.text.in(lang), false});
}

MessageRequest messageRequestOf(const operations::JobMessage& message) {
  const MessageIcon icon = message.kind == operations::MessageKind::Error     ? MessageIcon::Error
                           : message.kind == operations::MessageKind::Warning ? MessageIcon::Warning
                                                                              : MessageIcon::Information;
  return MessageRequest{icon, message.title, message.text, false};
}

MessageAnswer showMessage(const operations::JobMessage& message) { return showMessage(messageRequestOf(message)); }

MessagePresenter setMessagePresenter(MessagePresenter replacement) {
  return std::exchange(presenter(), std::move(replacement));
}

}  // namespace vartena::widgets
