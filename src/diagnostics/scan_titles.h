// The titles of one analysis, filled afresh from their templates in the language of the moment:
// the SCAN window's and the completion title of EndAnaliz (UTF-8).
#pragma once

#include <string>

#include "disk/disk_types.h"
#include "texts/language.h"

namespace vartena::diagnostics {

// What was chosen in VDN: a logical drive by its letter, or a physical disk by its number.
struct AnalysisTarget {
  char driveLetter = 0;  // 'C'..'Z', 0 for a physical disk
  disk::DiskNumber disk = 0;
};

std::string scanWindowTitle(texts::UiLanguage lang, const AnalysisTarget& target);
std::string completionTitle(texts::UiLanguage lang, const AnalysisTarget& target);

}  // namespace vartena::diagnostics
