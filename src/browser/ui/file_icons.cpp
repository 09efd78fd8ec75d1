/*
 * Supplies 16 x 16 icons from one table that pairs a theme name with a badge and a colour for each
 * kind. A kind's icon is looked up in the desktop theme first and painted only when the theme
 * lacks that name. Results stay in function-local statics, so the choice between theme and drawing
 * is made once per icon and kept for the rest of the run. The statics have no lock and QPixmap
 * belongs to the GUI thread, so call these functions from there.
 */
#include "browser/ui/file_icons.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace vartena::browser::ui {
namespace {

// Index: 0 other, 1 folder, then DOC RTF XLS MDB PPT ARJ RAR ZIP DBX PST PSD AI CDR DWG PLA FH9
// PGD GIF TIF JPG AVI MP3 WAW NEF.
struct Kind {
  // Also returned by themeIconName, so it must stay a string with static lifetime.
  const char* theme;
  const char* badge;  // letters on the drawn icon
  QRgb colour;
};

// The position in this table is the icon index, so the order must not change. With fewer entries
// than kIconCount the rest would hold null pointers, which drawIcon dereferences.
const std::array<Kind, kIconCount> kKinds = {{
    {"text-x-generic", "", 0xFF9E9E9E},
    {"folder", "", 0xFFE8B84A},
    {"x-office-document", "W", 0xFF2B5797},
    {"x-office-document", "R", 0xFF3C6EB4},
    {"x-office-spreadsheet", "X", 0xFF1E7145},
    {"x-office-database", "A", 0xFF9F1D35},
    {"x-office-presentation", "P", 0xFFD24726},
    {"package-x-generic", "A", 0xFF7A5230},
    {"package-x-generic", "R", 0xFF7A3080},
    {"package-x-generic", "Z", 0xFFB08A2E},
    {"internet-mail", "@", 0xFF3B7DD8},
    {"internet-mail", "@", 0xFF1F5FAF},
    {"image-x-generic", "Ps", 0xFF001E36},
    {"image-x-generic", "Ai", 0xFFFF7C00},
    {"image-x-generic", "C", 0xFF3AA845},
    {"image-x-generic", "D", 0xFFC62828},
    {"text-x-generic", "P", 0xFF607D8B},
    {"image-x-generic", "F", 0xFF5E35B1},
    {"text-x-generic", "G", 0xFF455A64},
    {"image-x-generic", "G", 0xFF00897B},
    {"image-x-generic", "T", 0xFF6D4C41},
    {"image-x-generic", "J", 0xFF43A047},
    {"video-x-generic", "V", 0xFF8E24AA},
    {"audio-x-generic", "M", 0xFFE53935},
    {"audio-x-generic", "W", 0xFFF4511E},
    {"image-x-generic", "N", 0xFFFFB300},
}};

// A 16 x 16 page with a folded corner and a coloured badge, or a folder.
QPixmap drawIcon(int index, bool open) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Not range-checked here; callers pass 1 or an index already brought into 0 to 25.
  const Kind& kind = kKinds[static_cast<std::size_t>(index)];
  const QColor colour = QColor::fromRgba(kind.colour);
  if (index == 1) {
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRect(1, 3, 6, 2);
    p.setBrush(open ? colour.lighter(130) : colour);
    // The outline adds one pixel to the given size: x runs from 1 to 15 and y from 5 to 14, just
    // inside the pixmap.
    p.drawRect(1, 5, 14, 9);
    return pixmap;
  }
  const QPolygon page({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)});
  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::white);
  p.drawPolygon(page);
  p.drawLine(10, 1, 10, 4);
  p.drawLine(10, 4, 13, 4);
  if (*kind.badge) {
    p.fillRect(3, 7, 9, 6, colour);
    QFont font;
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 7, 9, 6), Qt::AlignCenter, QString::fromLatin1(kind.badge));
  } else {
    p.setPen(QColor(150, 150, 150));
    // Four text lines, at y = 6, 8, 10 and 12, stand in for the missing badge.
    for (int y = 6; y <= 12; y += 2) p.drawLine(4, y, 11, y);
  }
  return pixmap;
}

}  // namespace

const char* themeIconName(int index) {
  if (index < 0 || index >= kIconCount) return "";
  return kKinds[static_cast<std::size_t>(index)].theme;
}

QIcon fileKindIcon(int index) {
  static std::array<QIcon, kIconCount> cache;
  // Must come before the cache access; an index such as 26 or -1 shares the plain file icon.
  if (index < 0 || index >= kIconCount) index = 0;
  QIcon& icon = cache[static_cast<std::size_t>(index)];
  // A null icon marks a slot that has not been filled yet.
  if (icon.isNull()) {
    const QString name = QString::fromLatin1(themeIconName(index));
    icon = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon(drawIcon(index, false));
  }
  return icon;
}

QIcon treeFolderIcon() {
  static QIcon icon;
  if (icon.isNull()) {
    if (QIcon::hasThemeIcon(QStringLiteral("folder"))) {
      icon = QIcon::fromTheme(QStringLiteral("folder"));
      if (QIcon::hasThemeIcon(QStringLiteral("folder-open")))
        icon.addPixmap(QIcon::fromTheme(QStringLiteral("folder-open")).pixmap(16, 16), QIcon::Selected);
    } else {
      icon.addPixmap(drawIcon(1, false), QIcon::Normal);
      // The opened form differs only in its lighter front.
      icon.addPixmap(drawIcon(1, true), QIcon::Selected);
    }
  }
  return icon;
}

}  // namespace vartena::browser::ui
