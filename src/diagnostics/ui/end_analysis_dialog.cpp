/*
 * Builds the window that closes a scan: the explanatory lines, the reports with their sizes, the
 * archive and the consultation form. The constructor does nearly all the work from the scan's
 * outcome. Afterwards there are two ways out: the button accepts the dialog and returns to the
 * caller, while the close box ends the process.
 */
#include "diagnostics/ui/end_analysis_dialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "diagnostics/report_names.h"
#include "diagnostics/scan_titles.h"
#include "diagnostics/ui/screen_fit.h"
#include "online/ui/consultation_form.h"
#include "state/termination.h"
#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics::ui {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// Message texts keep CR LF; the labels show line feeds.
QString lines(const char* utf8) {
  QString s = QString::fromUtf8(utf8);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// Gives an empty text when the file cannot be examined, so such a report is still listed by name,
// only without a size.
QString fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? QString::number(static_cast<qulonglong>(st.st_size)) : QString();
}

}  // namespace

// The outcome and folder are read only while the window is built and no reference to them is kept,
// so the sizes shown are those of that moment.
EndAnalysisDialog::EndAnalysisDialog(app::AppState& app, const operations::DiagnosticScanOutcome& outcome,
                                     const std::string& folder)
    : QDialog(nullptr) {
  const texts::UiLanguage lang = app.language;
  setModal(true);
  setWindowTitle(QString::fromStdString(completionTitle(lang, outcome.target)));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("endContent"));
  auto* layout = new QVBoxLayout(content);

  auto* group = new QGroupBox(text(texts::kEndGroup, lang), content);
  auto* groupLayout = new QVBoxLayout(group);
  QFont fixed(QStringLiteral("Courier New"));
  // Where Courier New is not installed, the hint steers Qt to another typewriter face.
  fixed.setStyleHint(QFont::TypeWriter);
  for (const texts::TextPair& line : texts::kEndLines) {
    auto* label = new QLabel(lines(line.in(lang)), group);
    label->setFont(fixed);
    // The first English line has no break of its own: it wraps at the window's width.
    label->setWordWrap(true);
    label->setMinimumWidth(700);
    groupLayout->addWidget(label);
  }
  // The files this analysis made, with their sizes.
  QString made = text(texts::kEndFolderLabel, lang) + QString::fromStdString(folder);
  for (Report r : outcome.scan.reports) {
    const std::string path = folder + "/" + std::string(reportName(r));
    // The name is handed over with its length, so the conversion does not depend on a terminating
    // zero.
    made += QStringLiteral("\n  ") + QString::fromUtf8(reportName(r).data(), static_cast<qsizetype>(reportName(r).size())) +
            QStringLiteral("  ") + fileSize(path);
  }
  // Both conditions count: packing must have been tried and must have succeeded. Otherwise the
  // label shows the no-archive text.
  const bool packed = outcome.packed && outcome.pack.status == PackStatus::Packed;
  made += QStringLiteral("\n") + text(texts::kEndArchiveLabel, lang) +
          (packed ? QString::fromStdString(outcome.pack.archivePath) + QStringLiteral("  ") +
                        fileSize(outcome.pack.archivePath)
                  : text(texts::kEndNoArchive, lang));
  m_reports = new QLabel(made, group);
  m_reports->setFont(fixed);
  m_reports->setTextInteractionFlags(Qt::TextSelectableByMouse);
  groupLayout->addWidget(m_reports);
  layout->addWidget(group);

  m_form = new online::ui::ConsultationForm(app, content);
  // The form gets a path in either case; without a packed archive it is the 7-Zip archive name
  // joined to the report folder.
  m_form->setArchive(QString::fromStdString(packed ? outcome.pack.archivePath
                                                   : folder + "/" + std::string(kSevenZipArchiveName)));
  layout->addWidget(m_form);

  m_close = new QPushButton(text(texts::kEndClose, lang), content);
  // Enter pressed in another field of the dialog must not trigger this button and close the
  // window.
  m_close->setAutoDefault(false);
  layout->addWidget(m_close, 0, Qt::AlignHCenter);
  fitToScreen(this, content);
  connect(m_close, &QPushButton::clicked, this, [this] { accept(); });
}

// QDialog's own handler would call reject(), which is empty here, so the close box has to act by
// itself.
void EndAnalysisDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  state::endProcess();
}

void EndAnalysisDialog::reject() {
  // Escape does not close the window; its close box ends the run.
}

}  // namespace vartena::diagnostics::ui
