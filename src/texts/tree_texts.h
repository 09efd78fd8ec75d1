// The texts of the tree reconstruction: stage names for the progress window's title, the
// messages of the scans, of their outcome and of opening a result, in both languages.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// The title prefix and the stage names, in the order the scans go through them.
inline constexpr TextPair kScanTitlePrefix{"ПОИСК И ФИЛЬТРАЦИЯ ФАЙЛОВ", "SEARCH AND FILTERING OF FILES"};
inline constexpr TextPair kStageReadingMft{"ЧТЕНИЕ ТАБЛИЦЫ MTF В ПАМЯТЬ", "READING THE TABLE OF MTF IN MEMORY"};
inline constexpr TextPair kStageExtracting{"ИЗВЛЕЧЕНИЕ ИНФОРМАЦИИ ИЗ MTF", "EXTRACTION OF INFORMATION FROM MTF"};
inline constexpr TextPair kStageCreatingTree{"СОЗДАНИЕ ФАЙЛА ДЕРЕВА КАТАЛОГОВ", "CREATE A FILE DIRECTORY TREE"};

// Scans that end without a tree.
inline constexpr MessagePair kAttributeListMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"В главной записи таблицы $MFT найден атрибут\r\n\r\n                          ATTRIBUTE_LIST $20.\r\n\r\n"
     "Такое строение таблицы MFT встречается редко, в этой\r\nверсии программы обработка таких структур\r\n"
     "не реализована.",
     "In the main table entries $MFT found attribute\r\n\r\n                          ATTRIBUTE_LIST $20.\r\n\r\n"
     "This is rarely met by a variety of formation of the\r\ntable MFT, in this version of the program processing\r\n"
     "such structures has not been implemented."}};

inline constexpr MessagePair kNoFileMessage{
    {"Ошибка поиска файлов", "Error search for files"},
    {"На диске не обнаружено ни одного файла, \r\nудовлетворяющего критериям поиска. ",
     "On the disk is not detected a single file \r\nthat satisfy the search criteria. "}};

// MFT records that could not be read (unreadable sectors, or runs past the end of the volume or
// the disk). A scan that selected no file and lost records ends with the message; one that built
// its tree says how many it lost: the lead, the number, the tail.
inline constexpr MessagePair kRecordsUnreadableMessage{
    {"Ошибка поиска файлов", "Error search for files"},
    {"Ни одного файла, удовлетворяющего критериям поиска, не прочитано: \r\n"
     "часть записей таблицы MFT прочитать не удалось. ",
     "Not a single file that satisfies the search criteria could be read: \r\n"
     "some records of the table MFT could not be read. "}};
inline constexpr TextPair kRecordsLostTitle{"Часть записей MFT не прочитана", "Some MFT records were not read"};
inline constexpr TextPair kRecordsLostLead{"Не прочитано записей таблицы MFT: ", "MFT records that could not be read: "};
inline constexpr TextPair kRecordsLostTail{
    "\r\n(нечитаемые секторы или места за концом диска).\r\n"
    "Файлы и папки, которые они описывали, в дерево каталогов не вошли.",
    "\r\n(unreadable sectors, or places past the end of the disk).\r\n"
    "The files and folders they described are not in the directory tree."};

inline constexpr MessagePair kMftTooLongMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Слишком длинная таблица  MFT. \r\n\r\nСообщите о ситуации в Vartena.",
     "The MFT table is too long.\r\n\r\nReport the situation to Vartena."}};

// Opening a stored result.
inline constexpr MessagePair kResultMissingMessage{
    {"Файл VartenaDataRecoverySAVE.bin не обнаружен.", "File VartenaDataRecoverySAVE.bin was not found."},
    {"В текущем каталоге программа не смогла найти файл, \r\nсодержащий результат предыдущей реконструкции.",
     "The program could not find the file containing the result \r\nof the previous reconstruction in the current directory. "}};

inline constexpr MessagePair kResultDamagedMessage{
    {"Файл VartenaDataRecoverySAVE.bin повреждён.", "File VartenaDataRecoverySAVE.bin is damaged."},
    {"Файл результата реконструкции имеет неверную длину или заголовок \r\nи не может быть прочитан.",
     "The result file of the reconstruction has a wrong length or header \r\nand cannot be read."}};

inline constexpr TextPair kDiskNotFoundTitle{"Проблемный диск не ныйден", "The problem disk is not found"};
// The question asked when no disk carries the stored serial: lead, the serial (20 characters), tail.
inline constexpr TextPair kDiskNotFoundLead{"На компьютере нет диска с серийным номером \r\n\r\n                  ",
                                            "There is no serial number disc on  the  computer \r\n\r\n                  "};
inline constexpr TextPair kDiskNotFoundTail{
    "  \r\n\r\nВы можете только просматривать структуру и содержимое \r\n"
    "реконструированного дерева каталогов. \r\n\r\n            ПРОДОЛЖИТЬ ПРОСМОТР?",
    "  \r\n\r\nYou can only view the structure and content of \r\nthe reconstructed directory tree. \r\n\r\n"
    "            CONTINUE TO VIEW?"};

// Scan failures whose report carries the system's error text; it follows the text on a line of
// its own.
inline constexpr MessagePair kDiskUnavailableMessage{
    {"Диск недоступен", "The disk is not available"},
    {"Диск логического тома не удалось открыть для чтения.\r\nДерево каталогов не построено.",
     "The disk of the logical drive could not be opened for reading.\r\nThe directory tree has not been built."}};

inline constexpr MessagePair kMftUnreadableMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"Главную запись таблицы $MFT не удалось прочитать или разобрать.\r\nДерево каталогов не построено.",
     "The main entry of the table $MFT could not be read or decoded.\r\nThe directory tree has not been built."}};

inline constexpr MessagePair kResultNotWrittenMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Не удалось создать файл результата VartenaDataRecoverySAVE.bin \r\nв папке программы.",
     "The result file VartenaDataRecoverySAVE.bin could not be created \r\nin the program folder."}};

inline constexpr MessagePair kFatUnreadableMessage{
    {"Фатальная ситуация! ", "Fatal situation! "},
    {"Таблицу FAT логического диска не удалось прочитать.\r\nДальнейшая работа программы невозможна.",
     "The FAT table of the logical drive could not be read.\r\nFurther work of the program is impossible."}};

inline constexpr MessagePair kBadFatVolumeMessage{
    {"Просмотр дерева каталогов этого диска невозможен!", "By browsing the directory tree of the disc is impossible!"},
    {"Параметры загрузочного сектора не описывают том FAT-32.\r\nДерево каталогов не построено.",
     "The boot sector parameters do not describe a FAT-32 volume.\r\nThe directory tree has not been built."}};

// A drive letter without a volume the tree scan can read; the letter follows on its own line.
inline constexpr MessagePair kNoScannableVolumeMessage{
    {"Логический диск не найден", "The logical drive is not found"},
    {"Нет логического диска с такой буквой, или его файловая система\r\nне NTFS и не FAT-32. Дерево каталогов не построено.",
     "There is no logical drive with this letter, or its file system\r\nis neither NTFS nor FAT-32. The directory tree has not been built."}};

// Shown at the end of a scan whose result has no browser to open it.
inline constexpr TextPair kTreeReadyTitle{"Реконструкция дерева каталогов завершена",
                                          "Reconstruction of the directory tree is complete"};

}  // namespace vartena::texts
