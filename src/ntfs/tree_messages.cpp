#include "ntfs/tree_messages.h"

#include "texts/tree_texts.h"

namespace vartena::ntfs {

std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial) {
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return texts::kDiskNotFoundLead.in(lang) + s + texts::kDiskNotFoundTail.in(lang);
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
