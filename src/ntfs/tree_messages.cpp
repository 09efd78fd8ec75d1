#include "ntfs/tree_messages.h"

#include "texts/tree_texts.h"

namespace vartena::ntfs {

std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial) {
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  return texts::kDiskNotFoundLead.in(lang) + s + texts::kDiskNotFoundTail.in(lang);
}

const texts::TextPair& stageName(ScanStage stage) {
  switch (stage) {
    case ScanStage::ReadingMft: return texts::kStageReadingMft;
    case ScanStage::ExtractingMft: return texts::kStageExtracting;
    case ScanStage::CreatingTree: return texts::kStageCreatingTree;
    case ScanStage::Idle: break;
  }
  return texts::kScanTitlePrefix;
}

const texts::MessagePair* scanMessage(ScanStatus status) {
  switch (status) {
    case ScanStatus::AttributeListInMft: return &texts::kAttributeListMessage;
    case ScanStatus::NoFileSelected: return &texts::kNoFileMessage;
    case ScanStatus::MftTooLarge: return &texts::kMftTooLongMessage;
    default: return nullptr;
  }
}

}  // namespace vartena::ntfs
