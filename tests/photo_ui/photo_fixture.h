// A prepared run for the photo commands over a memory disk: disk 0 holds decodable photographs
// (colour pictures drawn with Qt, a portrait one, a 144-megapixel one), one that cannot be
// decoded, and the program folder is a temporary folder. Messages are answered by a rule per
// title and recorded; the termination function records its calls; the dialogs VD_Foto and SN are
// filled in by the test.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/memory_disk.h"
#include "fixtures/temp_dir.h"
#include "fixtures/ui_pictures.h"
#include "photo/ui/photo_command.h"
#include "sample/image_bytes.h"
#include "shell/main_window.h"
#include "shell/platform_actions.h"
#include "state/termination.h"
#include "widgets/message_box.h"

namespace vartena::photo_ui_test {

struct PlacedPicture {
  std::uint64_t lba = 0;
  std::uint64_t sectors = 0;
  std::string model;
  std::string time;  // as shown, "YYYY-MM-DD_hh-mm-ss"
  int width = 0;
  int height = 0;
  sample::ImageBytes bytes;
};

// The photographs of disk 0, in LBA order.
struct PictureDisk {
  sample::ImageBytes image;
  std::vector<PlacedPicture> pictures;
};
const PictureDisk& pictureDisk();

class PhotoUiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void start(texts::UiLanguage lang = texts::UiLanguage::English);
  // Runs 2104 through the dispatcher; the search dialog gets the identifier and presses FIND.
  void runSearch(const QString& identifier);
  // Waits until the scan or extraction was handed back and the queued commands were handled.
  bool waitForEnd(int timeoutMs = 30000);
  // Handles what is queued, windows closed with deleteLater included.
  static void settle();
  photo::ui::PhotoCommand* command() const;
  std::string resultPath() const;

  testing::TempDir folder;
  app::AppState app;
  std::unique_ptr<shell::MainWindow> window;
  std::vector<widgets::MessageRequest> messages;
  // The answer a Yes/No question gets, by its title (No when not listed).
  std::function<widgets::MessageAnswer(const widgets::MessageRequest&)> answer;
  std::vector<int> terminations;
  int searchDialogsShown = 0;
  std::function<void(photo::ui::SearchDialog&)> fillSearch;  // replaces the default filling
  std::function<void(photo::ui::RangeDialog&)> fillRange;

 private:
  class NoPower final : public shell::PowerControl {
   public:
    void restart() override {}
    void powerOff() override {}
  };
  NoPower m_power;
  state::TerminationHandler m_previousTermination;
  widgets::MessagePresenter m_previousPresenter;
  photo::ui::SearchDialogRunner m_previousSearch;
  photo::ui::RangeDialogRunner m_previousRange;
  QString m_identifier;
};

}  // namespace vartena::photo_ui_test
