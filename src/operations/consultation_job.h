// The consultation request as one job: the three fields checked, the server (a setting) and the
// archive checked, the multipart body built, the user asked to confirm what is sent (files and
// byte counts), then the request sent with libcurl, or with saveTo the body written to a file
// instead. Both front ends fill the request and show the outcome's message.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "online/consultation_fields.h"
#include "online/http_sender.h"
#include "operations/job_message.h"
#include "operations/job_questions.h"

namespace vartena::operations {

struct ConsultationRequest {
  online::TypedFields typed;  // UTF-8, as typed
  texts::UiLanguage language = texts::UiLanguage::English;
  std::string server;           // the laboratory server; nothing is sent without one
  std::string archivePath;      // the archive the diagnostics made
  std::string laboratoryEmail;  // named in the failure messages; may be empty
  std::string saveTo;           // when set: the body goes to this file, nothing is sent
  online::SendSettings send;
};

enum class ConsultationStatus {
  Answered,
  Saved,
  FieldRefused,       // a field failed its check: it is emptied and the form stays
  NoServer,
  BadServer,
  ArchiveMissing,
  ArchiveTooLarge,
  ArchiveUnreadable,
  NotConfirmed,
  Cancelled,
  SendFailed,         // no answer, an error status, a redirect, a time-out
  SaveFailed,
};

struct ConsultationOutcome {
  ConsultationStatus status = ConsultationStatus::Answered;
  online::FieldProblem field = online::FieldProblem::None;
  online::SendOutcome send;
  std::uint64_t bodyBytes = 0;
  std::uint64_t archiveBytes = 0;
  std::string detail;
};

// Runs on a worker thread (the GUI) or the main thread (the CLI). questions.confirm is asked once,
// before anything is sent; cancel ends a transfer under way.
ConsultationOutcome runConsultationJob(const ConsultationRequest& request, JobQuestions& questions,
                                       const std::atomic<bool>& cancel,
                                       const std::function<std::uint64_t()>& random = {});

// Whether the run ends after the outcome's message: everything after the field checks that is
// not a choice of the user (no server yet, not confirmed, cancelled) ends it.
bool consultationEndsRun(ConsultationStatus status);

// The message of the outcome (the server's answer, as plain text, for Answered); nullopt for the
// outcomes that need none (Saved, NotConfirmed, Cancelled).
std::optional<JobMessage> consultationMessage(const ConsultationOutcome& outcome, const ConsultationRequest& request,
                                              texts::UiLanguage lang);

// The answer's bytes as text: UTF-8 when they are, otherwise cp1251.
std::string answerText(const std::string& bytes);

}  // namespace vartena::operations
