// The viewer's answers to a job's questions on the GUI thread: a lost disk shows the "lost
// readiness" dialog; CONTINUE tries again, its stop gives the read up.
#pragma once

#include <QPointer>
#include <QWidget>

#include "operations/job_questions.h"
#include "texts/language.h"

namespace vartena::viewer::ui {

class DialogQuestions final : public operations::JobQuestions {
 public:
  // lang is the run's language, read at the moment of asking.
  DialogQuestions(QWidget* owner, const texts::UiLanguage& lang) : m_owner(owner), m_lang(lang) {}
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair& question, const std::string& detail) override;

 private:
  QPointer<QWidget> m_owner;
  const texts::UiLanguage& m_lang;
};

}  // namespace vartena::viewer::ui
