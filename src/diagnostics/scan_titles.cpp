/*
 * Puts the drive letter, or for the completion title the disk digit, into a title template; a
 * driveLetter of 0 selects the physical disk form.
 */
#include "diagnostics/scan_titles.h"

#include "texts/diagnostic_texts.h"

namespace vartena::diagnostics {

std::string scanWindowTitle(texts::UiLanguage lang, const AnalysisTarget& target) {
  if (target.driveLetter == 0) return texts::kScanTitlePhysical.in(lang);
  std::string title = texts::kScanTitleLogical.in(lang);
  if (lang == texts::UiLanguage::Russian) {
    // The Russian template has to contain a '?', whose place the letter takes.
    title[title.find('?')] = target.driveLetter;
  } else {
    title += target.driveLetter;
    title += ":  ";
  }
  return title;
}

std::string completionTitle(texts::UiLanguage lang, const AnalysisTarget& target) {
  std::string title = texts::kCompletionTitle.in(lang);
  const std::size_t dots = title.find("...");
  if (target.driveLetter == 0) {
    // Only the last dot changes: disk 0 turns "..." into "..1".
    title[dots + 2] = static_cast<char>('1' + (target.disk & 7));
  } else {
    title.replace(dots, 3, std::string{target.driveLetter, ':', ' '});
  }
  return title;
}

}  // namespace vartena::diagnostics
