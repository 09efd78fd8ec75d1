// The icons of the browser: one per file kind of the 26-icon list (index from iconOfExtension),
// taken from the desktop icon theme where it has one, drawn here otherwise.
#pragma once

#include <QIcon>

namespace vartena::browser::ui {

constexpr int kIconCount = 26;

// The icon of an index of the list (0 a plain file, 1 a folder, 2.. the file kinds).
QIcon fileKindIcon(int index);
// The folder icon of the tree, with its opened form for the selected item.
QIcon treeFolderIcon();
// The theme name tried for an index ("" when none fits).
const char* themeIconName(int index);

}  // namespace vartena::browser::ui
