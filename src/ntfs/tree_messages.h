// The texts a tree reconstruction shows: the stage name of the progress window's title, how many
// MFT records it could not read, and the question asked when the disk of a stored result is missing.
#pragma once

#include <cstdint>
#include <string>

#include "tree/scan_counters.h"
#include "texts/language.h"

namespace vartena::ntfs {

// The question asked when no disk carries the stored serial, with the serial (20 characters) in it.
std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial);

// The stage name shown in the progress window's title.
const texts::TextPair& stageName(tree::ScanStage stage);

// How many MFT records a scan could not read, and what that means for the tree (the lead, the
// number, the tail).
std::string recordsLostText(texts::UiLanguage lang, std::uint64_t records);

}  // namespace vartena::ntfs
