// The questions of a job answered on the GUI thread: a lost disk shows the "lost
// readiness" dialog and is tried again after CONTINUE; a yes/no question is a message box.
#pragma once

#include <QPointer>
#include <QWidget>

#include "operations/job_questions.h"

namespace vartena::widgets {

class DialogQuestions final : public operations::JobQuestions {
 public:
  DialogQuestions(QWidget* owner, texts::UiLanguage lang);
  bool retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) override;
  bool confirm(const texts::MessagePair& question, const std::string& detail) override;

 private:
  disk::ReadRecoveryHooks m_hooks;
  QPointer<QWidget> m_owner;
  texts::UiLanguage m_lang;
};

}  // namespace vartena::widgets
