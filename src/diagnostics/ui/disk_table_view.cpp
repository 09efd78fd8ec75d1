/*
 * Draws a ready-made picture of text runs, rectangles and lines at a fixed size. setPicture()
 * swaps the picture and asks for a repaint; the layout is decided before it gets here.
 */
#include "diagnostics/ui/disk_table_view.h"

#include <QPainter>

#include "widgets/screen_text.h"

namespace vartena::diagnostics::ui {
namespace {

QColor colour(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

DiskTableView::DiskTableView(DiskChoicePicture picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture)) {
  setFixedSize(kPictureWidth, kPictureHeight);
}

void DiskTableView::setPicture(DiskChoicePicture picture) {
  m_picture = std::move(picture);
  update();
}

void DiskTableView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QFont font = widgets::screenFont(kCellWidth, kCellHeight, false);
  // Text goes down first, so frames and lines stay on top where they cross a run. Line i sits i
  // cells below the run's y: with 16-pixel cells, a run at 32 has its third line at 64.
  for (const TextRun& run : m_picture.runs)
    for (std::size_t i = 0; i < run.lines.size(); ++i)
      widgets::drawScreenLine(p, font, kCellWidth, kCellHeight, run.x, run.y + static_cast<int>(i) * kCellHeight,
                              QString::fromStdString(run.lines[i]), colour(run.colour), colour(run.background));
  p.setPen(Qt::black);
  for (const Segment& r : m_picture.rectangles) p.drawRect(QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)));
  for (const Segment& l : m_picture.lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
}

}  // namespace vartena::diagnostics::ui
