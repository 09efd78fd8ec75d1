/*
 * Builds the message parts that the writing jobs put together: a refusal, the place where a write
 * stopped, and the state of the partition table. The functions hold no state and take the language
 * with each call. refusalMessage() wraps refusalText() and lowLevelWriteMessage() wraps
 * writeStoppedLine(), so a changed wording shows up in both the short and the full form.
 */
#include "operations/write_messages.h"

#include "texts/service_texts.h"

namespace vartena::operations {

const char* refusalText(service::WriteRefusal refusal, texts::UiLanguage lang) {
  using service::WriteRefusal;
  // The switch has no default; a value without a case here ends at the empty text below.
  switch (refusal) {
    case WriteRefusal::None: return "";
    case WriteRefusal::NoSuchDisk: return texts::kRefusedNoSuchDisk.in(lang);
    case WriteRefusal::OpenFailed: return texts::kRefusedOpenFailed.in(lang);
    case WriteRefusal::Busy: return texts::kRefusedBusy.in(lang);
    case WriteRefusal::UnknownDevice: return texts::kRefusedUnknownDevice.in(lang);
    case WriteRefusal::IdentityChanged: return texts::kRefusedIdentityChanged.in(lang);
    case WriteRefusal::SystemDisk: return texts::kRefusedSystemDisk.in(lang);
    case WriteRefusal::ProgramDisk: return texts::kRefusedProgramDisk.in(lang);
    case WriteRefusal::MountedPartition: return texts::kRefusedMounted.in(lang);
    case WriteRefusal::Held: return texts::kRefusedHeld.in(lang);
    case WriteRefusal::LoopBacking: return texts::kRefusedLoopBacking.in(lang);
    case WriteRefusal::SameDevice: return texts::kRefusedSameDevice.in(lang);
    case WriteRefusal::NotMarked: return texts::kRefusedNotMarked.in(lang);
  }
  return "";
}

JobMessage refusalMessage(service::WriteRefusal refusal, const std::string& detail, texts::UiLanguage lang) {
  JobMessage m{MessageKind::Warning, texts::kWriteRefusedTitle.in(lang), refusalText(refusal, lang)};
  // The detail goes under a blank line; an empty one adds no trailing gap.
  if (!detail.empty()) m.text += "\r\n\r\n" + detail;
  return m;
}

std::string writeStoppedLine(const service::WriteFailure& failure, texts::UiLanguage lang) {
  // LBA 62 with code 5 puts 62 after the first text, 5 after the second and a full stop at the
  // end.
  return std::string(texts::kWriteStoppedAtLba.in(lang)) + std::to_string(failure.lba) + texts::kSystemErrorCode.in(lang) +
         std::to_string(failure.systemCode) + ".";
}

JobMessage lowLevelWriteMessage(const service::WriteFailure& failure, texts::UiLanguage lang) {
  JobMessage m{MessageKind::Error, texts::kLowLevelWriteError.title.in(lang), texts::kLowLevelWriteError.text.in(lang)};
  m.text += "\r\n\r\n" + writeStoppedLine(failure, lang);
  return m;
}

std::string tableRereadLine(disk::TableReread table, texts::UiLanguage lang) {
  // Empty means there is nothing to tell; zeroMessage() tests for that before it adds a paragraph.
  switch (table) {
    case disk::TableReread::Reread: return texts::kTableReread.in(lang);
    case disk::TableReread::Refused: return texts::kTableRereadRefused.in(lang);
    case disk::TableReread::NotNeeded:
    case disk::TableReread::NotABlockDevice: return {};
  }
  return {};
}

}  // namespace vartena::operations
