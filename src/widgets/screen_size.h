// The main window's sizes, which a command handler asks for when it changes the screen.
#pragma once

namespace vartena::widgets {

// The start screen, the disk table and the two sector-view sizes (outer sizes, frame included).
enum class ScreenSize { Start, Table, Sector595, Sector605 };

}  // namespace vartena::widgets
