// Opening the last result in the browser: the commands 801 (an NTFS tree scan ended, or the
// reopen), 802 (a FAT-32 tree scan ended) and 2108 (reopen the last result). The result file is
// read from the program folder and its source disk looked up by serial number; a missing file
// ends the run, a damaged one is reported; without the source disk the user may view only.
#pragma once

#include <functional>

namespace vartena::widgets {
class ShellServices;
}

namespace vartena::browser::ui {

class BrowserWindow;

enum class ResultOpening {
  AfterScan,  // titled with the scanned drive letter (AppState::lastScanLetter)
  Reopen,     // titled with the disk's serial number
};

// Reads the result, asks what the situation needs and runs the browser.
void openLastResult(widgets::ShellServices& shell, ResultOpening how);

// How the browser window is run once set up (by default exec()); tests replace it.
using BrowserRunner = std::function<void(BrowserWindow& window)>;
BrowserRunner setBrowserRunner(BrowserRunner runner);

// Adds 801, 802 and 2108 to the shell's command table.
void registerResultCommands(widgets::ShellServices& shell);

}  // namespace vartena::browser::ui
