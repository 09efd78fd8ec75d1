// The folder choice of the operations that write into a folder the user chooses: the window
// caption, the path it stands in (editable), the folders there, and the operation's prompt below.
#pragma once

#include <QString>

class QWidget;

namespace vartena::widgets {

// Shows the choice, opened at start (the program's folder when start is empty or gone); returns
// the chosen folder, or an empty text when the user cancelled.
QString chooseFolder(QWidget* parent, const QString& caption, const QString& prompt, const QString& start);

}  // namespace vartena::widgets
