// The texts a tree reconstruction shows, chosen by its stage: the stage name of the progress
// window's title; and the question asked when the disk of a stored result is missing.
#pragma once

#include <string>

#include "tree/scan_counters.h"
#include "texts/language.h"

namespace vartena::ntfs {

// The question asked when no disk carries the stored serial, with the serial (20 characters) in it.
std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial);

// The stage name shown in the progress window's title.
const texts::TextPair& stageName(tree::ScanStage stage);

}  // namespace vartena::ntfs
