// A dialog larger than the screen it opens on keeps its size and scrolls: its content goes into a
// scroll area, and the dialog takes the content's size, at most the screen's available area.
#pragma once

class QDialog;
class QScrollArea;
class QWidget;

namespace vartena::diagnostics::ui {

// Makes content the scrolled child of dialog (which must have no layout yet) and sizes dialog.
QScrollArea* fitToScreen(QDialog* dialog, QWidget* content);

}  // namespace vartena::diagnostics::ui
