// Top-level windows that fit the screen they open on: never larger than its available area
// (frame included) and placed inside it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

namespace vartena::widgets {

// What a window manager is assumed to add around a window before the real frame is known.
inline constexpr QMargins kFrameEstimate{8, 32, 8, 8};

// The available area of the screen the window is on (of its parent's screen before it is shown).
QRect availableAreaOf(const QWidget& window);

// The frame around the window: the real one once it is shown, kFrameEstimate before.
QMargins frameOf(const QWidget& window);

// Gives the window its preferred size, but no more than the available area less the frame, and
// places it centred over its parent (or the area), inside the area.
void fitToScreen(QWidget& window, QSize preferred);

// Moves (and if need be shrinks) the window so that its frame lies inside the available area.
void keepInsideScreen(QWidget& window);

// For a dialog of fixed texts and fields that may be larger than a small or scaled screen: when
// its contents do not fit the available area, they move into a scroll area that does, so that
// every field and button stays reachable. Call once its layout is complete; a dialog that fits
// is left as it is.
void fitDialogToScreen(QDialog& dialog);

}  // namespace vartena::widgets
