// The start-up steps before the main window: language, program folder, the rights probe on
// disk 0, the work areas, the first disk and partition catalogue, the language's texts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "disk/disk_provider.h"
#include "shell/shell_options.h"
#include "app/app_state.h"

namespace vartena::shell {

// Which wording the rights message takes: 'X' when only root or the "disk" group can give the
// rights, '7' on a desktop where pkexec can start the program with them.
enum class RightsFlavour : char { Plain = 'X', Desktop = '7' };

// '7' when an executable "pkexec" lies in one of the PATH directories.
RightsFlavour rightsFlavour(const char* pathVariable);

struct StartupMessage {
  std::string title;  // UTF-8, in the start-up language
  std::string text;
};

// The message for a disk 0 that cannot be opened for reading.
StartupMessage rightsMessage(RightsFlavour flavour, texts::UiLanguage lang, const std::string& disk0Path);

// The disk provider of the options: --disk arguments, or the machine's disks under sysBlockDir.
// Fails with a message for --disk arguments that cannot be used.
disk::Result<std::unique_ptr<disk::DiskProvider>> diskProviderFor(const ShellOptions& options,
                                                                   const std::string& sysBlockDir = "/sys/block");

// Steps 1 to 9 of the start-up on app: language, program folder (the current directory, after a
// change into --folder), the rights probe, the work areas, the catalogue, the texts. Returns false
// with the message to show when the run cannot go on; the caller shows it and ends.
bool prepareApp(app::AppState& app, const ShellOptions& options, std::unique_ptr<disk::DiskProvider> disks,
                RightsFlavour flavour, StartupMessage& failure);

// Reads the disk catalogue and partition tables afresh into app.
void rebuildCatalogue(app::AppState& app);

// The disk preselected in disk-choice dialogs: the first present disk from 7 down to 0; no flag
// set when none is present. Also takes that disk's geometry into app.currentGeometry.
void chooseInitialDisk(app::AppState& app);

// "%04d.%02d.%02d  %02d:%02d " of the local time now.
std::string startTimeTextNow();

// Reservation sizes of the two work areas.
inline constexpr std::size_t kPhotoWorkAreaBytes = 15'360'512;
inline constexpr std::size_t kTreeWorkAreaBytes = 2'400'000;

}  // namespace vartena::shell
