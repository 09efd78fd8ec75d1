// Paints the viewer's screens: the composed screen of the view mode in the screens' font, at the
// pixel positions the composition gives. Painting never reads the disk and never changes the
// view buffer.
#pragma once

#include "shell/screen_layout.h"
#include "state/app_state.h"

class QPainter;

namespace vartena::viewer::ui {

// The screen of the current view mode as the shell's layout (lines in UTF-8).
shell::ScreenLayout viewerLayout(const state::AppState& app);
void paintViewer(QPainter& painter, const state::AppState& app);

}  // namespace vartena::viewer::ui
