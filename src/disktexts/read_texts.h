// The texts of reading a disk: the header line of the read-error log and the warning of a
// failed sector read, in the UI language.
#pragma once

#include <string>

#include "texts/language.h"

namespace vartena::disktexts {

// The 55-byte first line of the read-error log (cp1251, CR LF at its end). The disk layer's
// ErrorLog writes it as it is given.
std::string errorLogHeader(texts::UiLanguage lang);

// The warning shown for a failed read of a run of sectors, UTF-8: title "I/O  error." and
// "Error reading " with the system error code right-aligned in five positions and a space.
struct MessageText {
  std::string title;
  std::string text;
};
MessageText readRunErrorMessage(texts::UiLanguage lang, int systemCode);

}  // namespace vartena::disktexts
