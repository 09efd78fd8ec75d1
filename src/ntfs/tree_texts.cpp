/*
 * Selects the reconstruction's texts by language, scan stage or scan status. Stage names and
 * messages are handed out as references or pointers to the constants of the header, so callers own
 * nothing; only the question about the missing disk is built anew.
 */
#include "ntfs/tree_texts.h"

namespace vartena::ntfs {

std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial) {
  // The serial takes exactly 20 columns in the message: a longer one is cut, a shorter one gets
  // blanks at its end.
  std::string s = serial.substr(0, 20);
  s.resize(20, ' ');
  if (lang == texts::UiLanguage::Russian) {
    return "На компьютере нет диска с серийным номером \r\n\r\n                  " + s +
           "  \r\n\r\nВы можете только просматривать структуру и содержимое \r\n"
           "реконструированного дерева каталогов. \r\n\r\n            ПРОДОЛЖИТЬ ПРОСМОТР?";
  }
  return "There is no serial number disc on  the  computer \r\n\r\n                  " + s +
         "  \r\n\r\nYou can only view the structure and content of \r\nthe reconstructed directory tree. \r\n\r\n"
         "            CONTINUE TO VIEW?";
}

const texts::TextPair& stageName(ScanStage stage) {
  switch (stage) {
    case ScanStage::ReadingMft: return kStageReadingMft;
    case ScanStage::ExtractingMft: return kStageExtracting;
    case ScanStage::CreatingTree: return kStageCreatingTree;
    case ScanStage::Idle: break;
  }
  return kScanTitlePrefix;
}

const MessageText* scanMessage(ScanStatus status) {
  switch (status) {
    case ScanStatus::AttributeListInMft: return &kAttributeListMessage;
    case ScanStatus::NoFileSelected: return &kNoFileMessage;
    case ScanStatus::MftTooLarge: return &kMftTooLongMessage;
    // A status without a message of its own ends here, so the caller must test for nullptr before
    // using the result.
    default: return nullptr;
  }
}

}  // namespace vartena::ntfs
