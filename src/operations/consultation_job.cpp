/*
 * Turns a typed consultation request into a multipart body, then either sends it to the server or
 * writes it to a local file, and words the result for the user. The job runs its checks in a fixed
 * order, fields, server address, archive, and the first failure returns at once with its status in
 * the outcome. Saving branches off after the body is built, so it needs neither a server nor a
 * confirmation; sending passes through the question first. The remaining functions work on the
 * finished outcome alone or together with its request, and change neither.
 */
#include "operations/consultation_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "online/archive_file.h"
#include "online/multipart_body.h"
#include "online/server_address.h"
#include "texts/cp1251.h"
#include "texts/online_texts.h"
#include "texts/utf8_check.h"

namespace vartena::operations {
namespace {

using Status = ConsultationStatus;

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again: "a" to "aa" in "a" gives "aa" and ends. The searched text must not be
  // empty, since it would match at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool writeNewBody(const std::string& path, const std::string& body, std::string& detail) {
  // An existing regular file is emptied and rewritten. A symbolic link as the last path component
  // makes the open fail, and O_NONBLOCK makes a FIFO without a reader fail instead of hanging the
  // job.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    detail = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The open can also succeed on a device, so the type is checked on the open descriptor before
  // the first byte is written.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::size_t done = 0;
  while (ok && done < body.size()) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    // A signal before any byte was written only repeats the call. A short write continues where it
    // ended: 4 of 10 bytes taken leaves 6 from offset 4. Zero counts as failure, so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // close stands first in the condition so that the descriptor is released after a failure too,
  // and an error reported only at closing still counts.
  ok = ::close(fd) == 0 && ok;
  if (!ok) detail = path + ": not written whole";
  return ok;
}

}  // namespace

ConsultationOutcome runConsultationJob(const ConsultationRequest& request, JobQuestions& questions,
                                       const std::atomic<bool>& cancel, const std::function<std::uint64_t()>& random) {
  ConsultationOutcome outcome;
  const online::TakenFields taken = online::takeFields(request.typed, request.language);
  // A field that could not be converted is reported ahead of the content checks, which see the
  // converted fields, the same ones the body is built from.
  outcome.field = taken.unconvertible != online::FieldProblem::None ? taken.unconvertible
                                                                     : online::checkFields(taken.fields);
  if (outcome.field != online::FieldProblem::None) {
    outcome.status = Status::FieldRefused;
    return outcome;
  }
  // Stays empty when the body is to be saved; the code that dereferences it comes after the saving
  // branch has returned.
  std::optional<online::ServerAddress> server;
  if (request.saveTo.empty()) {
    if (request.server.find_first_not_of(" \t") == std::string::npos) {
      outcome.status = Status::NoServer;
      return outcome;
    }
    server = online::parseServerAddress(request.server);
    if (!server) {
      outcome.status = Status::BadServer;
      outcome.detail = request.server;
      return outcome;
    }
  }
  online::ArchiveFile archive = online::readArchive(request.archivePath);
  // Recorded before the status is looked at, so the refusals below carry the size as well.
  outcome.archiveBytes = archive.size;
  switch (archive.status) {
    case online::ArchiveStatus::Read: break;
    case online::ArchiveStatus::Missing: outcome.status = Status::ArchiveMissing; return outcome;
    case online::ArchiveStatus::TooLarge: outcome.status = Status::ArchiveTooLarge; return outcome;
    case online::ArchiveStatus::Unreadable:
      outcome.status = Status::ArchiveUnreadable;
      outcome.detail = archive.detail;
      return outcome;
  }
  // The same boundary must go into the body and the request headers, or the receiver could not
  // split the parts. An empty random function falls back to the system source.
  const std::string boundary =
      online::chooseBoundary(taken.fields, archive.bytes, random ? random : std::function<std::uint64_t()>(&online::systemRandom));
  const std::string body = online::buildMultipartBody(taken.fields, archive.bytes, boundary);
  outcome.bodyBytes = body.size();
  // From here on the archive's content is needed only inside the body; its size for the question
  // was kept in the outcome.
  archive.bytes.clear();

  if (!request.saveTo.empty()) {
    outcome.status = writeNewBody(request.saveTo, body, outcome.detail) ? Status::Saved : Status::SaveFailed;
    return outcome;
  }
  const texts::TextPair& bytesWord = texts::kBytesWord;
  const char* bytes = bytesWord.in(request.language);
  // The field counts are bytes after conversion, not typed characters, and the last line is the
  // whole body with its multipart framing, so it exceeds the sum of the lines above.
  const std::string listing = server->url + "\n" + baseName(request.archivePath) + ": " +
                              std::to_string(outcome.archiveBytes) + bytes + "\n" + "name: " +
                              std::to_string(taken.fields.name.size()) + bytes + "\n" + "email: " +
                              std::to_string(taken.fields.email.size()) + bytes + "\n" + "help: " +
                              std::to_string(taken.fields.help.size()) + bytes + "\n" + "= " +
                              std::to_string(outcome.bodyBytes) + bytes;
  if (!questions.confirm(texts::kSendQuestion, listing)) {
    outcome.status = Status::NotConfirmed;
    return outcome;
  }
  outcome.send = online::sendRequest(*server, online::requestHeaders(server->host, body.size(), boundary), body,
                                     request.send, cancel);
  switch (outcome.send.status) {
    case online::SendStatus::Answered: outcome.status = Status::Answered; break;
    case online::SendStatus::Cancelled: outcome.status = Status::Cancelled; break;
    // Every other send status becomes one failure, told apart only by the detail text.
    default:
      outcome.status = Status::SendFailed;
      outcome.detail = outcome.send.detail;
      break;
  }
  return outcome;
}

// Saved, SaveFailed and BadServer also return false here, and a status added later does so until
// it is listed.
bool consultationEndsRun(ConsultationStatus status) {
  switch (status) {
    case Status::Answered:
    case Status::ArchiveMissing:
    case Status::ArchiveTooLarge:
    case Status::ArchiveUnreadable:
    case Status::SendFailed: return true;
    default: return false;
  }
}

// One invalid sequence makes the whole answer cp1251: the bytes C4 E0 are not UTF-8, as E0 cannot
// continue C4, and become "Да". Plain ASCII reads the same either way.
std::string answerText(const std::string& bytes) {
  return texts::isValidUtf8(bytes) ? bytes : texts::cp1251ToUtf8(bytes);
}

std::optional<JobMessage> consultationMessage(const ConsultationOutcome& outcome, const ConsultationRequest& request,
                                              texts::UiLanguage lang) {
  // Appended directly to the message texts, hence the space after the address, which separates it
  // from a text that follows.
  const std::string address =
      request.laboratoryEmail.empty() ? std::string(texts::kNoLaboratoryAddress.in(lang)) : request.laboratoryEmail + " ";
  const std::string archive = baseName(request.archivePath);
  auto pair = [&](MessageKind kind, const texts::MessagePair& m, std::string text) {
    return JobMessage{kind, m.title.in(lang), std::move(text)};
  };
  switch (outcome.status) {
    case Status::FieldRefused:
      return JobMessage{MessageKind::Warning, online::fieldProblemTitle(lang), online::fieldProblemText(outcome.field, lang)};
    case Status::NoServer: return pair(MessageKind::Warning, texts::kNoServerMessage, texts::kNoServerMessage.text.in(lang));
    case Status::BadServer:
      return pair(MessageKind::Warning, texts::kBadServerMessage,
                  std::string(texts::kBadServerMessage.text.in(lang)) + "\n\n" + outcome.detail);
    case Status::ArchiveMissing:
    case Status::ArchiveUnreadable: {
      // The file name written in the message text is exchanged for the name of the archive in the
      // request. Only the unreadable case sets a detail, so a missing archive adds no second
      // paragraph.
      std::string text = replaced(texts::kArchiveMissingMessage.text.in(lang), "VartenaDiskAnalyzer.rar", archive) + address;
      if (!outcome.detail.empty()) text += "\n\n" + outcome.detail;
      return pair(MessageKind::Error, texts::kArchiveMissingMessage, text);
    }
    case Status::ArchiveTooLarge:
      return pair(MessageKind::Error, texts::kArchiveTooLargeMessage,
                  replaced(texts::kArchiveTooLargeMessage.text.in(lang), "VartenaDiskAnalyzer.rar", archive) + address +
                      texts::kArchiveTooLargeEnd.in(lang));
    case Status::SendFailed:
    case Status::SaveFailed:
      return pair(MessageKind::Warning, texts::kInternetProblemMessage,
                  std::string(texts::kInternetProblemMessage.text.in(lang)) + address + "\n\n" + outcome.detail);
    case Status::Answered:
      return JobMessage{MessageKind::Information, texts::kAnswerTitle.in(lang), answerText(outcome.send.answer)};
    case Status::Saved:
    case Status::NotConfirmed:
    case Status::Cancelled: break;
  }
  return std::nullopt;
}

}  // namespace vartena::operations
