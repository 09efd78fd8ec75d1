// EndAnaliz: the closing window of the diagnostics, without an owner. The completion title, the
// list of the report files and what each holds, the folder and the archive made, and the
// consultation form. "CLOSE A WINDOW" goes back to the main window; the close box ends the run.
#pragma once

#include <QDialog>

#include "operations/diagnostic_scan_job.h"
#include "app/app_state.h"

class QLabel;
class QPushButton;

namespace vartena::online::ui {
class ConsultationForm;
}

namespace vartena::diagnostics::ui {

class EndAnalysisDialog final : public QDialog {
 public:
  EndAnalysisDialog(app::AppState& app, const operations::DiagnosticScanOutcome& outcome, const std::string& folder);

  QPushButton* closeButton() const { return m_close; }
  online::ui::ConsultationForm* consultation() const { return m_form; }
  QLabel* reportsLabel() const { return m_reports; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QPushButton* m_close = nullptr;
  QLabel* m_reports = nullptr;
  online::ui::ConsultationForm* m_form = nullptr;
};

}  // namespace vartena::diagnostics::ui
