/*
 * Fetches the read-error texts for a language: the log header converted to cp1251, the warning
 * left in UTF-8.
 */
#include "disktexts/read_texts.h"

#include <cstdio>

#include "texts/cp1251.h"
#include "texts/disk_texts.h"

namespace vartena::disktexts {

std::string errorLogHeader(texts::UiLanguage lang) { return texts::utf8ToCp1251(texts::kErrorLogHeader.in(lang)); }

MessageText readRunErrorMessage(texts::UiLanguage lang, int systemCode) {
  char code[16];
  // Code 23 gives three spaces, "23" and a space.
  std::snprintf(code, sizeof code, "%5d ", systemCode);
  return MessageText{texts::kReadRunErrorTitle.in(lang), std::string(texts::kReadRunErrorText.in(lang)) + code};
}

}  // namespace vartena::disktexts
