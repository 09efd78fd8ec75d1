/*
 * Paints the client area from the current view mode in AppState. Modes 'Z' and 0 have their layout
 * computed afresh at each paint and drawn by paintLayout; other modes go to the painter registered
 * for them with setViewPainter. Nothing is cached, so a change in AppState shows at the next
 * repaint. The widget holds AppState by reference, so that object must outlive it.
 */
#include "shell/screen_widget.h"

#include "widgets/screen_text.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vartena::shell {
namespace {

QColor toColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QFont screenFont(ScreenFont kind) {
  return widgets::screenFont(fontCellWidth(kind), fontHeight(kind), kind == ScreenFont::Slogan);
}

QPixmap startPicture() {
  // A disk drive with its platter and head, and the product's green arc of recovery.
  QPixmap picture(200, 170);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(200, 203, 208));
  p.drawRoundedRect(QRectF(20, 10, 160, 150), 10, 10);
  // Centre and radius match the ellipse drawn with this brush, so the stop at 1 falls on its rim.
  QRadialGradient platter(QPointF(100, 80), 62);
  platter.setColorAt(0, QColor(250, 250, 252));
  platter.setColorAt(0.8, QColor(170, 175, 185));
  platter.setColorAt(1, QColor(120, 125, 135));
  p.setBrush(platter);
  p.drawEllipse(QPointF(100, 80), 62, 62);
  p.setBrush(QColor(90, 90, 95));
  p.drawEllipse(QPointF(100, 80), 10, 10);
  p.setPen(QPen(QColor(50, 50, 55), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(160, 140), QPointF(118, 60));
  p.setBrush(QColor(50, 50, 55));
  p.drawEllipse(QPointF(160, 140), 8, 8);
  p.setPen(QPen(QColor(6, 170, 31), 7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
  // starts at 200 degrees and spans 230, so it ends at 430, which is 70 degrees.
  p.drawArc(QRectF(52, 32, 96, 96), 200 * 16, 230 * 16);
  QPainterPath arrow;
  // The arrow sits at the arc's end: centre (100, 80), radius 48, 70 degrees, about (116.4, 34.9).
  // The sine is subtracted because y grows downwards.
  QPointF tip(100 + 48 * std::cos(70 * std::numbers::pi / 180), 80 - 48 * std::sin(70 * std::numbers::pi / 180));
  arrow.moveTo(tip + QPointF(-12, -6));
  arrow.lineTo(tip + QPointF(8, 2));
  arrow.lineTo(tip + QPointF(-6, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(6, 170, 31));
  p.drawPath(arrow);
  return picture;
}

void paintLayout(QPainter& painter, const ScreenLayout& layout) {
  if (layout.hasPicture) painter.drawPixmap(layout.picture.x, layout.picture.y, startPicture());
  for (const TextBlock& block : layout.blocks) {
    const QFont font = screenFont(block.font);
    const int height = fontHeight(block.font);
    const std::optional<QColor> background =
        block.opaque ? std::optional<QColor>(toColor(block.background)) : std::nullopt;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
      widgets::drawScreenLine(painter, font, fontCellWidth(block.font), height, block.x,
                              block.y + static_cast<int>(i) * height, QString::fromStdString(block.lines[i]),
                              toColor(block.colour), background);
    }
  }
  // The frame comes after the blocks, as their opaque backgrounds would otherwise cover the lines
  // that cross them.
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // A QRect built from two points includes both, and a 1-pixel outline reaches one pixel further
  // right and down. Taking 1 off puts the edge on (x2, y2): from 10 to 878 the width is 869, and
  // the right edge lands on 10 + 869 = 879.
  for (const Line& r : layout.rectangles) painter.drawRect(QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)));
  for (const Line& l : layout.lines) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
}

ScreenWidget::ScreenWidget(app::AppState& app, QWidget* parent) : QWidget(parent), m_app(app) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setCursor(Qt::IBeamCursor);
}

void ScreenWidget::setViewPainter(char viewMode, widgets::ViewPainter painter) { m_viewPainters[viewMode] = std::move(painter); }

ScreenLayout ScreenWidget::currentLayout() const {
  if (m_app.viewMode == 'Z') return startScreenLayout(m_app.texts);
  if (m_app.viewMode == 0) return diskTableLayout(m_app.texts, m_app.partitions);
  return {};
}

void ScreenWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_app.viewMode == 'Z' || m_app.viewMode == 0) {
    paintLayout(painter, currentLayout());
    return;
  }
  auto it = m_viewPainters.find(m_app.viewMode);
  // A mode without a painter leaves just the white ground. Looking it up with find adds no empty
  // entry to the map.
  if (it != m_viewPainters.end() && it->second) it->second(painter, m_app);
}

}  // namespace vartena::shell
