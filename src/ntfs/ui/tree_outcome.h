// How command 2206 ends after its worker: which message the main window shows, whether the run
// ends (termination function), and which internal command opens the result. Plain decisions over
// the scans' reports, so that every way out is testable without windows.
#pragma once

#include <cstdint>
#include <string>

#include "fat/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "tree/scan_counters.h"
#include "widgets/message_box.h"
#include "texts/language.h"

namespace vartena::ntfs::ui {

struct TreeOutcome {
  const texts::MessagePair* message = nullptr;  // nullptr: no message
  widgets::MessageIcon icon = widgets::MessageIcon::Error;
  bool appendDetail = false;  // the report's error text goes below the message
  bool endRun = false;        // the message is followed by the termination function
  int followUp = 0;           // the internal command that opens the result (801, 802), 0 for none
};

TreeOutcome ntfsOutcome(ScanStatus status);
// After run(); a failed preparation (fat32PreparationOutcome) never gets this far.
TreeOutcome fat32Outcome(fat::Fat32ScanStatus status);
// After prepare(): Done goes on to the worker (followUp 0, no message); the rest end the command.
TreeOutcome fat32PreparationOutcome(fat::Fat32ScanStatus status);

// The message of an outcome in the language (outcome.message must be set).
widgets::MessageRequest outcomeMessage(const TreeOutcome& outcome, texts::UiLanguage lang, const std::string& detail);

// The warning at the end of a scan that built its tree but could not read some MFT records.
widgets::MessageRequest recordsLostMessage(std::uint64_t records, texts::UiLanguage lang);

// The information shown when the result is written but no browser is available: where the result
// is, and the counters of the WAIT window (and the MFT records that could not be read).
widgets::MessageRequest treeReadyMessage(const tree::ScanCounters& counters, const std::string& resultPath,
                                       texts::UiLanguage lang);

}  // namespace vartena::ntfs::ui
