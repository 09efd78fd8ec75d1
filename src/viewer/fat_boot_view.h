// The FAT boot sector interpretation ('B'): the boot-sector table with the FAT-16 and FAT-32
// fields over the first sector of the view buffer, whatever it holds.
#pragma once

#include <string>
#include <vector>

#include "disk/le_bytes.h"
#include "texts/language.h"

namespace vartena::viewer {

std::vector<std::string> fatBootView(disk::ByteSpan sector, texts::UiLanguage lang);

}  // namespace vartena::viewer
