/*
 * Turns a job's questions into modal dialogs and their answers into a bool, true meaning go on.
 */
#include "viewer/ui/dialog_questions.h"

#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"

namespace vartena::viewer::ui {

// The owner is held in a QPointer, so the dialog gets a null parent once that window is destroyed.
bool DialogQuestions::retryLostDisk(disk::DiskNumber disk, disk::Lba lba, int systemCode) {
  return widgets::askLostReadiness(m_owner.data(), disk, lba, systemCode, m_lang);
}

bool DialogQuestions::confirm(const texts::MessagePair& question, const std::string& detail) {
  widgets::MessageRequest request;
  request.icon = widgets::MessageIcon::Warning;
  request.title = question.title.in(m_lang);
  request.text = question.text.in(m_lang);
  // An empty detail adds no blank lines to the question.
  if (!detail.empty()) request.text += "\n\n" + detail;
  request.yesNo = true;
  return widgets::showMessage(request) == widgets::MessageAnswer::Yes;
}

}  // namespace vartena::viewer::ui
