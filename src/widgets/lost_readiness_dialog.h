// The "lost readiness" dialog (DDP, DD1): a disk stopped answering and cannot be reopened. It
// shows where the read stood and waits for the user to reconnect the drive and press CONTINUE.
// Also the read-recovery hooks that show it on the GUI thread for a worker.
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

 protected:
  void reject() override;  // Escape and the close box continue as well: the loop asks again

 private:
  QLabel* m_cylinder = nullptr;
  QLabel* m_head = nullptr;
  QLabel* m_sector = nullptr;
  QLabel* m_lba = nullptr;
  QLabel* m_code = nullptr;
  QLabel* m_explanation = nullptr;
  QPushButton* m_continue = nullptr;
};

// Shows the dialog modally over owner and returns when the user pressed CONTINUE.
void showLostReadiness(QWidget* owner, disk::DiskNumber number, disk::Lba lba, int systemCode, texts::UiLanguage lang);

// Hooks whose lostReadiness shows the dialog on owner's (the GUI) thread: a worker calling it
// is blocked until CONTINUE, a call on the GUI thread itself shows the dialog directly. The
// answer is always "try again": the loop ends when the drive is back or the operation is stopped
// from its progress window. sleep keeps its default (a real pause).
disk::ReadRecoveryHooks makeDialogRecoveryHooks(QWidget* owner, texts::UiLanguage lang);

}  // namespace vartena::widgets
