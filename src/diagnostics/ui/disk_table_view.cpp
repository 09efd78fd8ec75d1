#include "diagnostics/ui/disk_table_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vartena::diagnostics::ui {
namespace {

QFont cellFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(kCellHeight);
  font.setWeight(QFont::DemiBold);
  font.setKerning(false);
  // The font's own advance stretched to the 7-pixel cell.
  const qreal natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
  if (natural > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(kCellWidth * 100.0 / natural)), 1, 4000));
  return font;
}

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
  const QFont font = cellFont();
  p.setFont(font);
  const QFontMetricsF metrics(font);
  const qreal extent = metrics.ascent() + metrics.descent();
  const qreal baseline = extent > 0 ? std::round(kCellHeight * metrics.ascent() / extent) : kCellHeight - 3;
  for (const TextRun& run : m_picture.runs) {
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
      const QString text = QString::fromStdString(run.lines[i]);
      const int y = run.y + static_cast<int>(i) * kCellHeight;
      p.fillRect(QRect(run.x, y, static_cast<int>(text.size()) * kCellWidth, kCellHeight), colour(run.background));
      p.setPen(colour(run.colour));
      // Character by character in its cell, so that columns stay where the texts put them.
      for (qsizetype c = 0; c < text.size(); ++c)
        p.drawText(QPointF(run.x + static_cast<qreal>(c) * kCellWidth, y + baseline), QString(text.at(c)));
    }
  }
  p.setPen(Qt::black);
  for (const Segment& r : m_picture.rectangles) p.drawRect(QRect(QPoint(r.x1, r.y1), QPoint(r.x2, r.y2)));
  for (const Segment& l : m_picture.lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
}

}  // namespace vartena::diagnostics::ui
