// What a job's outcome says to the user: one status -> message table per job, in both languages,
// used by the GUI (a message box) and the CLI (one line on stderr) alike.
#pragma once

#include <span>
#include <string>

#include "texts/language.h"

namespace vartena::operations {

enum class MessageKind { Information, Warning, Error };

// A message in one language, ready to show.
struct JobMessage {
  MessageKind kind = MessageKind::Information;
  std::string title;  // UTF-8
  std::string text;
};

// One row of a job's table. A status without a row has no message of its own (its detail text,
// the system's error, is shown alone).
template <typename Status>
struct StatusText {
  Status status;
  MessageKind kind;
  texts::MessagePair message;
};

// The message of `status` in `lang`; detail (an error text), when not empty, goes on a line of its
// own below the table's text, or is the whole text where the table has no row for the status.
template <typename Status>
JobMessage messageFor(std::span<const StatusText<Status>> table, Status status, texts::UiLanguage lang,
                      const std::string& detail = {}) {
  for (const StatusText<Status>& row : table) {
    if (row.status != status) continue;
    JobMessage m{row.kind, row.message.title.in(lang), row.message.text.in(lang)};
    if (!detail.empty()) m.text += "\n\n" + detail;
    return m;
  }
  return JobMessage{MessageKind::Error, "Vartena", detail};
}

// The message as one line (the CLI's form): the title, ": ", the text with its line breaks and
// runs of spaces folded into single spaces.
std::string oneLine(const JobMessage& message);

}  // namespace vartena::operations
