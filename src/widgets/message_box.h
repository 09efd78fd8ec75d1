// Messages of the system: a box without an owner window, a fixed icon per message, the text
// pair of the current language at the moment of showing. Tests replace the presenter.
#pragma once

#include <functional>
#include <string>

#include "operations/job_message.h"
#include "texts/language.h"
#include "texts/text_pairs.h"

namespace vartena::widgets {

enum class MessageIcon { Error, Warning, Information };

enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
  MessageIcon icon = MessageIcon::Information;
  std::string title;  // UTF-8
  std::string text;
  bool yesNo = false;     // a question with Yes and No instead of OK
  bool okCancel = false;  // a question with OK and Cancel (OK answers Yes, Cancel No)
  bool defaultNo = false; // No (Cancel) is the default button of the question
};

using MessagePresenter = std::function<MessageAnswer(const MessageRequest& request)>;

// Shows the message with the installed presenter (by default a QMessageBox without a parent).
MessageAnswer showMessage(const MessageRequest& request);
MessageAnswer showMessage(const texts::MessagePair& pair, texts::UiLanguage lang, MessageIcon icon);
// A job's message as a box: its kind gives the icon.
MessageRequest messageRequestOf(const operations::JobMessage& message);
MessageAnswer showMessage(const operations::JobMessage& message);
// A Yes/No question whose default button (Enter) is No: for a Yes that cannot be undone.
MessageAnswer askDefaultNo(const MessageRequest& question);

// Installs a presenter and returns the previous one; an empty function restores the default.
MessagePresenter setMessagePresenter(MessagePresenter presenter);

}  // namespace vartena::widgets
