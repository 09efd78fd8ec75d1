// The texts of the tree reconstruction: stage names for the progress window's title and the
// messages of the scans and of opening a result, in both languages (UTF-8 in the source).
#pragma once

#include <string>

#include "ntfs/mft_scan.h"
#include "ntfs/scan_counters.h"
#include "texts/language.h"

namespace vartena::ntfs {

struct MessageText {
  texts::TextPair title;
  texts::TextPair text;
};

inline constexpr texts::TextPair kScanTitlePrefix{"ПОИСК И ФИЛЬТРАЦИЯ ФАЙЛОВ", "SEARCH AND FILTERING OF FILES"};
inline constexpr texts::TextPair kStageReadingMft{"ЧТЕНИЕ ТАБЛИЦЫ MTF В ПАМЯТЬ", "READING THE TABLE OF MTF IN MEMORY"};
inline constexpr texts::TextPair kStageExtracting{"ИЗВЛЕЧЕНИЕ ИНФОРМАЦИИ ИЗ MTF", "EXTRACTION OF INFORMATION FROM MTF"};
inline constexpr texts::TextPair kStageCreatingTree{"СОЗДАНИЕ ФАЙЛА ДЕРЕВА КАТАЛОГОВ", "CREATE A FILE DIRECTORY TREE"};

inline constexpr MessageText kAttributeListMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"В главной записи таблицы $MFT найден атрибут\r\n\r\n                          ATTRIBUTE_LIST $20.\r\n\r\n"
     "Такое строение таблицы MFT встречается редко, в этой\r\nверсии программы обработка таких структур\r\n"
     "не реализована.",
     "In the main table entries $MFT found attribute\r\n\r\n                          ATTRIBUTE_LIST $20.\r\n\r\n"
     "This is rarely met by a variety of formation of the\r\ntable MFT, in this version of the program processing\r\n"
     "such structures has not been implemented."}};

inline constexpr MessageText kNoFileMessage{
    {"Ошибка поиска файлов", "Error search for files"},
    {"На диске не обнаружено ни одного файла, \r\nудовлетворяющего критериям поиска. ",
     "On the disk is not detected a single file \r\nthat satisfy the search criteria. "}};

inline constexpr MessageText kMftTooLongMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Слишком длинная таблица  MFT. \r\n\r\nСообщите о ситуации в Vartena.",
     "The MFT table is too long.\r\n\r\nReport the situation to Vartena."}};

inline constexpr MessageText kResultMissingMessage{
    {"Файл VartenaDataRecoverySAVE.bin не обнаружен.", "File VartenaDataRecoverySAVE.bin was not found."},
    {"В текущем каталоге программа не смогла найти файл, \r\nсодержащий результат предыдущей реконструкции.",
     "The program could not find the file containing the result \r\nof the previous reconstruction in the current directory. "}};

inline constexpr MessageText kResultDamagedMessage{
    {"Файл VartenaDataRecoverySAVE.bin повреждён.", "File VartenaDataRecoverySAVE.bin is damaged."},
    {"Файл результата реконструкции имеет неверную длину или заголовок \r\nи не может быть прочитан.",
     "The result file of the reconstruction has a wrong length or header \r\nand cannot be read."}};

inline constexpr texts::TextPair kDiskNotFoundTitle{"Проблемный диск не ныйден", "The problem disk is not found"};

// The question asked when no disk carries the stored serial, with the serial (20 characters) in it.
std::string diskNotFoundText(texts::UiLanguage lang, const std::string& serial);

// The stage name shown in the progress window's title.
const texts::TextPair& stageName(ScanStage stage);

// The message of a scan that ended without a tree (nullptr for Done and the disk/file failures,
// which carry the system's error text in ScanReport::detail).
const MessageText* scanMessage(ScanStatus status);

}  // namespace vartena::ntfs
