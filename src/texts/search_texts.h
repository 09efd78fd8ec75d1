// The texts of the sector search: the dialogs FINDS, FINDK and FINDC, the progress window
// FND_WRIT, the corrections of bad parameters and the end of the search.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// Supplies the fixed wording of the sector search as compile-time constants, with no logic of its
// own. A pair gives the Russian text first and the English second, so swapping the halves would
// show the wrong language. The texts follow a search in order: three entry dialogs that differ in
// the source of the sample, the fields for disk area and sample, then corrections, progress, the
// closing report and the refusals. Some are fragments completed by a number, a file name or a
// folder, which makes their trailing spaces, colons and line breaks part of the layout.
inline constexpr TextPair kFindsTitle{"ВЫБОР ФАЙЛА С МАСКОЙ И УЧАСТКА НА ДИСКЕ ДЛЯ ПОИСКА",
                                      "FILE SELECTION MASK, AND THE AREA ON THE DRIVE TO SEARCH"};
inline constexpr TextPair kFindkTitle{"ВЫБОР ФАЙЛА С КОНТЕКСТОМ И УЧАСТКА НА ДИСКЕ ДЛЯ ПОИСКА",
                                      "SELECT FILE WITH THE CONTEXT AND PLOT ON THE DRIVE TO SEARCH"};
inline constexpr TextPair kFindcTitle{"ВВОД СИГНАТУРЫ И УСТАНОВКА УЧАСТКА ДИСКА ДЛЯ ПОИСКА",
                                      "ENTER SIGNATURE AND INSTALLATION SECTION OF DRIVE TO SEARCH"};

inline constexpr TextPair kSearchDisksGroup{"ПАРАМЕТРЫ ДИСКОВЫХ УСТРОЙСТВ", "PARAMETERS OF DISK DEVICES"};
inline constexpr TextPair kSearchRegionGroup{"НАЧАЛО И КОНЕЦ ОБЛАСТИ ПОИСКА НА ВЫБРАННОМ ДИСКЕ",
                                             "THE BEGINNING AND END OF THE SEARCH AREA ON THE SELECTED DISK"};
inline constexpr TextPair kSearchStartGroup{"Адрес сектора начала поиска", "The sector address of the beginning of the search"};
inline constexpr TextPair kSearchEndGroup{"Адрес сектора конца поиска", "The sector address of the end of the search"};
// Two ways to give the same address. In the usual CHS numbering, cylinders and heads count from 0
// but sectors from 1: with 255 heads and 63 sectors per track, cylinder 1, head 0, sector 1 is LBA
// 16065.
inline constexpr TextPair kSearchChsForm{"Цилиндр, головка, сектор", "Cylinder, head, sector"};
inline constexpr TextPair kSearchLbaForm{"LBA адрес", "LBA addr"};
inline constexpr TextPair kSearchCylinder{"Цилиндр", "Cylinder"};
inline constexpr TextPair kSearchHead{"Головка", "Head"};
inline constexpr TextPair kSearchSector{"Сектор", "Sector"};

inline constexpr TextPair kSearchMaskGroup{"ПАРАМЕТРЫ ШАБЛОНА ПОИСКА ПО МАСКЕ", "PARAMETERS OF THE SEARCH PATTERN ON THE MASK"};
inline constexpr TextPair kSearchSampleName{"Имя файла-образца", "The name of the sample file"};
// Section n covers the file's bytes from n * 512 to n * 512 + 511, so section 3 is bytes 1536 to
// 2047. A number past the file's end is answered by kSearchSectionError.
inline constexpr TextPair kSearchSectionText{
    "№ участка. Файл делится на участки длиной \r\nпо 512 байт. Нумерация участков начинается с нуля. ",
    "No. plot. The file is divided into sections with a length \r\nof 512 bytes. Numbering of the sections begins with zero. "};
// Both ranges are the same limit, as 1FFh = 256 + 240 + 15 = 511. The h suffix is the notation
// promised to the user, so it has to match what the input field accepts.
inline constexpr TextPair kSearchOffsetText{
    "смещение начала строки поиска относительно начала\r\nвыбранного участка. Смещение от 0 до 511 в десятичной форме или\r\n"
    "от 0h до 1FFh в шестнадцатеричном представлении.",
    "offset to the start of the search string relative to the beginning\r\nof selected section. The offset is from 0 to 511 in "
    "decimal form or\r\nfrom 0h to 1FFh in hexadecimal representation."};
// The limit applies to the sum, not to each value: offset 500 with length 12 just fits (512),
// while length 13 would leave the section. Unlike the offset, the length has no hexadecimal form.
inline constexpr TextPair kSearchLengthText{
    "Длина строки образца поиска только в десятичной форме. \r\nСумма смещения и длины должна быть не более 512.",
    "String length search image search only in decimal form. \r\nThe sum of offset and length should not be more than 512."};
inline constexpr TextPair kSearchChooseFile{"...", "..."};
inline constexpr TextPair kSearchJpgFilter{"Файлы JPG (*.jpg)", "JPG files (*.jpg)"};
inline constexpr TextPair kSearchAllFilter{"Все файлы (*)", "All files (*)"};

inline constexpr TextPair kSearchKeyboardGroup{"СИГНАТУРА ПОИСКА, ВВЕДЕННАЯ С КЛАВИАТУРЫ", "SEARCH SIGNATURE ENTERED FROM THE KEYBOARD"};
inline constexpr TextPair kSearchFromOffset{"Искать со смещения", "Search from offset"};
inline constexpr TextPair kSearchInSector{"Искать в области сектора", "Search in sector area"};
inline constexpr TextPair kSearchButton{"ИСКАТЬ", "SEARCH"};

// The corrections of the dialog (both in Russian, whatever the language).
inline constexpr MessagePair kSearchPlacementError{
    {"ОШИБКА ПАРАМЕТРОВ СИГНАТУРЫ ПОИСКА", "ОШИБКА ПАРАМЕТРОВ СИГНАТУРЫ ПОИСКА"},
    {"Сторока поиска должна целиком располагаться  в  заданном \r\nблоке поиска, поэтому сумма  смещение строки  поиска  и  ее \r\n"
     "длины не должна превышать длину блока поиска (512 байт). \r\n\r\n   Эти параметры сейчас будут установлены по умолчанию. \r\n\r\n"
     "Если это Вас не устраивает, задайте эти параметры заново.",
     "Сторока поиска должна целиком располагаться  в  заданном \r\nблоке поиска, поэтому сумма  смещение строки  поиска  и  ее \r\n"
     "длины не должна превышать длину блока поиска (512 байт). \r\n\r\n   Эти параметры сейчас будут установлены по умолчанию. \r\n\r\n"
     "Если это Вас не устраивает, задайте эти параметры заново."}};
// Numbering starts at zero, so a file of exactly 1024 bytes has sections 0 and 1, and 2 is already
// out of range. The text promises a default number, so the caller has to reset the field as well
// as show the message.
inline constexpr MessagePair kSearchSectionError{
    {"ОШИБКА НОМЕРА УЧАСТКА (ШАБЛОНА ПОИСКА).", "ОШИБКА НОМЕРА УЧАСТКА (ШАБЛОНА ПОИСКА)."},
    {"В качестве шаблона поиска программа использует блоки \r\n(участи) файла длиной 512 байт. Вы задали номер блока \r\n"
     "за пределами размера файла. \r\n\r\n   Сейчас этот номер будет установлен по умолчанию. \r\n\r\n"
     "Если это Вас не устраивает, задайте этот номер заново.",
     "В качестве шаблона поиска программа использует блоки \r\n(участи) файла длиной 512 байт. Вы задали номер блока \r\n"
     "за пределами размера файла. \r\n\r\n   Сейчас этот номер будет установлен по умолчанию. \r\n\r\n"
     "Если это Вас не устраивает, задайте этот номер заново."}};

// FND_WRIT.
inline constexpr TextPair kFndWritTitle{"ПОИСК СОВПАДЕНИЙ", "SEARCH FOR MATCHES"};
inline constexpr TextPair kFndWritFound{"Найдено", "Found"};
inline constexpr TextPair kFndWritRead{"Считано", "Read"};
inline constexpr TextPair kFndWritLeft{"Осталось", "Left"};
inline constexpr TextPair kFndWritSpeed{"Скорость Кб.", "Speed KB."};
inline constexpr TextPair kFndWritStop{"ОСТАНОВИТЬ", "STOP"};

// The end of the search (in Russian, whatever the language): the count replaces the thirteen
// digits, then come the result file's name, the folder text and the folder.
inline constexpr TextPair kSearchEndTitle{"ПОИСК ЗАКОНЧЕН.", "ПОИСК ЗАКОНЧЕН."};
// The run of digits is a placeholder found by its exact characters, so a rewording must keep it
// whole and in both halves. The closing blank line puts the file name on a line of its own.
inline constexpr TextPair kSearchEndText{
    "Найдено совпадений: 1234567890123  \r\n\r\nAдреса этих секторов помещены в  \r\n\r\nпротокол поиска:      \r\n\r\n",
    "Найдено совпадений: 1234567890123  \r\n\r\nAдреса этих секторов помещены в  \r\n\r\nпротокол поиска:      \r\n\r\n"};
// Opens with line breaks because it is joined directly to the file name, and closes with them so
// that the folder starts on a fresh line.
inline constexpr TextPair kSearchEndFolder{"\r\n\r\nв папке:         \r\n\r\n", "\r\n\r\nв папке:         \r\n\r\n"};
// Lines added under it where they apply.
inline constexpr TextPair kSearchCapReached{"Поиск остановлен после наибольшего числа совпадений: ",
                                            "The search stopped at the most matches it keeps: "};
// The file name is spelled out in both halves and must change together with the name under which
// the list is really written.
inline constexpr TextPair kSearchBadSectors{"Нечитаемых секторов (пропущены, записаны в VartenaDiskSearchERROR.txt): ",
                                            "Unreadable sectors (left out, listed in VartenaDiskSearchERROR.txt): "};
inline constexpr TextPair kSearchStoppedAt{"Поиск остановлен на LBA ", "The search was stopped at LBA "};

// Refusals.
inline constexpr TextPair kSearchRefusedTitle{"ПОИСК НЕВОЗМОЖЕН", "THE SEARCH CANNOT BE RUN"};
inline constexpr TextPair kSearchNoDisk{"Диск для поиска не выбран.", "No disk was chosen for the search."};
// One text for two causes. A disk number is only a position, and after a replug it can name
// another device, so opening it successfully does not prove that it is the chosen disk.
inline constexpr TextPair kSearchSourceUnavailable{
    "Диск не удалось открыть, или под его номером теперь другой диск.",
    "The disk could not be opened, or another disk is now under its number."};
// Needs its own refusal because a zero length passes the limit on the sum (0 + 0 is not more than
// 512), yet an empty string would match everywhere.
inline constexpr TextPair kSearchEmptyString{"Длина строки поиска равна нулю: искать нечего.",
                                             "The search string has a length of 0: there is nothing to look for."};
inline constexpr TextPair kSearchPastBlock{"Смещение и длина строки поиска выходят за блок в 512 байт.",
                                           "The offset and length of the search string leave the 512-byte block."};
// The last LBA is one less than the sector count: a disk of 1000 sectors ends at LBA 999. The
// number is appended, hence the trailing space.
inline constexpr TextPair kSearchRegionPastDisk{"Область поиска пуста или выходит за конец диска; последний LBA диска ",
                                                "The search region is empty or runs past the disk's end; the disk's last LBA is "};
inline constexpr TextPair kSearchNoFolder{"Папка для протокола поиска не найдена:", "The folder for the search result does not exist:"};
// Opening a symbolic link for writing would change the file it points to, and a device node would
// take the report as raw data. The path follows the colon, and the caller supplies the separator.
inline constexpr TextPair kSearchNotRegular{"На месте файла протокола стоит не обычный файл (ссылка, устройство, папка):",
                                            "Something other than a plain file stands where the result file goes (a link, a device, a folder):"};
inline constexpr TextPair kSearchCreateFailed{"Файл протокола поиска не удалось создать:", "The result file could not be created:"};
inline constexpr TextPair kSearchWriteFailed{"Файл протокола поиска не удалось записать:", "The result file could not be written:"};
// Differs from kSearchStoppedAt in the cause: here the disk failed, there the search was stopped.
// Both end in a space for the LBA.
inline constexpr TextPair kSearchDiskLost{"Диск перестал отвечать; поиск прерван на LBA ",
                                          "The disk stopped answering; the search ended at LBA "};

}  // namespace vartena::texts
