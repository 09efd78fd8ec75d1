#include "viewer/ui/viewer_painter.h"

#include <QPainter>

#include "shell/screen_widget.h"
#include "texts/cp1251.h"
#include "viewer/viewer_screen.h"

namespace vartena::viewer::ui {
namespace {

shell::Rgb rgb(ScreenRgb c) { return shell::Rgb{c.r, c.g, c.b}; }

}  // namespace

shell::ScreenLayout viewerLayout(const state::AppState& app) {
  const ViewerScreen screen = screenOf({app.viewMode, app.viewer, app.partitions, app.language});
  shell::ScreenLayout layout;
  for (const ScreenBlock& b : screen.blocks) {
    shell::TextBlock block;
    block.x = b.x;
    block.y = b.y;
    block.font = shell::ScreenFont::Text;
    block.colour = rgb(b.style.colour);
    block.opaque = b.style.opaque;
    block.background = rgb(b.style.background);
    for (const std::string& line : b.lines) block.lines.push_back(texts::cp1251ToUtf8(line));
    layout.blocks.push_back(std::move(block));
  }
  for (const ScreenSegment& l : screen.lines) layout.lines.push_back({l.x1, l.y1, l.x2, l.y2});
  for (const ScreenSegment& r : screen.rectangles) layout.rectangles.push_back({r.x1, r.y1, r.x2, r.y2});
  return layout;
}

void paintViewer(QPainter& painter, const state::AppState& app) { shell::paintLayout(painter, viewerLayout(app)); }

}  // namespace vartena::viewer::ui
