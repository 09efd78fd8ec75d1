// The client area of the main window: paints the screen layouts at their pixel positions in
// the fixed-pitch font, or the sector view painter of the current view mode.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <map>

#include "shell/screen_layout.h"
#include "widgets/shell_services.h"

namespace vartena::shell {

// "Courier New" at the pixel height, stretched so that one character cell is cellWidth pixels
// wide, weight DemiBold (600) or Bold (700).
QFont screenFont(ScreenFont font);

// The start-screen picture (resource 1301), drawn once.
QPixmap startPicture();

// Paints a layout onto a painter (the screen widget and picture tests use it).
void paintLayout(QPainter& painter, const ScreenLayout& layout);

class ScreenWidget final : public QWidget {
 public:
  ScreenWidget(app::AppState& app, QWidget* parent);
  void setViewPainter(char viewMode, widgets::ViewPainter painter);
  // The layout of the current screen, empty for sector views.
  ScreenLayout currentLayout() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  app::AppState& m_app;
  std::map<char, widgets::ViewPainter> m_viewPainters;
};

}  // namespace vartena::shell
