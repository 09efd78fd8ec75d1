/*
 * Turns the status a scan reports into what the user is told and what happens next. The status
 * mappings yield a TreeOutcome: one with a message can be passed to outcomeMessage, which picks
 * the language and adds the detail if asked, while a finished scan carries a command instead. The
 * other two builders skip TreeOutcome and make a warning or a summary straight from counts.
 * Nothing here keeps state or shows a window.
 */
#include "ntfs/ui/tree_outcome.h"

#include <cstdio>

#include "ntfs/tree_messages.h"
#include "widgets/command_ids.h"
#include "texts/text_pairs.h"
#include "texts/tree_texts.h"

namespace vartena::ntfs::ui {
namespace {

using widgets::MessageIcon;

// The outcome keeps the pointer, not a copy, so the message must outlive it. followUp is 0, so a
// failure opens no result.
TreeOutcome fail(const texts::MessagePair* message, bool appendDetail, bool endRun) {
  return TreeOutcome{message, widgets::MessageIcon::Error, appendDetail, endRun, 0};
}

}  // namespace

TreeOutcome ntfsOutcome(ScanStatus status) {
  switch (status) {
    // The icon is only a filler: the message is null, and outcomeMessage would dereference it.
    case ScanStatus::Done: return TreeOutcome{nullptr, widgets::MessageIcon::Information, false, false, widgets::cmd::kOpenNtfsTree};
    case ScanStatus::AttributeListInMft: return fail(&texts::kAttributeListMessage, false, false);
    case ScanStatus::NoFileSelected: return fail(&texts::kNoFileMessage, false, false);
    // The detail is how many records could not be read (recordsLostText).
    case ScanStatus::RecordsUnreadable: return fail(&texts::kRecordsUnreadableMessage, true, false);
    case ScanStatus::MftTooLarge: return fail(&texts::kMftTooLongMessage, false, true);
    case ScanStatus::MftUnreadable: return fail(&texts::kMftUnreadableMessage, true, false);
    case ScanStatus::DiskUnavailable: return fail(&texts::kDiskUnavailableMessage, true, false);
    // A result that cannot be created is a condition the run cannot continue from.
    case ScanStatus::ResultNotWritten: return fail(&texts::kResultNotWrittenMessage, true, true);
  }
  // Reached only by a value with no case above, which is then reported like an unavailable disk.
  return fail(&texts::kDiskUnavailableMessage, true, false);
}

TreeOutcome fat32Outcome(fat::Fat32ScanStatus status) {
  switch (status) {
    case fat::Fat32ScanStatus::Done:
      return TreeOutcome{nullptr, widgets::MessageIcon::Information, false, false, widgets::cmd::kOpenFatTree};
    case fat::Fat32ScanStatus::NoFileSelected: return fail(&texts::kNoFileMessage, false, false);
    case fat::Fat32ScanStatus::DiskUnavailable: return fail(&texts::kDiskUnavailableMessage, true, false);
    case fat::Fat32ScanStatus::BadVolume: return fail(&texts::kBadFatVolumeMessage, true, false);
    // Ends the run, whereas ntfsOutcome lets it go on after MftUnreadable.
    case fat::Fat32ScanStatus::FatUnreadable: return fail(&texts::kFatUnreadableMessage, true, true);
    case fat::Fat32ScanStatus::ResultNotWritten: return fail(&texts::kResultNotWrittenMessage, true, true);
  }
  return fail(&texts::kDiskUnavailableMessage, true, false);
}

TreeOutcome fat32PreparationOutcome(fat::Fat32ScanStatus status) {
  // Done is caught before fat32Outcome, which would answer it with kOpenFatTree before the worker
  // has built a tree.
  if (status == fat::Fat32ScanStatus::Done) return TreeOutcome{nullptr, widgets::MessageIcon::Information, false, false, 0};
  return fat32Outcome(status);
}

widgets::MessageRequest outcomeMessage(const TreeOutcome& outcome, texts::UiLanguage lang, const std::string& detail) {
  widgets::MessageRequest request;
  request.icon = outcome.icon;
  request.title = outcome.message->title.in(lang);
  request.text = outcome.message->text.in(lang);
  if (outcome.appendDetail && !detail.empty()) request.text += "\r\n\r\n" + detail;
  return request;
}

widgets::MessageRequest recordsLostMessage(std::uint64_t records, texts::UiLanguage lang) {
  return widgets::MessageRequest{widgets::MessageIcon::Warning, texts::kRecordsLostTitle.in(lang),
                                 recordsLostText(lang, records), false};
}

widgets::MessageRequest treeReadyMessage(const tree::ScanCounters& c, const std::string& resultPath, texts::UiLanguage lang) {
  // Relaxed loads put no order between the counters, so the rows agree with each other only once
  // counting has stopped.
  constexpr auto r = std::memory_order_relaxed;
  std::string text = resultPath + "\r\n\r\n";
  char line[160];
  auto row = [&](const texts::TextPair& label, unsigned long long existing, unsigned long long deleted) {
    // snprintf cuts the row at 159 characters; the label is added outside the buffer, so its
    // length cannot push the numbers out.
    std::snprintf(line, sizeof line, ":  %s %llu,  %s %llu\r\n", texts::kWaitExisting.in(lang), existing,
                  texts::kWaitDeleted.in(lang), deleted);
    text += label.in(lang);
    text += line;
  };
  row(texts::kWaitFilesFound, c.existingFound.load(r), c.deletedFound.load(r));
  row(texts::kWaitFilesSelected, c.existingSelected.load(r), c.deletedSelected.load(r));
  row(texts::kWaitFolders, c.existingFolders.load(r), c.deletedFolders.load(r));
  // Whole millions of bytes, rounded down: 2,999,999 bytes shows as 2.
  row(texts::kWaitTotalSize, c.existingFoundBytes.load(r) / 1'000'000, c.deletedFoundBytes.load(r) / 1'000'000);
  row(texts::kWaitSelectedSize, c.existingSelectedBytes.load(r) / 1'000'000,
      c.deletedSelectedBytes.load(r) / 1'000'000);
  if (const std::uint64_t lost = c.unreadableRecords.load(r); lost != 0) text += "\r\n" + recordsLostText(lang, lost);
  return widgets::MessageRequest{widgets::MessageIcon::Information, texts::kTreeReadyTitle.in(lang), text, false};
}

}  // namespace vartena::ntfs::ui
