/*
 * Shows the consultation form and sends its request without freezing the window. send copies the
 * entries into a request and runs the job on a worker thread, while the modal SendingWindow keeps
 * the GUI thread's event loop running. The two threads share a cancel flag, set by the window, and
 * a done flag, set by the worker. Questions from the job travel back to the GUI thread through
 * FormQuestions. The outcome is read only after the worker has been joined.
 */
#include "online/ui/consultation_form.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "online/consultation_fields.h"
#include "state/operation.h"
#include "state/termination.h"
#include "texts/online_texts.h"
#include "widgets/message_box.h"

namespace vartena::online::ui {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// The job's confirmation, asked on the form's (the GUI) thread while the worker waits.
class FormQuestions final : public operations::JobQuestions {
 public:
  FormQuestions(QObject* context, texts::UiLanguage lang) : m_context(context), m_lang(lang) {}
  // A lost disk is not retried here, and the user is not asked.
  bool retryLostDisk(disk::DiskNumber, disk::Lba, int) override { return false; }
  bool confirm(const texts::MessagePair& question, const std::string& detail) override {
    bool yes = false;
    const widgets::MessageRequest request{widgets::MessageIcon::Warning, question.title.in(m_lang),
                                          std::string(question.text.in(m_lang)) + "\n\n" + detail, true};
    // The call returns only after the answer is given, so capturing locals by reference is sound.
    // From the worker it needs the GUI thread's event loop, which sending.exec() runs; on the GUI
    // thread itself a blocking queued call would deadlock, hence the direct one.
    QMetaObject::invokeMethod(
        m_context, [&] { yes = widgets::askDefaultNo(request) == widgets::MessageAnswer::Yes; },
        QThread::currentThread() == m_context->thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
    return yes;
  }

 private:
  QObject* m_context;
  texts::UiLanguage m_lang;
};

}  // namespace

SendingWindow::SendingWindow(QWidget* owner, const std::atomic<bool>& done, std::atomic<bool>& cancel,
                             texts::UiLanguage lang)
    : QDialog(owner), m_cancelFlag(cancel) {
  setWindowTitle(text(texts::kConsultButton, lang));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text(texts::kConsultSending, lang), this));
  m_cancel = new QPushButton(text(texts::kConsultCancel, lang), this);
  layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  auto* timer = new QTimer(this);
  timer->setInterval(50);
  // The worker cannot touch the dialog, so the GUI thread polls the flag every 50 ms. The flag is
  // captured by reference and must outlive the window.
  connect(timer, &QTimer::timeout, this, [this, &done] {
    if (done.load(std::memory_order_acquire)) accept();
  });
  timer->start();
}

// QDialog::reject is deliberately not called, so Escape and the close button also only ask for a
// cancel; the timer's accept() is what closes the window.
void SendingWindow::reject() {
  // The worker ends soon after; the window closes when it has.
  m_cancelFlag = true;
  m_cancel->setEnabled(false);
}

ConsultationForm::ConsultationForm(app::AppState& app, QWidget* parent) : QGroupBox(parent), m_app(app) {
  const texts::UiLanguage lang = app.language;
  setTitle(text(texts::kConsultGroup, lang));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("consultName"));
  m_email = new QLineEdit(this);
  m_email->setObjectName(QStringLiteral("consultEmail"));
  m_server = new QLineEdit(QString::fromStdString(app.consultationServer), this);
  m_server->setObjectName(QStringLiteral("consultServer"));
  fields->addRow(text(texts::kConsultName, lang), m_name);
  fields->addRow(text(texts::kConsultEmail, lang), m_email);
  fields->addRow(text(texts::kConsultServer, lang), m_server);
  layout->addLayout(fields);
  layout->addWidget(new QLabel(text(texts::kConsultProblem, lang), this));
  m_problem = new QPlainTextEdit(this);
  m_problem->setObjectName(QStringLiteral("consultProblem"));
  m_problem->setFixedHeight(90);
  layout->addWidget(m_problem);
  m_request = new QPushButton(text(texts::kConsultButton, lang), this);
  // Otherwise Enter in one of the line edits could press this button when the form sits in a
  // dialog.
  m_request->setAutoDefault(false);
  layout->addWidget(m_request, 0, Qt::AlignHCenter);
  connect(m_request, &QPushButton::clicked, this, [this] { send(); });
}

void ConsultationForm::send() {
  const texts::UiLanguage lang = m_app.language;
  // Values not overwritten below stay as the template has them.
  operations::ConsultationRequest request = m_template;
  // toStdString gives UTF-8, the encoding takeFields expects.
  request.typed = {m_name->text().toStdString(), m_email->text().toStdString(), m_problem->toPlainText().toStdString()};
  request.language = lang;
  request.server = m_server->text().toStdString();
  request.archivePath = m_archive.toStdString();
  request.laboratoryEmail = m_app.laboratoryEmail;

  // The worker uses these locals by reference, so they must live until join() returns.
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  FormQuestions questions(this, lang);
  state::OperationCounters counters;
  state::WorkerThread worker;
  worker.start(counters, [&] {
    m_outcome = operations::runConsultationJob(request, questions, cancel);
    // Stored last, with release order, so that whoever sees the flag set also sees the finished
    // outcome.
    done.store(true, std::memory_order_release);
  });
  SendingWindow sending(window(), done, cancel, lang);
  sending.exec();
  // Must come before m_outcome is read and before the locals go out of scope.
  worker.join();

  if (const std::optional<operations::JobMessage> m = operations::consultationMessage(m_outcome, request, lang)) {
    widgets::showMessage(*m);
  }
  // Only the refused field is emptied and given the focus; the other entries stay for the next
  // attempt.
  if (m_outcome.status == operations::ConsultationStatus::FieldRefused) {
    switch (m_outcome.field) {
      case FieldProblem::Name:
        m_name->clear();
        m_name->setFocus();
        break;
      case FieldProblem::Email:
        m_email->clear();
        m_email->setFocus();
        break;
      case FieldProblem::Help:
        m_problem->clear();
        m_problem->setFocus();
        break;
      case FieldProblem::None: break;
    }
    return;
  }
  if (operations::consultationEndsRun(m_outcome.status)) state::endProcess();
}

}  // namespace vartena::online::ui
