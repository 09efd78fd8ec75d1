/*
 * Keeps windows within the usable area of their screen. The functions share one calculation:
 * availableAreaOf() gives the area, frameOf() the borders around the client area, and the
 * difference is the room for content. fitToScreen() sizes and places a window, keepInsideScreen()
 * corrects one where it stands, and fitDialogToScreen() puts an oversized dialog's content into a
 * scroll area before fitting it.
 */
#include "widgets/window_fit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace vartena::widgets {
namespace {

// Shrinking comes first: once the frame is no larger than the area, a shift from one edge cannot
// push it past the opposite one. In an area from 0 to 1919, a frame at 1800 with width 400 ends at
// 2199 and is moved back to start at 1520.
QRect clampedInside(QRect frame, const QRect& area) {
  frame.setWidth(std::min(frame.width(), area.width()));
  frame.setHeight(std::min(frame.height(), area.height()));
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame;
}

}  // namespace

QRect availableAreaOf(const QWidget& window) {
  const QScreen* screen = window.isVisible() ? window.screen() : nullptr;
  // A hidden window goes by its parent's screen, where it is about to appear; its own screen is
  // the next choice.
  if (screen == nullptr && window.parentWidget() != nullptr) screen = window.parentWidget()->screen();
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

QMargins frameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins real(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                      frame.bottom() - inner.bottom());
  // Before the window is shown no frame is known; once it is, the real one holds (none without a
  // window manager).
  return window.isVisible() ? real : kFrameEstimate;
}

void fitToScreen(QWidget& window, QSize preferred) {
  const QRect area = availableAreaOf(window);
  const QMargins frame = frameOf(window);
  const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
  // The minimum hint is capped by the room too, so it cannot push the size past the screen.
  // Preferred 300, hint 400 and room 800 give 400; a hint of 900 gives 800.
  const QSize size = preferred.boundedTo(room).expandedTo(window.minimumSizeHint().boundedTo(room));
  window.resize(size);
  // The frame is included because move() positions the frame's corner, while resize() takes the
  // client size.
  QRect placed(QPoint(0, 0), size.grownBy(frame));
  const QWidget* over = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  placed.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
  placed = clampedInside(placed, area);
  window.move(placed.topLeft());
}

void keepInsideScreen(QWidget& window) {
  const QRect area = availableAreaOf(window);
  const QMargins frame = frameOf(window);
  // Built from the client size plus frameOf(), so that a window not yet shown is measured with the
  // estimated frame.
  const QRect now(window.frameGeometry().topLeft(), window.size().grownBy(frame));
  const QRect inside = clampedInside(now, area);
  if (inside.size() != now.size()) window.resize(inside.size().shrunkBy(frame));
  if (inside.topLeft() != now.topLeft()) window.move(inside.topLeft());
}

void fitDialogToScreen(QDialog& dialog) {
  QLayout* layout = dialog.layout();
  if (layout == nullptr) return;
  const QRect area = availableAreaOf(dialog);
  const QMargins frame = frameOf(dialog);
  const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
  const QSize wanted = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
  if (wanted.width() <= room.width() && wanted.height() <= room.height()) return;

  // The layout and the widgets it holds move onto the scroll area's content, the focus with them.
  QWidget* focused = dialog.focusWidget();
  auto* content = new QWidget;
  // setLayout() takes the layout away from the dialog. That must happen before the new outer
  // layout is created, as a widget holds one layout at a time.
  content->setLayout(layout);
  auto* scroll = new QScrollArea(&dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(&dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  // Room for a bar is added both ways, so that a bar needed in one direction does not force one in
  // the other. Wanted 600 x 1200 with a 16 pixel bar asks for 616 x 1216, which fitToScreen() then
  // cuts to the room.
  fitToScreen(dialog, QSize(wanted.width() + bar, wanted.height() + bar));
  if (focused) focused->setFocus();
}

}  // namespace vartena::widgets
