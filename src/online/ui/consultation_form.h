// The consultation group of the diagnostics' closing window: name, e-mail, the description of the
// problem, the laboratory server (a setting, empty until the user or --server gives one) and the
// request button. The button runs the consultation job on a worker thread behind a small window
// with a Cancel button; the job asks, through the main thread, to confirm what is sent. A field
// that fails its check is emptied and gets the focus; the outcomes that end the run end it.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QString>
#include <atomic>
#include <functional>

#include "operations/consultation_job.h"
#include "app/app_state.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vartena::online::ui {

// The window shown while the request is under way; it closes itself when the worker is done.
class SendingWindow final : public QDialog {
 public:
  SendingWindow(QWidget* owner, const std::atomic<bool>& done, std::atomic<bool>& cancel, texts::UiLanguage lang);
  QPushButton* cancelButton() const { return m_cancel; }

 protected:
  void reject() override;  // Escape and the close box cancel, as the button does

 private:
  std::atomic<bool>& m_cancelFlag;
  QPushButton* m_cancel = nullptr;
};

class ConsultationForm final : public QGroupBox {
 public:
  ConsultationForm(app::AppState& app, QWidget* parent = nullptr);

  // The archive the diagnostics made (sent as the "filez" part).
  void setArchive(const QString& path) { m_archive = path; }

  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* emailEdit() const { return m_email; }
  QPlainTextEdit* problemEdit() const { return m_problem; }
  QLineEdit* serverEdit() const { return m_server; }
  QPushButton* requestButton() const { return m_request; }
  // The outcome of the last request (for tests).
  const operations::ConsultationOutcome& lastOutcome() const { return m_outcome; }

  // The send settings (tests shorten the time-outs).
  operations::ConsultationRequest& requestTemplate() { return m_template; }

 private:
  void send();

  app::AppState& m_app;
  QString m_archive;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_email = nullptr;
  QPlainTextEdit* m_problem = nullptr;
  QLineEdit* m_server = nullptr;
  QPushButton* m_request = nullptr;
  operations::ConsultationRequest m_template;
  operations::ConsultationOutcome m_outcome;
};

}  // namespace vartena::online::ui
