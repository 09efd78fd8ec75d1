// The main window's menu "Menu1": every popup, item and separator in menu order, with the
// Russian and English text of each. The shell builds its menu bar from this table and relabels
// it from the same table at every language switch, so positions and identifiers never change.
#pragma once

#include <span>

#include "texts/language.h"

namespace vartena::texts {

enum class MenuEntryKind {
  Popup,      // opens a popup: a menu-bar caption or a sub-popup; closed by EndPopup
  EndPopup,
  Item,       // a command item
  Separator,
};

struct MenuEntry {
  MenuEntryKind kind;
  int commandId;  // Item only; 0 otherwise
  TextPair text;  // Popup and Item
};

// The whole menu in order. The last menu-bar popup is "Lang", which keeps its texts in both languages.
std::span<const MenuEntry> mainMenu();

// Number of menu-bar popups relabelled by position (all but "Lang").
constexpr int kRelabelledMenuBarPopups = 8;

// The text of command item id in lang, or nullptr when the menu has no such item.
const char* menuItemText(int commandId, UiLanguage lang);

}  // namespace vartena::texts
