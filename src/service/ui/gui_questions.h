// The GUI's answers to the questions of a service job: message boxes and the "lost readiness"
// dialog, always shown on the GUI thread (a worker waits for the answer).
#pragma once

#include <QPointer>
#include <QWidget>

#include "operations/job_questions.h"
#include "texts/language.h"

namespace vartena::service::ui {

// Shows a job's message in a message box without an owner, with the icon of its kind.
void showJobMessage(const operations::JobMessage& message);

class GuiQuestions final : public operations::JobQuestions {
 public:
  GuiQuestions(QWidget* owner, texts::UiLanguage lang) : m_owner(owner), m_language(lang) {}
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair& question, const std::string& detail) override;
  bool ask(const operations::JobQuestion& question) override;

 private:
  QPointer<QWidget> m_owner;
  texts::UiLanguage m_language;
};

}  // namespace vartena::service::ui
