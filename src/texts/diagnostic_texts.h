// The texts of the diagnostics: the report templates and fixed report texts (cp1251 once
// converted), the disk-choice dialog VDN, the progress window SCAN, the closing window EndAnaliz
// and the messages of the scan, in both languages. Report texts keep "\r\n"; message texts use
// the same breaks, which the message boxes show as line breaks.
#pragma once

#include <array>

#include "texts/language.h"

namespace vartena::texts {

// ---- report files ----

// The header line of MAXI, MINI and USER before its placeholders are filled: the X after "area"
// ("диска") takes the disk digit, the two 11-character numbers the range, the X of "logical X:"
// ("логический X:") the drive letter.
inline constexpr TextPair kStructureReportHeader{
    "N физ.сект.|Собств № |Родитель |Кл.нач.дан.|Фр.|   Длина   |У| Дата создания  | Дата изменения |Тип|ФД|ЛД|"
    "Лог. сектор|Лог. класт.|№сек|Рас|Анализ участка  физического  диска X 12345678901 - 10987654321   логический X: "
    "\r\n",
    "Physic. LBA| Your #  | Parent #|Cl.beg.data|Fr.|   Size    |D|  Date created  | Date adjustment|Tyr|HD|LD|"
    "Log. sector|Log.cluster|#Sec|Ext|Analysis of the physical disk area X 12345678901 - 10987654321   logical X:    "
    "\r\n"};
// Where the placeholders stand in the header (the same columns in both languages).
inline constexpr std::size_t kHeaderDiskDigitColumn = 174;
// Each number field is 11 characters wide, enough for LBAs up to 99999999999; a longer number
// would run into the " - " after it. Like the other columns, this counts characters from 0. It
// equals a byte offset only once the header is in cp1251, since a Russian letter takes two bytes
// in UTF-8.
inline constexpr std::size_t kHeaderFirstLbaColumn = 176;
// 176 + 11 digits + the 3 characters of " - " = 190.
inline constexpr std::size_t kHeaderLastLbaColumn = 190;
// The last LBA ends at column 200, and two blanks separate it from this field.
inline constexpr std::size_t kHeaderLogicalColumn = 203;  // the 15 characters " logical X:    "
// 203 + 15 = 218, where the "\r\n" of the header begins. Text put over this field has to be
// exactly this wide, or the line break moves.
inline constexpr std::size_t kHeaderLogicalWidth = 15;
// Relative to kHeaderLogicalColumn: the letter goes to column 203 + 9 = 212.
inline constexpr std::size_t kHeaderLetterOffset = 9;   // the X within those 15 (English)
// The Russian word is three letters longer than "logical", so the letter goes to column 203 + 12 =
// 215. The field then ends in one blank instead of four and keeps its 15 characters.
inline constexpr std::size_t kHeaderLetterOffsetRu = 12;  // the X within " логический X: "

// The deleted mark of column 60.
inline constexpr TextPair kReportDeletedMark{"У", "D"};

// The name column of the structure lines that have no name of their own; the boot-sector texts
// are padded to 25 characters, the FAT-table texts are 36.
inline constexpr const char* kBootNtfsText = "Boot sector NTFS";
// The literals are 16 or 17 characters long and do not include the padding to 25, so the code that
// writes the name column has to add it.
inline constexpr const char* kBootFat32Text = "Boot sector FAT32";
inline constexpr const char* kBootFat16Text = "Boot sector FAT16";
inline constexpr const char* kFirstFatText = "Начало первой (нечетной) таблицы FAT";
// The three blanks make up for the shorter word in brackets and bring this text to the same 36
// characters as the first-table one.
inline constexpr const char* kSecondFatText = "Начало второй (четной)   таблицы FAT";
// This text and the next two are padded inside to 21 characters, so "FAT" stands at offset 18 in
// all three. They are plain strings with no English form, and the report line reads the same in
// both languages.
inline constexpr const char* kRootChildTableText = "Корневой каталог  FAT";
inline constexpr const char* kSubdirectoryTableText = "Субкаталог        FAT";
inline constexpr const char* kFragmentTableText = "Фрагмент каталога FAT";

// Needs no language pair, since it holds just the number sign, LBA and a file name. The № has a
// byte of its own in cp1251, 0xB9, and survives the conversion.
inline constexpr const char* kDefReportHeader = " № |LBA $AttrDef\r\n";
// After the 3-character number come five columns of 11 characters each, with separators at offsets
// 3, 15, 27, 39 and 51 in both languages. Data rows line up only if they use the same widths.
inline constexpr TextPair kStringReportHeader{
    " № |LBA начала | LBA конца |№ FR начала|№ FR конца | Длина цеп.\r\n",
    " № | LBA start |  LBA end  | № FR start| № FR end  | Chain size\r\n"};

// ---- report failures ----

inline constexpr MessagePair kReportCreateError{
    {"ОШИБКА СОЗДАНИЯ ФАЙЛА АНАЛИЗА", "FILE CREATION ERROR ANALYSIS"},
    {"При создании файла анализа возникла \r\nфатальная ошибка. \r\nВозможно указанный диск защищен от \r\nзаписи. ",
     "When you create a file analysis emerged \r\nfatal error. \r\nyou May have specified a protected disk \r\nrecords. "}};
// Kept apart from the creation error because the likely cause differs: there the text suggests a
// write-protected disk, here a full one. By this point the file already exists and may hold part
// of the report.
inline constexpr MessagePair kReportWriteError{
    {"ОШИБКА ЗАПИСИ ФАЙЛА АНАЛИЗА", "ERROR WRITING FILE ANALYSIS"},
    {"При записи файла анализа возникла \r\nфатальная ошибка. \r\nВозможно на диске больше нет сво- \r\nбодного места",
     "Writing file analysis emerged \r\nfatal error. \r\nis Possible on the disk is no \r\nmore free space"}};

// No archiver on PATH: the reports stay in the folder as they are.
inline constexpr MessagePair kNoArchiverMessage{
    {"НА ВАШЕМ КОМПЬЮТЕРЕ НЕ НАЙДЕН АРХИВАТОР", "ON YOUR COMPUTER NOT FOUND AN ARCHIVER!"},
    {"Программа не нашла на Вашем компьютере архиватор (rar, 7z, 7za или 7zz).\r\n"
     "Его можно бесплатно установить из пакета Debian p7zip-full:\r\n\r\n"
     "        sudo apt-get install p7zip-full\r\n\r\n"
     "(архиватор rar есть в пакете rar). Можно также отправить по электронной\r\n"
     "почте следующие диагностические файлы, которые остались в папке анализа\r\n"
     "неупакованными:\r\n\r\n"
     "        VartenaDiskAnalyzerDEF.txt\r\n        VartenaDiskAnalyzerERROR.txt\r\n"
     "        VartenaDiskAnalyzerMBR.bin\r\n        VartenaDiskAnalyzerMINI.txt\r\n"
     "        VartenaDiskAnalyzerUSER.txt\r\n        VartenaDiskAnalyzerDISKI.txt\r\n"
     "        VartenaDiskAnalyzerSTRING.txt",
     "The program could not find an archiver (rar, 7z, 7za or 7zz) on your computer.\r\n"
     "It can be installed free of charge from the Debian package p7zip-full:\r\n\r\n"
     "        sudo apt-get install p7zip-full\r\n\r\n"
     "(the rar archiver is in the package rar). You can also send the following\r\n"
     "diagnostic files by e-mail; they are left unpacked in the analysis folder:\r\n\r\n"
     "        VartenaDiskAnalyzerDEF.txt\r\n        VartenaDiskAnalyzerERROR.txt\r\n"
     "        VartenaDiskAnalyzerMBR.bin\r\n        VartenaDiskAnalyzerMINI.txt\r\n"
     "        VartenaDiskAnalyzerUSER.txt\r\n        VartenaDiskAnalyzerDISKI.txt\r\n"
     "        VartenaDiskAnalyzerSTRING.txt"}};

// For an archiver that was found but failed; kNoArchiverMessage is for when none is found. In both
// cases the text promises that the unpacked reports are still in the folder, so they must not be
// deleted before packing has succeeded.
inline constexpr MessagePair kArchiverFailedMessage{
    {"ОШИБКА АРХИВАТОРА", "ARCHIVER ERROR"},
    {"Архиватор не смог упаковать файлы анализа. Файлы остались \r\nв папке анализа неупакованными.",
     "The archiver could not pack the analysis files. The files are \r\nleft unpacked in the analysis folder."}};

// The scan met unreadable sectors: they were skipped and are listed in the ERROR report.
inline constexpr MessagePair kReadFailuresMessage{
    {"НЕЧИТАЕМЫЕ СЕКТОРА", "UNREADABLE SECTORS"},
    {"Часть секторов прочитать не удалось; они пропущены, анализ продолжен.\r\n"
     "Адреса и коды ошибок записаны в VartenaDiskAnalyzerERROR.txt.",
     "Some sectors could not be read; they were skipped and the analysis went on.\r\n"
     "Their addresses and error codes are in VartenaDiskAnalyzerERROR.txt."}};

// The disk stopped answering and the user gave up waiting: the reports hold what was found.
inline constexpr MessagePair kDiskLostMessage{
    {"ДИСК ПОТЕРЯЛ ГОТОВНОСТЬ", "THE DISK LOST READINESS"},
    {"Диск перестал отвечать, анализ прерван. Файлы анализа содержат \r\nто, что было найдено до этого места.",
     "The disk stopped answering and the analysis was ended. The analysis \r\nfiles hold what was found up to there."}};

// ---- VDN ----

inline constexpr TextPair kVdnTitle{
    "  ВЫБОР ДИСКА ДЛЯ ДИАГНОСТИКИ ПОВЕРХНОСТИ И АНАЛИЗА НАХАДЯЩИХСЯ НА НЕМ ФАЙЛОВЫХ СТРУКТУР",
    "  SELECTING A DISC FOR DIAGNOSTICS OF THE SURFACE AND ANALYSIS OF THE FILE STRUCTURES LEADING ON IT"};
inline constexpr TextPair kVdnBeginning{"Начало", "Beginning"};
inline constexpr TextPair kVdnEnding{"Конец", "Ending"};
// The same in both languages, but still a pair so that it can be handled like the labels around
// it.
inline constexpr TextPair kVdnNtfs{"NTFS", "NTFS"};
inline constexpr TextPair kVdnFat{"FAT", "FAT"};
inline constexpr TextPair kVdnFilter{"Фильтр поиска", "Filter search"};
inline constexpr TextPair kVdnAnalyze{"АНАЛИЗИРОВАТЬ", "ANALYZING"};
// Two messages below belong to this range: kReversedRangeMessage when the beginning lies after the
// end, and kRangeOutsideMessage when the end lies past the disk. The first asks for a beginning
// that does not exceed the end, so by its wording equal values, such as 100 and 100, are allowed.
inline constexpr TextPair kVdnRangeGroup{"УКАЖИТЕ диапазон секторов анализируемого участка",
                                         "SPECIFY the range of sectors analyzed land plot"};
inline constexpr TextPair kVdnDriveGroup{"УКАЖИТЕ логический или физический диск", "SPECIFY the logical or physical drive"};
// The folder has to be off the disk under analysis; the two conflict messages below are the answer
// when it is not.
inline constexpr TextPair kVdnFolderGroup{"УКАЖИТЕ папку для записи файлов анализа",
                                          "SPECIFY the folder for recording file analysis"};
inline constexpr TextPair kVdnSearchGroup{"Настройка поиска", "Set up Search"};
// The letter and the physical number are alternatives, joined by the "or" label. Each has its own
// message for a value that does not exist: kWrongLogicalDriveMessage and
// kWrongPhysicalDiskMessage.
inline constexpr TextPair kVdnLetterLabel{"Буква логического диска", "Logical drive letter"};
inline constexpr TextPair kVdnOr{"или", "or"};
inline constexpr TextPair kVdnNumberLabel{"Номер физического диска", "Physical drive number"};

// Writing reports to the analyzed disk would change the data being examined and could overwrite
// the remains of deleted files. For a physical disk the ban therefore covers every logical drive
// located on it, not just one letter.
inline constexpr MessagePair kPhysicalConflictMessage{
    {"КОНФЛИКТ НАСТРОЕК", "CONFLICT SETTINGS"},
    {"Для анализа физического диска Вам следует изменить \r\nрасположение файлов анализа. Эти файлы нельзя записывать \r\n"
     "на логические диски, расположенные на анализируемом \r\nфизическом диске. \r\n\r\n"
     "Файлы анализа можно записать на флэш-диск и \r\nсетевые диски, доступные для записи. \r\n",
     "For the analysis of the physical disk, you should change \r\nfile location analysis. These files can not be record on \r\n"
     "logical drives, located on analyzed the physical disk. \r\n\r\n"
     "Analysis files can be recorded on a flash drive and \r\nnetwork drives, writable. \r\n"}};
// Narrower than the physical case: the text excludes only the analyzed logical drive itself. It
// shares its title with the message above, so the two are told apart by their bodies.
inline constexpr MessagePair kLogicalConflictMessage{
    {"КОНФЛИКТ НАСТРОЕК", "CONFLICT SETTINGS"},
    {"Для анализа этого логического диска Вам следует изменить \r\nрасположение файлов анализа. Эти файлы нельзя записывать \r\n"
     "на анализируемый логический диск. \r\n\r\n"
     "Файлы анализа можно записать на флэш-диск и \r\nсетевые диски, доступные для записи. \r\n",
     "For the analysis of this logical drive, you should change \r\nfile location analysis. These files cannot be written down \r\n"
     "on the analyzed logical drive. \r\n\r\n"
     "Analysis files can be recorded on a flash drive and \r\nnetwork drives, writable. \r\n"}};
// For a disk number with no disk behind it; the text sends the user back to the number field, not
// the letter field.
inline constexpr MessagePair kWrongPhysicalDiskMessage{
    {"НЕВЕРНО УКАЗАН ФИЗИЧЕСКИЙ ДИСК.", "NCORRECTLY SET TO THE PHYSICAL DISK."},
    {"Указан несуществующий физический диск.\r\nВВЕДИТЕ НОМЕР ФИЗИЧЕСКОГО ДИСКА.",
     "Enter a non-existent physical disk.\r\nENTER THE NUMBER OF THE PHYSICAL DRIVE."}};
inline constexpr MessagePair kWrongLogicalDriveMessage{
    {"НЕВЕРНО УКАЗАН ЛОГИЧЕСКИЙ ДИСК", "INCORRECTLY SPECIFIED LOGICAL DRIVE"},
    {"Набрана буква несуществующего логического диска.\r\n\r\nВВЕДИТЕ БУКВУ ДИСКА.",
     "Typed the letter nonexistent logical drive.\r\n\r\nENTER THE DRIVE LETTER."}};
// More than a warning: it tells the user that the program's own directory will be used instead, so
// the code that shows it has to set that folder too. The fallback may itself lie on the disk to be
// analyzed, which is why the text goes on to advise choosing another one.
inline constexpr MessagePair kWrongFolderMessage{
    {"Неверно указана папка для записи файлов анализа.", "Folder to write files analysis is incorrectly specified."},
    {"Вы неверно указали папку для записи файлов анализа.\r\nПоэтому в качестве этой папки будет установлен каталог, \r\n"
     "из которого запущена программа. \r\n\r\nЕсли Вы хотите анализировать диск, на котором находится \r\n"
     "программа, укажите папку на другом физическом \r\nлогическом диске. Это может быть сетевой или флэш-диск. ",
     "You misspelled the folder to write files analysis.\r\nTherefore, as this folder will be installed directory \r\n"
     "where the program is running. \r\n\r\nIf You want to analyze the disk, where is \r\nprogram, specify a folder on a "
     "different physical \r\nlogical disk. This can be a network or flash drive. "}};
// A range whose first LBA lies after its last.
inline constexpr MessagePair kReversedRangeMessage{
    {"НЕВЕРНО УКАЗАН ДИАПАЗОН СЕКТОРОВ", "THE RANGE OF SECTORS IS INCORRECT"},
    {"Начало анализируемого участка лежит за его концом.\r\nУкажите начало, не превышающее конец.",
     "The beginning of the analyzed area lies after its end.\r\nSpecify a beginning that does not exceed the end."}};

// A range that reaches past the disk or the volume chosen.
inline constexpr MessagePair kRangeOutsideMessage{
    {"НЕВЕРНО УКАЗАН ДИАПАЗОН СЕКТОРОВ", "THE RANGE OF SECTORS IS INCORRECT"},
    {"Конец анализируемого участка лежит за концом диска.", "The end of the analyzed area lies past the end of the disk."}};
// ---- SCAN ----

// The title templates: the ? of the Russian logical one takes the drive letter; the English
// logical one is followed by the letter, ":" and two spaces.
inline constexpr TextPair kScanTitleLogical{"Vartena Data Recovery анализ логического диска   ?:  ",
                                            "Vartena Data Recovery analysis logical drive     "};
// Has no ? to replace, unlike the Russian logical title. Both forms end in a run of blanks
// instead, so trimming them would change the template.
inline constexpr TextPair kScanTitlePhysical{"Vartena Data Recovery анализ физического диска         ",
                                             "Vartena Data Recovery analysis  physical disk          "};
// The completion title: "..." becomes the letter, ":" and a space; on a physical disk only its
// third "." becomes the disk digit.
inline constexpr TextPair kCompletionTitle{"Анализ диска ... завершен", "Disk analysis ... completed"};

// Caption for the position given as cylinder, head and sector. The current LBA label names the
// same kind of position as one running number.
inline constexpr TextPair kScanAddressGroup{"Текущий физический адрес", "Current physical address"};
inline constexpr TextPair kScanCylinder{"Цилиндр:", "Cylinder:"};
// Has a colon, unlike the head label of the cloning window. The two windows keep separate
// constants even where the wording is close, so a change to one does not alter the other.
inline constexpr TextPair kScanHead{"Головка:", "Head:"};
inline constexpr TextPair kScanSector{"Сектор:", "Sector:"};
inline constexpr TextPair kScanCurrentLba{"Текущий LBA", "Current LBA"};
inline constexpr TextPair kScanRead{"Прочитано", "Read"};
inline constexpr TextPair kScanLeft{"Осталось", "Left"};
inline constexpr TextPair kScanSpeed{"Скорость Кб/сек", "Speed Kb/Sec"};
inline constexpr TextPair kScanFailures{"Сбоев", "Failures"};
inline constexpr TextPair kScanFilesGroup{"Файлы и папки", "Files and folders"};
// Headings for the name and three counts: total, current and deleted; the Russian word for the
// last column means deleted entries here. Both strings are 65 characters long and "Total" starts
// at offset 39 in each, so the blanks are part of the layout.
inline constexpr TextPair kScanFilesColumns{"Наименование элемента                  Всего   Текущие  Удаленные",
                                            "Item description of                    Total     Actual    Remote"};
// The first three rows concern NTFS and the last three FAT. A row has no key besides its index, so
// counters shown beside the rows have to follow this order. The outer extra braces are for the
// array inside std::array, which is needed when the elements are brace lists themselves.
inline constexpr std::array<TextPair, 6> kScanFileRows = {{
    {"Записи MFT (FILE Record)", "Record MFT (FILE Record)"},
    {"Файлы NTFS", "Files NTFS"},
    {"Папки NTFS", "Folders NTFS"},
    {"Элементы таблиц FAT", "Elements tables FAT"},
    {"Файлы FAT", "Files FAT"},
    {"Папки FAT", "FAT folders"},
}};
inline constexpr TextPair kScanTablesGroup{"Таблицы оглавления папок FAT", "Table of contents folder FAT"};
// The three columns after the total match the three kinds of table named in the reports:
// kRootChildTableText, kSubdirectoryTableText and kFragmentTableText.
inline constexpr TextPair kScanTablesColumns{"Наименование элемента        Всего    Корень  Подпапки  Фрагменты",
                                             "Item description             Total      Root  Und.folder Fragments"};
// The first row counts tables, the second the sectors they take up. One folder table can span
// several sectors, so the two figures can differ.
inline constexpr std::array<TextPair, 2> kScanTableRows = {{
    {"Число таблиц папок", "Number tables folders"},
    {"Секторов оглавлений", "Sectors of contents"},
}};
inline constexpr TextPair kScanRecordsGroup{"ЗАПИСЕЙ В ФАЙЛАХ", "RECORDS IN THE FILES"};
// File names are not translated, hence plain strings. They lack the "Vartena" prefix that the
// other texts give these files, so they are captions and cannot serve to open a report. The order
// USER, MAXI, MINI, STRING has to be matched by the record counters.
inline constexpr std::array<const char*, 4> kScanRecordRows = {"DiskAnalyzerUSER.txt", "DiskAnalyzerMAXI.txt",
                                                               "DiskAnalyzerMINI.txt", "DiskAnalyzerSTRING.txt"};
inline constexpr TextPair kScanStructuresGroup{"ЭЛЕМЕНТЫ СТРУКТУР:", "STRUCTURE ELEMENTS:"};
// The size is part of the type: a fifth row without a larger number does not compile, while a
// larger number without a row leaves an empty pair at the end.
inline constexpr std::array<TextPair, 4> kScanStructureRows = {{
    {"Найдено РАЗДЕЛОВ", "PARTITIONS Found"},
    {"Загрузочные сектора", "Boot sectors"},
    {"Первичные сектора FAT", "Primary sectors FAT"},
    {"Первичные сектора $MFT", "Primary sectors $MFT"},
}};
// The text before a limit on the length of MFT record chains. The wording is strict: with 5 as the
// limit it promises chains of 6 records and more.
inline constexpr TextPair kScanChainLength{"Учитываются цепочки записей MFT длиннее",
                                           "Taking into account chain of records longer than MFT"};
inline constexpr TextPair kScanStop{"ОСТАНОВИТЬ", "STOPPING"};
// The remaining-time label, 26 characters, before a space and the time.
inline constexpr TextPair kScanRemainingLabel{" ЖДИТЕ,  до конца осталось", "Left before the end       "};

// Worded so that "yes" means stop. A rewording that asks whether to continue would reverse the
// meaning of the answer, so the code that reads it would have to change too.
inline constexpr MessagePair kScanStopQuestion{
    {"Поступила команда остановить работу.", "Command to stop the work."},
    {"Вы уверены, что хотите остановить работу программы?", "Are you sure you want to stop the application?"}};

// ---- EndAnaliz ----

inline constexpr TextPair kEndGroup{
    "Созданы диагностические файлы с информацией о внутренних структурах файловых систем: ",
    "Diagnostic files with information about internal structures of file systems are created: "};
// Each entry carries its own number in the text, so moving or inserting one means renumbering both
// languages. The line breaks are fixed in the strings, not made by the window. Report names are
// also spelled out in kNoArchiverMessage, kReadFailuresMessage and, shortened, in kScanRecordRows;
// renaming a report means changing them all. MAXI is described here but is not in the list of
// files to send by e-mail.
inline constexpr std::array<TextPair, 6> kEndLines = {{
    {"1. VartenaDiskAnalyzerDEF.txt содержит адреса системных файлов $AttrDef, по одной записи на \r\n"
     "логический раздел. По адресу такой записи программа может восстановить все дерево \r\n"
     "каталогов соответствующего логического диска {раздела}. ",
     "1. VartenaDiskAnalyzerDEF.txt contains the addresses of $AttrDef  system  files, one entry per logical partition. "
     "Using the address of this entry, the program  can  reconstruct  the  entire \r\n"
     "directory tree of the corresponding logical disk {partition}. "},
    {"2. Файл VartenaDiskAnalyzerSTRING.txt содержит цепочки фрагментов записей Главной файловой \r\n"
     "таблицы (MFT).",
     "2. The VartenaDiskAnalyzerSTRING.txt file contains chains of fragments of the Main File  Table \r\n"
     "(MFT) records."},
    {"3. VartenaDiskAnalyzerMAXI.txt,  VartenaDiskAnalyzerMINI.txt  VartenaDiskAnalyzerUSER.txt  имеют \r\n"
     "одинаковую структуру и различаются составом типов файловых структур. ",
     "3. VartenaDiskAnalyzerMAXI.txt,  VartenaDiskAnalyzerMINI.txt VartenaDiskAnalyzerUSER.txt  have \r\n"
     "the same structure and differ in the composition of file structure types. "},
    {"4. Файл VartenaDiskAnalyzerDISKI.txt содержит список физических дисков и логических разделов, \r\n"
     "расположенных на них. ",
     "4. File VartenaDiskAnalyzerDISKI.txt contains a list of physical disks and logical  partitions \r\n"
     "located on them. "},
    {"5. Файл VartenaDiskAnalyzerERROR.txt содержит адреса сбойных секторов и коды системных\r\n"
     "ошибок при их чтении.",
     "5. File VartenaDiskAnalyzerERROR.txt is the  addresses  of bad sectors  and  codes  of  system\r\n"
     "errors in their reading."},
    {"6. Файл VartenaDiskAnalyzerMBR.bin содержит данные нулевой дорожки проблемного диска.",
     "6. The file VartenaDiskAnalyzerMBR.bin contains the data of the zero track of problem disk."},
}};
inline constexpr TextPair kEndClose{"ЗАКРЫТЬ ОКНО", "CLOSE A WINDOW"};
// Beside the list: the folder of the reports and the archive that was made (or none).
inline constexpr TextPair kEndFolderLabel{"Папка анализа: ", "Analysis folder: "};
// Ends in a blank because the archive's name follows directly.
inline constexpr TextPair kEndArchiveLabel{"Архив: ", "Archive: "};
// Takes the place of the archive's name, giving "Archive: (not made)". The brackets keep it from
// being read as a file name.
inline constexpr TextPair kEndNoArchive{"(не создан)", "(not made)"};

}  // namespace vartena::texts
