// Paints the viewer's screens: the composed screen of the view mode in the screens' font, at the
// pixel positions the composition gives. Painting never reads the disk and never changes the
// view buffer.
#pragma once

#include "app/app_state.h"
#include "viewer/viewer_screen.h"

class QPainter;

namespace vartena::viewer::ui {

// The screen of the current view mode (lines in cp1251).
ViewerScreen viewerScreen(const app::AppState& app);
void paintViewer(QPainter& painter, const app::AppState& app);

}  // namespace vartena::viewer::ui
