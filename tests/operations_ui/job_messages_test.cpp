// Every status of every job gives the same text in the GUI (its message box) and in the CLI (its
// one line on stderr, or the whole message on stdout for a finished job), in both languages.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "browser/ui/browser_window.h"
#include "cli/job_reports.h"
#include "operations/ui/tree_scan_command.h"
#include "state/termination.h"
#include "widgets/message_box.h"

namespace vartena::operations_ui_test {
namespace {

using operations::TreeScanStatus;
using texts::UiLanguage;

// The GUI's boxes and ends of the run while a test runs.
class FrontEnds : public ::testing::Test {
 protected:
  // Both hooks are global to the process. Each setter hands back the hook it replaces, and that
  // one is kept for TearDown().
  void SetUp() override {
    m_presenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& r) {
      // The request is copied for later checks and answered with Ok at once, so no window waits
      // for a user.
      boxes.push_back(r);
      return widgets::MessageAnswer::Ok;
    });
    // A fatal outcome leaves its status in ends, and the test goes on to compare the texts.
    m_termination = state::setTerminationHandler([this](int status) { ends.push_back(status); });
  }
  // The lambdas hold this, so the former hooks must be back in place before the fixture is
  // destroyed; a later message would otherwise reach a dead object.
  void TearDown() override {
    widgets::setMessagePresenter(m_presenter);
    state::setTerminationHandler(m_termination);
  }

  // The one line the CLI would print for a box: title and text with their breaks folded.
  static std::string lineOf(const widgets::MessageRequest& box) {
    // The kind is Error for whatever box is given, the warning about unreadable MFT records
    // included; the box's icon is not looked at.
    return "vartena-cli: " + operations::oneLine(operations::JobMessage{operations::MessageKind::Error, box.title, box.text}) + "\n";
  }
  // The whole message as the CLI prints it on stdout.
  static std::string pageOf(const widgets::MessageRequest& box) {
    // Some titles end in blanks, which the box keeps and the printed page does not: "Extract files
    // completed    " becomes "Extract files completed".
    std::string title = box.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    // Box texts mix "\r\n" with "\n". Dropping each '\r' and the line ends at the tail, then
    // adding one, gives a single form: "a\r\nb\n\n" becomes "a\nb\n".
    std::string text;
    for (const char c : box.text)
      if (c != '\r') text += c;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return title + "\n\n" + text + "\n";
  }

  // Boxes in the order they were shown. Tests clear the list before each case, since they count
  // its entries and pick them by index.
  std::vector<widgets::MessageRequest> boxes;
  // The statuses given to the termination handler, one for each requested end of the run.
  std::vector<int> ends;

 private:
  widgets::MessagePresenter m_presenter;
  state::TerminationHandler m_termination;
};

// Each outcome goes to the GUI first, and the box it shows then serves as the expected text for
// the CLI. The table spells out English titles only; the Russian wording is held to by comparing
// the two front ends with each other.
TEST_F(FrontEnds, TreeScanStatusesReadTheSameInTheGuiAndTheCli) {
  const struct {
    TreeScanStatus status;
    const char* englishTitle;  // as the user reads it
    const char* detail;
    // True for the three statuses titled "Fatal situation! ": after the box the GUI also asks for
    // the end of the run.
    bool endsRun;
  } cases[] = {
      {TreeScanStatus::Done, "Reconstruction of the directory tree is complete", "", false},
      {TreeScanStatus::NoVolume, "The logical drive is not found", "X:", false},
      {TreeScanStatus::AttributeListInMft, "By browsing the directory tree of the disc is impossible!", "", false},
      {TreeScanStatus::NoFileSelected, "Error search for files", "", false},
      {TreeScanStatus::MftTooLarge, "Fatal situation! ", "", true},
      {TreeScanStatus::MftUnreadable, "By browsing the directory tree of the disc is impossible!", "bad record", false},
      {TreeScanStatus::DiskUnavailable, "The disk is not available", "open: No such device", false},
      {TreeScanStatus::BadVolume, "By browsing the directory tree of the disc is impossible!", "no sectors", false},
      {TreeScanStatus::FatUnreadable, "Fatal situation! ", "LBA 40", true},
      {TreeScanStatus::ResultNotWritten, "Fatal situation! ", "disk full", true},
  };
  tree::ScanCounters counters;
  // Found and selected differ on purpose of the check below: "selected: Existing 9" cannot be met
  // by printing the 12 that were found.
  counters.existingFound = 12;
  counters.existingSelected = 9;
  for (const auto& c : cases) {
    for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
      SCOPED_TRACE(std::string(c.englishTitle) + (lang == UiLanguage::Russian ? " (ru)" : " (en)"));
      operations::TreeScanOutcome outcome;
      outcome.status = c.status;
      outcome.detail = c.detail;
      outcome.resultPath = "/srv/result/VartenaDataRecoverySAVE.bin";
      // Without clearing, the boxes and ends of the former case would be counted in this one.
      boxes.clear();
      ends.clear();
      operations::ui::showTreeScanOutcome(outcome, counters, lang);
      ASSERT_EQ(boxes.size(), 1u);
      const widgets::MessageRequest& box = boxes.front();
      if (lang == UiLanguage::English) {
        EXPECT_EQ(box.title, c.englishTitle);
      }
      EXPECT_EQ(box.icon, c.status == TreeScanStatus::Done ? widgets::MessageIcon::Information : widgets::MessageIcon::Error);
      EXPECT_EQ(ends.size(), c.endsRun ? 1u : 0u);
      // An empty detail is skipped because searching for an empty string succeeds in any text and
      // would prove nothing.
      if (*c.detail) {
        EXPECT_NE(box.text.find(c.detail), std::string::npos) << box.text;
      }

      app::AppState app;
      app.language = lang;
      // New streams for each case, so the comparison of the whole stderr line sees this report
      // alone.
      std::ostringstream out, err;
      cli::CliContext ctx{app, out, err};
      const int status = cli::reportTreeScan(ctx, outcome, counters);
      if (c.status == TreeScanStatus::Done) {
        EXPECT_EQ(status, cli::kExitOk);
        // Only the beginning is compared, which leaves the CLI free to print more after the
        // message. Output shorter than the page still fails, as substr() then returns less than
        // the page.
        EXPECT_EQ(out.str().substr(0, pageOf(box).size()), pageOf(box));
        EXPECT_NE(box.text.find(outcome.resultPath), std::string::npos);
        EXPECT_NE(box.text.find(lang == UiLanguage::English ? "One of them selected:  Existing 9,"
                                                            : "Из них выбрано:  Существующие 9,"),
                  std::string::npos)
            << box.text;
      } else {
        EXPECT_EQ(status, cli::kExitRefused);
        // A refusal is exactly one line on stderr, with nothing on stdout that a script could take
        // for a result.
        EXPECT_EQ(err.str(), lineOf(box));
        EXPECT_TRUE(out.str().empty());
      }
    }
  }
}

// MFT records a scan could not read are named at its end in both front ends, whether it built a
// tree (a warning; the CLI's status says the tree is not whole) or found no file at all (not
// "no file satisfies the search criteria").
TEST_F(FrontEnds, MftRecordsThatCouldNotBeReadAreNamedInBothFrontEnds) {
  tree::ScanCounters counters;
  counters.existingSelected = 3;
  for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    SCOPED_TRACE(lang == UiLanguage::Russian ? "ru" : "en");
    const std::string count = lang == UiLanguage::English ? "MFT records that could not be read: 16"
                                                          : "Не прочитано записей таблицы MFT: 16";
    operations::TreeScanOutcome none;
    // Here nothing was found because records were unreadable, so this status has its own text and
    // must not claim that no file met the criteria.
    none.status = TreeScanStatus::RecordsUnreadable;
    none.unreadableRecords = 16;
    boxes.clear();
    operations::ui::showTreeScanOutcome(none, counters, lang);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, widgets::MessageIcon::Error);
    EXPECT_NE(boxes[0].text.find(count), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find(lang == UiLanguage::English ? "that satisfy the search criteria. "
                                                             : "ни одного файла, \r\nудовлетворяющего"),
              std::string::npos);  // not the no-file text
    app::AppState app;
    app.language = lang;
    std::ostringstream out, err;
    cli::CliContext ctx{app, out, err};
    EXPECT_EQ(cli::reportTreeScan(ctx, none, counters), cli::kExitRefused);
    EXPECT_EQ(err.str(), lineOf(boxes[0]));

    // The same 16 lost records, but with a tree written: the status is Done and only
    // unreadableRecords tells that it is not whole.
    operations::TreeScanOutcome some;
    some.status = TreeScanStatus::Done;
    some.unreadableRecords = 16;
    some.resultPath = "/srv/result/VartenaDataRecoverySAVE.bin";
    boxes.clear();
    // The warning is a box of its own, shown here ahead of the outcome. With the one box from
    // showTreeScanOutcome() that makes two, the warning at index 0 and the completion at index 1.
    widgets::showMessage(operations::recordsLostMessage(some, lang));
    operations::ui::showTreeScanOutcome(some, counters, lang);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].icon, widgets::MessageIcon::Warning);
    EXPECT_NE(boxes[0].text.find(count), std::string::npos);
    EXPECT_NE(boxes[1].text.find(count), std::string::npos) << boxes[1].text;  // beside the counters
    // The first pair of streams already holds the refusal printed above, so this report needs its
    // own.
    std::ostringstream out2, err2;
    cli::CliContext ctx2{app, out2, err2};
    // The CLI splits the two boxes: the completion page goes to stdout, the warning to one line on
    // stderr, and the exit status is kExitIncomplete instead of kExitOk.
    EXPECT_EQ(cli::reportTreeScan(ctx2, some, counters), cli::kExitIncomplete);
    EXPECT_EQ(out2.str().substr(0, pageOf(boxes[1]).size()), pageOf(boxes[1]));
    EXPECT_EQ(err2.str(), lineOf(boxes[0]));
  }
}

TEST_F(FrontEnds, ExtractionStatusesReadTheSameInTheGuiAndTheCli) {
  using operations::ExtractionStatus;
  using recovery::ProblemReason;
  // The base for the other summaries: each copies it and changes only what its case is about, so
  // every folder extraction below reads "Files written: 2" before its own lines.
  recovery::ExtractionSummary written;
  written.filesWritten = 2;
  written.bytesWritten = 30;
  // Path and size of the one file of a single extraction. The cases for a whole folder use the
  // same summary, and their expected texts do not name it.
  written.single = {"/srv/out/photo.jpg", 30};
  recovery::ExtractionSummary renamed = written;
  renamed.renamed = 3;
  recovery::ExtractionSummary incomplete = written;
  // The number in a problem entry depends on its reason. Here it counts unreadable sectors, 1;
  // with SizeBeyondRuns below it is the size in bytes that the record claims.
  incomplete.incomplete = {{"Razd0/b.doc", ProblemReason::UnreadableSectors, 1, ""}};
  recovery::ExtractionSummary damaged = written;
  // A damaged and an encrypted file share this summary, so its one expected text also fixes the
  // order of the two sections, damaged first.
  damaged.damaged = {{"Razd0/huge.vhd", ProblemReason::SizeBeyondRuns, 4398046511104, ""}};
  damaged.encrypted = {{"Razd0/secret.doc", ProblemReason::Encrypted, 0, ""}};
  recovery::ExtractionSummary failed = written;
  // With an error text present, that text follows the path in the message: "Razd0/c.doc: No space
  // left on device".
  failed.failed = {{"Razd0/c.doc", ProblemReason::CannotWrite, 0, "No space left on device"}};
  recovery::ExtractionSummary lost = written;
  lost.diskLost = true;
  lost.diskLostError = "No such device (19)";
  recovery::ExtractionSummary stopped = written;
  stopped.stopped = true;
  // The partial file is named in the text by partialPath, on the line after the one that says the
  // user stopped the extraction.
  stopped.partialKept = true;
  stopped.partialPath = "Razd0/big.vhd.partial";
  const struct {
    ExtractionStatus status;
    // The same status reads differently for one file and for many. SomeFailed is a warning titled
    // "Extract files completed" for a folder, but an error titled "The file is not extracted." for
    // a single file.
    bool single;
    // Points at one of the summaries above, which live until the test ends; the loop copies the
    // summary into each outcome.
    const recovery::ExtractionSummary* summary;
    const char* englishTitle;
    const char* englishText;  // the start of the text
    widgets::MessageIcon icon;
    // Separate from the icon: Incomplete, Stopped and SomeFailed of a folder are all warnings, yet
    // return three different exit statuses.
    int cliStatus;
  } cases[] = {
      {ExtractionStatus::Written, false, &written, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2",
       widgets::MessageIcon::Information, cli::kExitOk},
      {ExtractionStatus::Written, false, &renamed, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "Written under a new name because a file of that name existed: 3",
       widgets::MessageIcon::Information, cli::kExitOk},
      {ExtractionStatus::Incomplete, false, &incomplete, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "Written incompletely (unreadable sectors written as zeros): 1\n    Razd0/b.doc: 1 unreadable sectors",
       widgets::MessageIcon::Warning, cli::kExitIncomplete},
      {ExtractionStatus::Incomplete, false, &damaged, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "Damaged (their size claims more than their clusters hold; what they hold is written): 1\n"
       "    Razd0/huge.vhd: its record claims a size in bytes of 4398046511104\n"
       "Encrypted (written as they are, not decrypted): 1\n    Razd0/secret.doc: encrypted (EFS)",
       widgets::MessageIcon::Warning, cli::kExitIncomplete},
      {ExtractionStatus::Stopped, false, &stopped, "Extraction of files stopped",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "The extraction was stopped by the user; the other files are not written.\n"
       "The file being written is cut and kept as: Razd0/big.vhd.partial",
       widgets::MessageIcon::Warning, cli::kExitStopped},
      {ExtractionStatus::SomeFailed, false, &failed, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "Could not be written: 1\n    Razd0/c.doc: No space left on device",
       widgets::MessageIcon::Warning, cli::kExitRefused},
      {ExtractionStatus::DiskLost, false, &lost, "Extract files completed    ",
       "Marked files, with деревон directory, stored in folder: \n\n/srv/out\n\nFiles written: 2\n"
       "The source disk stopped answering; the extraction was cut short.\n    No such device (19)",
       widgets::MessageIcon::Warning, cli::kExitRefused},
      {ExtractionStatus::Written, true, &written, "The marked file is extracted.",
       "The file marked with the right button is written \nto the folder where the program was started. \n\n"
       "/srv/out/photo.jpg",
       widgets::MessageIcon::Information, cli::kExitOk},
      {ExtractionStatus::Written, true, &renamed, "The marked file is extracted.",
       "The file marked with the right button is written \nto the folder where the program was started. \n\n"
       "/srv/out/photo.jpg\nWritten under a new name because a file of that name existed: 3",
       widgets::MessageIcon::Information, cli::kExitOk},
      {ExtractionStatus::SomeFailed, true, &written, "The file is not extracted.", "photo.jpg: Permission denied",
       widgets::MessageIcon::Error, cli::kExitRefused},
      {ExtractionStatus::NothingChosen, false, &written, "ERROR", "You do not select any file to restore.",
       widgets::MessageIcon::Warning, cli::kExitRefused},
      {ExtractionStatus::NoSourceDisk, false, &written, "The source disk is not found", "There is no disk with the serial",
       widgets::MessageIcon::Error, cli::kExitRefused},
      {ExtractionStatus::OutputOnSource, false, &written, "INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!",
       "You select a folder, which is located on the logical", widgets::MessageIcon::Error, cli::kExitRefused},
      {ExtractionStatus::OutputUnusable, false, &written, "INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!",
       "The folder cannot be used for recording:\n\n/srv/out: No such file", widgets::MessageIcon::Error, cli::kExitRefused},
      {ExtractionStatus::DiskUnavailable, false, &written, "The disk is not available",
       "The source disk could not be opened for reading.\r\nNo file has been extracted.\n\nopen: No such device",
       widgets::MessageIcon::Error, cli::kExitRefused},
  };
  for (const auto& c : cases) {
    for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
      SCOPED_TRACE(std::string(c.englishText) + (lang == UiLanguage::Russian ? " (ru)" : " (en)"));
      operations::ExtractionOutcome outcome;
      outcome.status = c.status;
      outcome.single = c.single;
      outcome.folder = "/srv/out";
      outcome.summary = *c.summary;
      // The detail is set just for the cases whose message shows one. A single file that failed
      // takes its reason from here, while a folder lists its failures from the summary.
      if (c.status == ExtractionStatus::SomeFailed && c.single) outcome.detail = "photo.jpg: Permission denied";
      // Longer than the table's text, which stops at "No such file". The prefix check covers the
      // start, and the search for the detail further down covers the rest.
      if (c.status == ExtractionStatus::OutputUnusable) outcome.detail = "/srv/out: No such file or directory";
      if (c.status == ExtractionStatus::DiskUnavailable) outcome.detail = "open: No such device";
      if (c.status == ExtractionStatus::NoSourceDisk) outcome.detail = "SERIAL 42";
      boxes.clear();
      browser::ui::showExtractionOutcome(outcome, lang);
      ASSERT_EQ(boxes.size(), 1u);
      const widgets::MessageRequest& box = boxes.front();
      EXPECT_EQ(box.icon, c.icon);
      if (lang == UiLanguage::English) {
        EXPECT_EQ(box.title, c.englishTitle);
        // The box text is cut to the length of the expected start, so lines after it are left
        // unchecked.
        EXPECT_EQ(box.text.substr(0, std::string(c.englishText).size()), c.englishText);
      } else {
        // The title must have been translated, and the text is searched for English fragments of
        // the summary lines, which would show a line added without regard to the language.
        EXPECT_NE(box.title, c.englishTitle);
        // Every line the summary adds is Russian too.
        for (const char* english : {"Written under", "Damaged", "Encrypted", "stopped by", "kept as", "claims"})
          EXPECT_EQ(box.text.find(english), std::string::npos) << box.text;
      }
      // The detail must appear unchanged in both languages, since it is a path, a serial or a
      // system error and not a phrase to translate.
      if (!outcome.detail.empty()) {
        EXPECT_NE(box.text.find(outcome.detail), std::string::npos) << box.text;
      }

      app::AppState app;
      app.language = lang;
      std::ostringstream out, err;
      cli::CliContext ctx{app, out, err};
      EXPECT_EQ(cli::reportExtraction(ctx, outcome), c.cliStatus);
      // The end of an extraction that wrote files is a page on stdout; everything else one line.
      const bool page = c.englishTitle == std::string("Extract files completed    ") ||
                        c.status == ExtractionStatus::Stopped || (c.single && c.status == ExtractionStatus::Written);
      // The choice rests on the table's English title and not on box.title, so it holds for the
      // Russian round too. Exit status and stream are independent: SomeFailed and DiskLost of a
      // folder return kExitRefused and still print the page on stdout.
      if (!page) {
        EXPECT_EQ(err.str(), lineOf(box));
        EXPECT_TRUE(out.str().empty());
      } else {
        EXPECT_EQ(out.str().substr(0, pageOf(box).size()), pageOf(box));
        // Even a page that reports problems leaves stderr empty; the problems are part of the page
        // itself.
        EXPECT_TRUE(err.str().empty()) << err.str();
      }
    }
  }
}

}  // namespace
}  // namespace vartena::operations_ui_test
