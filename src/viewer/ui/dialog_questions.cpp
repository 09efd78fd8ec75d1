#include "viewer/ui/dialog_questions.h"

#include "disk/ui/lost_readiness_dialog.h"
#include "shell/message_box.h"

namespace vartena::viewer::ui {

bool DialogQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  disk::ui::showLostReadiness(m_owner.data(), disk, lba, systemCode, m_lang);
  return true;
}

bool DialogQuestions::confirm(const texts::MessagePair& question, const std::string& detail) {
  shell::MessageRequest request;
  request.icon = shell::MessageIcon::Warning;
  request.title = question.title.in(m_lang);
  request.text = question.text.in(m_lang);
  if (!detail.empty()) request.text += "\n\n" + detail;
  request.yesNo = true;
  return shell::showMessage(request) == shell::MessageAnswer::Yes;
}

}  // namespace vartena::viewer::ui
