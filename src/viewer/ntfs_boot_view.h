// The NTFS boot sector interpretation ('N'): the boot-sector table over the first sector of the
// view buffer, whatever it holds.
#pragma once

#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "texts/language.h"

namespace vartena::viewer {

std::vector<std::string> ntfsBootView(disk::ByteSpan sector, texts::UiLanguage lang);

}  // namespace vartena::viewer
