// Paints the disk table of the diagnostics' disk choice (diagnostics/disk_choice_picture.h) in
// the screens' fixed-pitch font: 7 × 16 pixel cells, "Courier New" (Liberation Mono), demibold.
#pragma once

#include <QWidget>

#include "diagnostics/disk_choice_picture.h"

namespace vartena::diagnostics::ui {

class DiskTableView final : public QWidget {
 public:
  explicit DiskTableView(DiskChoicePicture picture, QWidget* parent = nullptr);
  void setPicture(DiskChoicePicture picture);
  const DiskChoicePicture& picture() const { return m_picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DiskChoicePicture m_picture;
};

}  // namespace vartena::diagnostics::ui
