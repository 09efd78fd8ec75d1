// VIEW: the found photographs one at a time, straight from the source disk, with the camera model
// and the shooting time; navigation by Down, Up, Home, End and the "№" field, and RESTORE, which
// closes the viewer and hands over to the extraction. A landscape picture fills the box at
// (24, 30, 307 × 230); a portrait or square one is drawn narrowed to 172 × 230 at x 91; without a
// decodable picture the placeholder "BAD picture" is shown.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "disk/disk_provider.h"
#include "photo/photo_record.h"
#include "photo/viewer_layout.h"
#include "texts/language.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vartena::photo::ui {

struct ViewerSetup {
  texts::UiLanguage language = texts::UiLanguage::English;
  disk::DiskProvider* disks = nullptr;
  disk::DiskNumber disk = -1;  // the source disk; -1: nothing can be read (placeholder only)
  std::string folder;          // the analysis folder (where the extraction writes)
  std::vector<PhotoRecord> records;
};

class PhotoViewer final : public QDialog {
 public:
  PhotoViewer(QWidget* owner, ViewerSetup setup);

  std::uint64_t currentNumber() const { return m_current; }
  std::uint64_t count() const { return m_setup.records.size(); }
  const ViewerSetup& setup() const { return m_setup; }
  QString modelText() const;
  QString timeText() const;
  bool hasPicture() const { return !m_picture.isNull(); }
  QSize originalSize() const { return m_originalSize; }
  // Where the current picture (or the placeholder) is drawn.
  PhotoBox pictureBox() const;

  QPushButton* downButton() const { return m_down; }
  QPushButton* upButton() const { return m_up; }
  QPushButton* homeButton() const { return m_home; }
  QPushButton* endButton() const { return m_end; }
  QPushButton* goToButton() const { return m_goTo; }
  QLineEdit* numberEdit() const { return m_number; }
  QPushButton* restoreButton() const { return m_restore; }

  // Called after RESTORE has closed the viewer.
  void setRestoreHandler(std::function<void()> handler) { m_onRestore = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void load(std::uint64_t n, bool decodeAnyway);
  void navigate(std::uint64_t n);
  void enableNavigation(bool on);

  ViewerSetup m_setup;
  std::uint64_t m_current = 1;
  QImage m_picture;
  QSize m_originalSize;
  std::function<void()> m_onRestore;
  QLabel* m_model = nullptr;
  QLabel* m_time = nullptr;
  QLineEdit* m_number = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_home = nullptr;
  QPushButton* m_end = nullptr;
  QPushButton* m_goTo = nullptr;
  QPushButton* m_restore = nullptr;
};

}  // namespace vartena::photo::ui
