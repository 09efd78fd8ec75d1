// The screens' fixed-pitch text, shared by the main window's own screens and the sector views:
// the font stretched to the screens' character cells, and lines drawn one character per cell.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QPainter;

namespace vartena::widgets {

// "Courier New" at the pixel height, stretched so that one character cell is cellWidth pixels
// wide, weight DemiBold (600) or Bold (700).
QFont screenFont(int cellWidth, int height, bool bold);

// Draws one line with its top-left corner at (x, y): each character at its own cell, so that the
// columns hold whatever the font's own advances are; spaces are left undrawn. With a background
// the line's cells are filled first.
void drawScreenLine(QPainter& painter, const QFont& font, int cellWidth, int height, int x, int y, const QString& text,
                    const QColor& colour, const std::optional<QColor>& background);

}  // namespace vartena::widgets
