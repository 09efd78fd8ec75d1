// The "lost readiness" dialog (DDP, DD1): a disk stopped answering and cannot be reopened. It
// shows where the read stood and waits for the user to reconnect the drive and press CONTINUE,
// or to give up: its stop button and its close box end the operation as the stop of the
// operation's progress window does. Esc does neither. Also the read-recovery hooks that show it
// on the GUI thread for a worker.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "disk/disk_types.h"
#include "disk/read_recovery.h"
#include "texts/language.h"

class QLabel;
class QPushButton;

namespace vartena::widgets {

// The texts of the dialog for a disk (its number as users see it is number + 1).
QString lostReadinessTitle(disk::DiskNumber number, texts::UiLanguage lang);
QString lostReadinessExplanation(disk::DiskNumber number, texts::UiLanguage lang);

enum class LostReadinessAnswer { Continue, Stop };

class LostReadinessDialog final : public QDialog {
 public:
  LostReadinessDialog(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode, texts::UiLanguage lang);

  // The shown values (for tests): cylinder, head, sector, LBA and the system error code.
  QString cylinderText() const;
  QString headText() const;
  QString sectorText() const;
  QString lbaText() const;
  QString errorCodeText() const;
  QString explanationText() const;
  QPushButton* continueButton() const { return m_continue; }
  QPushButton* stopButton() const { return m_stop; }
  LostReadinessAnswer answer() const { return m_answer; }

 protected:
  void closeEvent(QCloseEvent* event) override;  // the close box stops
  void reject() override;                        // Esc does nothing

 private:
  void answerWith(LostReadinessAnswer answer);

 private:
  QLabel* m_cylinder = nullptr;
  QLabel* m_head = nullptr;
  QLabel* m_sector = nullptr;
  QLabel* m_lba = nullptr;
  QLabel* m_code = nullptr;
  QLabel* m_explanation = nullptr;
  QPushButton* m_continue = nullptr;
  QPushButton* m_stop = nullptr;
  LostReadinessAnswer m_answer = LostReadinessAnswer::Continue;
};

// Shows the dialog modally over owner and returns the user's answer.
LostReadinessAnswer showLostReadiness(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode,
                                      texts::UiLanguage lang);

// Shows the dialog on the calling (GUI) thread and acts on the answer: true to try again. A stop
// gives the disk up (the reader returns, the operation ends as it does on a lost disk); when the
// open progress window's stop ends the process (it has no stop of its own), that stop follows
// from the event loop once the dialog's own loop is over.
bool askLostReadiness(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode, texts::UiLanguage lang);

// Hooks whose lostReadiness asks as askLostReadiness does, on owner's (the GUI) thread: a worker
// calling it is blocked until the user answers. sleep keeps its default (a real pause).
disk::ReadRecoveryHooks makeDialogRecoveryHooks(QWidget* owner, texts::UiLanguage lang);

}  // namespace vartena::widgets
