/*
 * Puts together the reconstruction's messages from a lead, a value and a tail in the chosen
 * language, and picks the text for a scan stage.
 */
#include "ntfs/tree_messages.h"

#include "texts/tree_texts.h"

namespace vartena::ntfs {

std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial) {
  // Cut, then padded with blanks: the tail starts 20 characters after the lead whatever the
  // serial's length, even for an empty one.
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return texts::kDiskNotFoundLead.in(lang) + s + texts::kDiskNotFoundTail.in(lang);
}

std::string recordsLostText(texts::UiLanguage lang, std::uint64_t records) {
  return texts::kRecordsLostLead.in(lang) + std::to_string(records) + texts::kRecordsLostTail.in(lang);
}

const texts::TextPair& stageName(tree::ScanStage stage) {
  switch (stage) {
    case tree::ScanStage::ReadingMft: return texts::kStageReadingMft;
    case tree::ScanStage::ExtractingMft: return texts::kStageExtracting;
    case tree::ScanStage::CreatingTree: return texts::kStageCreatingTree;
    case tree::ScanStage::Idle: break;
  }
  return texts::kScanTitlePrefix;
}

}  // namespace vartena::ntfs
