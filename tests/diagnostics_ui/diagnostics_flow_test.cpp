// Commands 2200 and 39 through the main window: VDN, SCAN and the worker, the stop button that
// still packs and opens EndAnaliz, the close box that joins the worker and ends without an
// archive, a logical drive's titles and headers, the missing archiver, and a consultation sent
// from EndAnaliz to a server thread.
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <thread>

#include "diagnostics/report_names.h"
#include "diagnostics/ui/diagnostic_command.h"
#include "diagnostics/ui/end_analysis_dialog.h"
#include "diagnostics/ui/scan_window.h"
#include "diagnostics/ui/vdn_dialog.h"
#include "online/capture_server.h"
#include "online/ui/consultation_form.h"
#include "texts/cp1251.h"
#include "ui_fixture.h"

namespace vartena::diagnostics_ui_test {
namespace {

namespace fs = std::filesystem;
using diagnostics::ui::DiagnosticCommand;
using diagnostics::ui::EndAnalysisDialog;
using diagnostics::ui::VdnDialog;

class Flow : public DiagnosticsUiFixture {
 protected:
  // Has to finish before start(): the archiver script and the report paths used here all lie in
  // the temporary folder that the base SetUp creates.
  void SetUp() override {
    DiagnosticsUiFixture::SetUp();
    // A stand-in archiver: it packs by listing the files it was given.
    const std::string bin = folder->filePath(QStringLiteral("bin")).toStdString();
    fs::create_directory(bin);
    // The script drops its arguments up to and including "--", takes the next one as the archive's
    // path and writes the remaining ones into that file as text. The "archive" is therefore a
    // readable list of file names, which the consultation test later looks for in the request. The
    // temporary stream closes at the end of this statement, so the script is complete before
    // anything can run it.
    std::ofstream(bin + "/7z") << "#!/bin/sh\nwhile [ \"$1\" != \"--\" ]; do shift; done\nshift\na=$1\nshift\n"
                                  "echo \"$@\" > \"$a\"\n";
    // A file made by ofstream has no execute permission, and without it the script could not be
    // started as a program.
    fs::permissions(bin + "/7z", fs::perms::owner_all);
    archiverPath = bin;
  }
  // Call it after start(), because the command is looked up as a child of the main window. It
  // hands over archiverPath as it is at that moment, so a test that wants another path sets it
  // first.
  DiagnosticCommand* command() {
    auto* c = window->findChild<DiagnosticCommand*>(QStringLiteral("vartenaDiagnosticCommand"));
    c->setSysRoot(folder->filePath(QStringLiteral("nosys")).toStdString());
    c->setArchiverPath(archiverPath);
    return c;
  }
  // Replaces both dialogs' runners, so that the flow needs no user: VDN is filled in and accepted
  // at once, and EndAnaliz only leaves its texts in the fixture. A non-empty endTitle is the sign
  // the tests wait for that the run has reached EndAnaliz.
  void chooseOnOpen(DiagnosticCommand* c, const QString& drive) {
    c->setVdnRunner([this, drive](VdnDialog& d) {
      vdnShown = true;
      d.driveEdit()->setText(drive);
      d.fatBox()->setChecked(true);
      d.analyzeButton()->click();
    });
    c->setEndRunner([this](EndAnalysisDialog& d) {
      endTitle = d.windowTitle().toStdString();
      endReports = d.reportsLabel()->text().toStdString();
      // Runs on the main thread inside the event loop, so a waitFor on endTitle returns only after
      // this hook has finished, although the title was set before it.
      if (onEnd) onEnd(d);
    });
  }
  std::string archiverPath;
  bool vdnShown = false;
  std::string endTitle;
  std::string endReports;
  std::function<void(EndAnalysisDialog&)> onEnd;
};

TEST_F(Flow, TheStopButtonStillPacksAndEndAnalizFollows) {
  start();
  DiagnosticCommand* c = command();
  chooseOnOpen(c, QStringLiteral("1"));
  // Past the NTFS volume's MFT, before its backup boot sector: no catalogue reads there.
  hold->holdFrom(10000);
  ASSERT_TRUE(window->dispatchCommand(2200));
  // dispatchCommand has returned while the scan still runs. Waiting here until the worker stands
  // at the hold makes the moment of the stop the same in each run.
  ASSERT_TRUE(hold->waitUntilHeld(20000));
  ASSERT_NE(c->scanWindow(), nullptr);
  EXPECT_EQ(c->scanWindow()->windowTitle().toStdString(), "Vartena Data Recovery analysis  physical disk          ");
  EXPECT_EQ(c->scanWindow()->periodMs(), 1000);
  // The worker is still blocked in a read at this point, so the stop is only a request; it can
  // take effect once release() lets that read go on.
  c->scanWindow()->stopButton()->click();
  EXPECT_EQ(messages.back().title, "Command to stop the work.");
  hold->release();
  ASSERT_TRUE(waitFor([&] { return !endTitle.empty(); }));
  EXPECT_EQ(c->outcome().status, operations::DiagnosticScanStatus::Stopped);
  EXPECT_EQ(endTitle, "Disk analysis ..1 completed");
  EXPECT_TRUE(fs::exists(report(diagnostics::kSevenZipArchiveName)));
  EXPECT_NE(endReports.find("VartenaDiskAnalyzerMAXI.txt"), std::string::npos);
  EXPECT_TRUE(terminations.empty());
  // The scan ended in the NTFS volume: what lies after it is not in the report.
  const std::vector<diagnostics::test::Line> maxi = diagnostics::test::readLines(report(diagnostics::kMaxiReportName));
  ASSERT_FALSE(maxi.empty());
  EXPECT_EQ(maxi.front().type, "BMF");
  // The read that was waiting at the hold still completes after the release, so lines somewhat
  // past 10000 are allowed, up to but not including LBA 10256.
  EXPECT_LT(maxi.back().lba, 10000u + 256);
}

TEST_F(Flow, TheCloseBoxJoinsTheWorkerAndEndsWithoutAnArchive) {
  start();
  DiagnosticCommand* c = command();
  chooseOnOpen(c, QStringLiteral("1"));
  hold->holdFrom(10000);
  ASSERT_TRUE(window->dispatchCommand(2200));
  ASSERT_TRUE(hold->waitUntilHeld(20000));
  // The disk answers again a moment after the close box was confirmed.
  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    hold->release();
  });
  QCloseEvent close;
  // sendEvent is synchronous: the main thread stays in the close handler while it joins the
  // worker, which is itself held in a read. Only another thread can release the hold then, so
  // `later` has to be started before this line; without it the join would never return.
  QCoreApplication::sendEvent(c->scanWindow(), &close);
  later.join();
  // The recording handler only notes the status and returns, so the test goes on after the
  // program's end was asked for, and can look at the outcome and the files.
  ASSERT_EQ(terminations.size(), 1u);
  EXPECT_EQ(c->outcome().status, operations::DiagnosticScanStatus::Abandoned);
  EXPECT_FALSE(c->busy());
  EXPECT_FALSE(fs::exists(report(diagnostics::kSevenZipArchiveName)));
  // The abandoned scan leaves its report behind; only the packing is left out.
  EXPECT_TRUE(fs::exists(report(diagnostics::kMaxiReportName)));
  // Command 39 still arrives and opens nothing.
  waitFor([] { return false; }, 300);
  EXPECT_TRUE(endTitle.empty());
}

TEST_F(Flow, ALogicalDriveWithoutAnArchiver) {
  start(texts::UiLanguage::Russian);
  // Set before command(), which passes the path on. With no archiver there the run still comes to
  // EndAnaliz, and the message about the archiver is the last one shown.
  archiverPath = "/nonexistent";
  DiagnosticCommand* c = command();
  chooseOnOpen(c, QStringLiteral("D"));
  ASSERT_TRUE(window->dispatchCommand(2200));
  ASSERT_TRUE(waitFor([&] { return !endTitle.empty(); }));
  EXPECT_EQ(endTitle, "Анализ диска D:  завершен");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().title, "НА ВАШЕМ КОМПЬЮТЕРЕ НЕ НАЙДЕН АРХИВАТОР");
  const std::string maxi = diagnostics::test::readFile(report(diagnostics::kMaxiReportName));
  // The report holds CP1251 bytes while this source is UTF-8, so the expected text is converted
  // before the search.
  EXPECT_NE(maxi.find(texts::utf8ToCp1251(" логический D: \r\n")), std::string::npos);
  // The scan of a logical drive covers its volume only: the first line lies at the FAT volume's
  // first sector, not at LBA 0 of the disk.
  EXPECT_EQ(diagnostics::test::readLines(report(diagnostics::kMaxiReportName)).front().lba, diagnostics::test::kFatStart);
  EXPECT_TRUE(terminations.empty());
}

TEST_F(Flow, AConsultationFromEndAnaliz) {
  start();
  online::test::CaptureServer server(online::test::CaptureServer::answer(200, "OK", "Request received."));
  DiagnosticCommand* c = command();
  chooseOnOpen(c, QStringLiteral("1"));
  // The hook uses the server and the fixture by reference while the event loop runs below, so the
  // server is declared first and lives until the end of the test.
  onEnd = [&](EndAnalysisDialog& d) {
    online::ui::ConsultationForm* form = d.consultation();
    // Limits the whole exchange to five seconds, so a server that gives no answer fails the test
    // instead of hanging it.
    form->requestTemplate().send.totalTimeoutSeconds = 5;
    form->nameEdit()->setText(QStringLiteral("An"));
    form->emailEdit()->setText(QStringLiteral("ann@lab.example"));
    form->problemEdit()->setPlainText(QStringLiteral("The disk clicks and will not mount."));
    form->serverEdit()->setText(QString::fromStdString(server.address()));
    // The first click is meant to be refused: "An" is too short a name, so the form reports the
    // error and empties the field, and the run is not ended. With "Ann" the second click goes
    // through.
    form->requestButton()->click();
    EXPECT_EQ(messages.back().title, "Data entry error.");
    EXPECT_TRUE(form->nameEdit()->text().isEmpty());
    EXPECT_TRUE(terminations.empty());
    form->nameEdit()->setText(QStringLiteral("Ann"));
    form->requestButton()->click();
  };
  ASSERT_TRUE(window->dispatchCommand(2200));
  ASSERT_TRUE(waitFor([&] { return !endTitle.empty(); }));
  const std::string raw = server.request();
  EXPECT_NE(raw.find("name=\"filez\"; filename=\"test\""), std::string::npos);
  EXPECT_NE(raw.find("VartenaDiskAnalyzerDEF.txt"), std::string::npos) << "the archive made by the scan";
  // The confirmation named the archive, then the answer was shown and the run ended.
  bool confirmed = false;
  // The fixture answers Yes to each question by default, so the confirmation is passed without a
  // user and is found afterwards among the recorded messages.
  for (const widgets::MessageRequest& m : messages) confirmed |= m.yesNo && m.text.find("VartenaDiskAnalyzer.7z") != std::string::npos;
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(messages.back().title, "Response server Laboratory Vartena");
  EXPECT_EQ(messages.back().text, "Request received.");
  EXPECT_EQ(terminations.size(), 1u);
}

}  // namespace
}  // namespace vartena::diagnostics_ui_test
