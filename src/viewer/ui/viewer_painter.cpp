/*
 * Turns the application state into a composed screen and draws it. Text blocks go first, line by
 * line, and the rectangles and lines after them, so an opaque text background cannot cover a
 * frame. Nothing is kept between two calls.
 */
#include "viewer/ui/viewer_painter.h"

#include <QPainter>

#include "texts/cp1251.h"
#include "widgets/screen_text.h"

namespace vartena::viewer::ui {
namespace {

QColor toColor(ScreenRgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

ViewerScreen viewerScreen(const app::AppState& app) {
  return screenOf({app.viewMode, app.viewer, app.partitions, app.language});
}

void paintViewer(QPainter& painter, const app::AppState& app) {
  const ViewerScreen screen = viewerScreen(app);
  const QFont font = widgets::screenFont(kCellWidth, kCellHeight, false);
  for (const ScreenBlock& b : screen.blocks) {
    const std::optional<QColor> background = b.style.opaque ? std::optional<QColor>(toColor(b.style.background)) : std::nullopt;
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
      widgets::drawScreenLine(painter, font, kCellWidth, kCellHeight, b.x, b.y + static_cast<int>(i) * kCellHeight,
                              QString::fromStdString(texts::cp1251ToUtf8(b.lines[i])), toColor(b.style.colour), background);
    }
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // A QRect built from two points includes both corners, so the 1 taken off keeps the width at x2
  // - x1: 10 and 30 give 20.
  for (const ScreenSegment& r : screen.rectangles) painter.drawRect(QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)));
  for (const ScreenSegment& l : screen.lines) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
}

}  // namespace vartena::viewer::ui
