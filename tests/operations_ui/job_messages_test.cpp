// Every status of every job gives the same text in the GUI (its message box) and in the CLI (its
// one line on stderr, or the whole message on stdout for a finished job), in both languages.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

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
  void SetUp() override {
    m_presenter = widgets::setMessagePresenter([this](const widgets::MessageRequest& r) {
      boxes.push_back(r);
      return widgets::MessageAnswer::Ok;
    });
    m_termination = state::setTerminationHandler([this](int status) { ends.push_back(status); });
  }
  void TearDown() override {
    widgets::setMessagePresenter(m_presenter);
    state::setTerminationHandler(m_termination);
  }

  // The one line the CLI would print for a box: title and text with their breaks folded.
  static std::string lineOf(const widgets::MessageRequest& box) {
    return "vartena-cli: " + operations::oneLine(operations::JobMessage{operations::MessageKind::Error, box.title, box.text}) + "\n";
  }
  // The whole message as the CLI prints it on stdout.
  static std::string pageOf(const widgets::MessageRequest& box) {
    std::string title = box.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    std::string text;
    for (const char c : box.text)
      if (c != '\r') text += c;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return title + "\n\n" + text + "\n";
  }

  std::vector<widgets::MessageRequest> boxes;
  std::vector<int> ends;

 private:
  widgets::MessagePresenter m_presenter;
  state::TerminationHandler m_termination;
};

TEST_F(FrontEnds, TreeScanStatusesReadTheSameInTheGuiAndTheCli) {
  const struct {
    TreeScanStatus status;
    const char* englishTitle;  // as the user reads it
    const char* detail;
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
  counters.existingFound = 12;
  counters.existingSelected = 9;
  for (const auto& c : cases) {
    for (const UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
      SCOPED_TRACE(std::string(c.englishTitle) + (lang == UiLanguage::Russian ? " (ru)" : " (en)"));
      operations::TreeScanOutcome outcome;
      outcome.status = c.status;
      outcome.detail = c.detail;
      outcome.resultPath = "/srv/result/VartenaDataRecoverySAVE.bin";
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
      if (*c.detail) {
        EXPECT_NE(box.text.find(c.detail), std::string::npos) << box.text;
      }

      state::AppState app;
      app.language = lang;
      std::ostringstream out, err;
      cli::CliContext ctx{app, out, err};
      const int status = cli::reportTreeScan(ctx, outcome, counters);
      if (c.status == TreeScanStatus::Done) {
        EXPECT_EQ(status, cli::kExitOk);
        EXPECT_EQ(out.str().substr(0, pageOf(box).size()), pageOf(box));
        EXPECT_NE(box.text.find(outcome.resultPath), std::string::npos);
        EXPECT_NE(box.text.find(lang == UiLanguage::English ? "One of them selected:  Existing 9,"
                                                            : "Из них выбрано:  Существующие 9,"),
                  std::string::npos)
            << box.text;
      } else {
        EXPECT_EQ(status, cli::kExitRefused);
        EXPECT_EQ(err.str(), lineOf(box));
        EXPECT_TRUE(out.str().empty());
      }
    }
  }
}

}  // namespace
}  // namespace vartena::operations_ui_test
