/*
 * Shows a message box and turns the button pressed into an answer. The public functions each end
 * in a MessageRequest, which goes to the installed presenter if there is one and otherwise to the
 * QMessageBox built here. That presenter is one process-wide object, so a replacement stays in
 * force for later messages until another call changes it. Both presenters run synchronously: the
 * answer is the return value.
 */
#include "widgets/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <utility>

namespace vartena::widgets {
namespace {

// A window manager draws the title in the frame and cuts it to the box's width; a box at least as
// wide as its title (and the frame's buttons) shows it whole.
void keepTitleWhole(QMessageBox& box, const QString& title) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  // The width is asked for through the layout because QMessageBox computes its own size from it
  // and would override a plain resize. A title 240 pixels wide gives a spacer of 240 + 160 = 400.
  const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 160;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                grid->columnCount());
}

MessageAnswer defaultPresenter(const MessageRequest& request, bool defaultNo) {
  QMessageBox::Icon icon = request.icon == MessageIcon::Error     ? QMessageBox::Critical
                           : request.icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
  // The system's texts keep their CR LF line ends; the box wants plain line feeds.
  QString text = QString::fromStdString(request.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // okCancel wins when both flags are set. The default button and the answer below follow the same
  // precedence, so change all three together.
  const QMessageBox::StandardButtons buttons = request.okCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                               : request.yesNo  ? QMessageBox::Yes | QMessageBox::No
                                                                : QMessageBox::Ok;
  QMessageBox box(icon, QString::fromStdString(request.title), text, buttons);
  const bool noByDefault = defaultNo || request.defaultNo;
  if (request.okCancel) box.setDefaultButton(noByDefault ? QMessageBox::Cancel : QMessageBox::Ok);
  if (request.yesNo && !request.okCancel) box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::Yes);
  keepTitleWhole(box, box.windowTitle());
  int answer = box.exec();
  // Closing the box without a choice counts as No, since the result is compared with the
  // affirmative button alone.
  if (request.okCancel) return answer == QMessageBox::Ok ? MessageAnswer::Yes : MessageAnswer::No;
  if (!request.yesNo) return MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

MessagePresenter& presenter() {
  // Starts empty, and an empty function is what selects defaultPresenter.
  static MessagePresenter current;
  return current;
}

}  // namespace

MessageAnswer showMessage(const MessageRequest& request) {
  if (presenter()) return presenter()(request);
  return defaultPresenter(request, false);
}

MessageAnswer askDefaultNo(const MessageRequest& question) {
  MessageRequest request = question;
  request.yesNo = true;
  // Set in the request and not just passed as the argument below, because an installed presenter
  // sees the request alone.
  request.defaultNo = true;
  if (presenter()) return presenter()(request);
  return defaultPresenter(request, true);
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
  // The old presenter is handed back so that a caller can restore it later by installing it again.
  return std::exchange(presenter(), std::move(replacement));
}

}  // namespace vartena::widgets
