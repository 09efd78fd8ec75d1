/*
 * Draws text on a grid of equal character cells. screenFont() brings the font's advance close to
 * the cell width, and drawScreenLine() places each character by its column, so rounding in the
 * stretch cannot add up along a line. Both need the same cellWidth and height to match.
 */
#include "widgets/screen_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vartena::widgets {

QFont screenFont(int cellWidth, int height, bool bold) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(height);
  font.setWeight(bold ? QFont::Bold : QFont::DemiBold);
  font.setKerning(false);
  // Stretch the font's own advance to the cell width of the screens.
  const qreal natural = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
  if (natural > 0) {
    // Stretch is a percentage: a cell of 8 pixels and a natural advance of 10 give 80. The clamp
    // keeps to the range QFont accepts.
    const int stretch = static_cast<int>(std::lround(cellWidth * 100.0 / natural));
    font.setStretch(std::clamp(stretch, 1, 4000));
  }
  return font;
}

void drawScreenLine(QPainter& painter, const QFont& font, int cellWidth, int height, int x, int y, const QString& text,
                    const QColor& colour, const std::optional<QColor>& background) {
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  // Baseline placed so that ascent and descent share the line height as the original cell does.
  const qreal extent = metrics.ascent() + metrics.descent();
  // With height 16, ascent 15 and descent 5 the baseline lies at 16 * 15 / 20 = 12.
  const qreal baseline = extent > 0 ? std::round(height * metrics.ascent() / extent) : height - 3;
  if (background) painter.fillRect(QRect(x, y, cellWidth * static_cast<int>(text.size()), height), *background);
  painter.setPen(colour);
  // Centres the glyph in its cell: an advance of 8 in a cell of 10 shifts it by 1.
  const qreal shift = (cellWidth - metrics.horizontalAdvance(QLatin1Char('M'))) / 2.0;
  for (qsizetype c = 0; c < text.size(); ++c) {
    const QChar ch = text.at(c);
    if (ch == QLatin1Char(' ')) continue;
    painter.drawText(QPointF(x + cellWidth * static_cast<qreal>(c) + shift, y + baseline), QString(ch));
  }
}

}  // namespace vartena::widgets
