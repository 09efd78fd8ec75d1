// Where a scan's result and listing files go, and in which language the listing's header is.
#pragma once

#include <string>

#include "texts/language.h"

namespace vartena::tree {

struct ScanOutput {
  std::string folder = ".";
  texts::UiLanguage language = texts::UiLanguage::English;
};

}  // namespace vartena::tree
