// How command 2206 ends after its worker: which message the main window shows, whether the run
// ends (termination function), and which internal command opens the result. Plain decisions over
// the scans' reports, so that every way out is testable without windows.
#pragma once

#include <string>

#include "ntfs/fat32_tree.h"
#include "ntfs/mft_scan.h"
#include "ntfs/scan_counters.h"
#include "ntfs/tree_texts.h"
#include "shell/message_box.h"
#include "texts/language.h"

namespace vartena::ntfs::ui {

// The scan failures that carry no text of their own in the scans' texts; the system's error
// text of the report follows the text on a line of its own.
inline constexpr MessageText kDiskUnavailableMessage{
    {"Диск недоступен", "The disk is not available"},
    {"Диск логического тома не удалось открыть для чтения.\r\nДерево каталогов не построено.",
     "The disk of the logical drive could not be opened for reading.\r\nThe directory tree has not been built."}};

inline constexpr MessageText kMftUnreadableMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"Главную запись таблицы $MFT не удалось прочитать или разобрать.\r\nДерево каталогов не построено.",
     "The main entry of the table $MFT could not be read or decoded.\r\nThe directory tree has not been built."}};

inline constexpr MessageText kResultNotWrittenMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Не удалось создать файл результата VartenaDataRecoverySAVE.bin \r\nв папке программы.",
     "The result file VartenaDataRecoverySAVE.bin could not be created \r\nin the program folder."}};

inline constexpr MessageText kFatUnreadableMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Таблицу FAT логического диска не удалось прочитать.\r\nДальнейшая работа программы невозможна.",
     "The FAT table of the logical drive could not be read.\r\nFurther work of the program is impossible."}};

inline constexpr MessageText kBadFatVolumeMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"Параметры загрузочного сектора не описывают том FAT-32.\r\nДерево каталогов не построено.",
     "The boot sector parameters do not describe a FAT-32 volume.\r\nThe directory tree has not been built."}};

// Shown at the end of a scan whose result has no browser to open it.
inline constexpr texts::TextPair kTreeReadyTitle{"Реконструкция дерева каталогов завершена",
                                                 "Reconstruction of the directory tree is complete"};

struct TreeOutcome {
  const MessageText* message = nullptr;  // nullptr: no message
  shell::MessageIcon icon = shell::MessageIcon::Error;
  bool appendDetail = false;  // the report's error text goes below the message
  bool endRun = false;        // the message is followed by the termination function
  int followUp = 0;           // the internal command that opens the result (801, 802), 0 for none
};

TreeOutcome ntfsOutcome(ScanStatus status);
// After run(); a failed preparation (fat32PreparationOutcome) never gets this far.
TreeOutcome fat32Outcome(Fat32ScanStatus status);
// After prepare(): Done goes on to the worker (followUp 0, no message); the rest end the command.
TreeOutcome fat32PreparationOutcome(Fat32ScanStatus status);

// The message of an outcome in the language (outcome.message must be set).
shell::MessageRequest outcomeMessage(const TreeOutcome& outcome, texts::UiLanguage lang, const std::string& detail);

// The information shown when the result is written but no browser is available: where the result
// is, and the counters of the WAIT window.
shell::MessageRequest treeReadyMessage(const ScanCounters& counters, const std::string& resultPath,
                                       texts::UiLanguage lang);

}  // namespace vartena::ntfs::ui
