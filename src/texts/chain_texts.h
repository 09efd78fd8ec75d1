// The texts of V_DISK, the virtual disk from MFT chains: the dialog's captions, the messages of
// its imports and rows, and the refusals of the chain scan.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

inline constexpr TextPair kChainTitle{"ЗАДАТЬ ПАРАМЕТРЫ ЦЕПОЧЕК MFT И ДИСК ДЛЯ РЕКОНСТРУКЦИИ",
                                      "SET MFT CHAIN PARAMETERS AND DISC FOR RECONSTRUCTION"};
inline constexpr TextPair kChainCalculationData{"ДАННЫЕ ДЛЯ РАСЧЕТА ПАРАМЕТРОВ ВИРТУАЛЬНОГО ДИСКА",
                                                "DATA FOR CALCULATION OF VIRTUAL DISC PARAMETERS"};
// An LBA is a sector number counted from the start of the physical disk, not a cluster number or a
// byte offset. With 512-byte sectors, LBA 2048 is byte 1,048,576.
inline constexpr TextPair kChainImportLbas{"LBA элементов файловых структур для импорта",
                                           "LBA elements of file structures for import"};
// NTFS keeps a copy of the boot sector at the end of the volume, so the address of either one can
// be given.
inline constexpr TextPair kChainImportBoot{"Загрузочный сектор поврежден или его копия",
                                           "The boot sector is broken or its eopiya"};
// The first MFT record describes the MFT itself, including where its fragments lie. NTFS mirrors
// the first few records elsewhere, so the copy can serve when the start is damaged.
inline constexpr TextPair kChainImportMft{"Начало MFT или ее копии", "Start MFT or its copy"};
// Inside one unbroken fragment, a record lies at its number times the record size from the start.
// With 1024-byte records and 512-byte sectors, record 4 is 8 sectors in. This is why the record
// has to come from the first fragment.
inline constexpr TextPair kChainImportRecord{"Файловая запись файла из первого фрагмента MFT",
                                             "File record file from the first MFT frvgmenta"};
inline constexpr TextPair kChainApply{"Применить", "To apply"};
inline constexpr TextPair kChainSourceDisk{"Исходный физический диск", "Source physical disk"};
// The columns start at characters 0, 12 and 30 in both languages. Rows lined up under one heading
// fit the other only while the blanks are kept.
inline constexpr TextPair kChainDiskHeading{"ТИП         СЕРИЙНЫЙ НОМЕР    ЕМКОСТЬ",
                                            "TYPE        SERIAL NUMBER     CAPACITY"};
inline constexpr TextPair kChainVirtualParams{"ПАРАМЕТРЫ ВИРТУАЛЬНОГО ДИСКА", "PARAMETERS OF VIRTUAL DISC"};
inline constexpr TextPair kChainVirtualStart{"Начало виртуального диска ", "The beginning of the virtual disk "};
// Cluster numbers turn into disk addresses through this value and the start of the virtual disk.
// With start 2048 and 8 sectors per cluster, cluster 100 begins at LBA 2848.
inline constexpr TextPair kChainClusterSize{"Размер кластера в секторах", "Cluster size in sectors"};
inline constexpr TextPair kChainFragments{"АДРЕСА ФРАГМЕНТОВ ГЛАВНОЙ ФАЙЛОВОЙ ТАБЛИЦЫ ВИРТУАЛЬНОГО ДИСКА",
                                          "ADDRESS OF FRAGMENTS OF THE MAIN FILE TABLE OF THE VIRTUAL DISK"};
// Number, first LBA and last LBA appear twice, for two groups of rows side by side. The second
// group begins 33 characters after the first in both languages, so a changed word needs its blanks
// recounted.
inline constexpr TextPair kChainRowsHeading{" №   LBA начала    LBA конца      №   LBA начала    LBA конца",
                                            " №   LBA starting  LBA ending     №   LBA starting  LBA ending"};
inline constexpr TextPair kChainRun{"ЗАПУСК РЕКОНСТРУКЦИИ", "RUN RECONSTRUCTION"};
// The browser's title after a reconstruction from MFT chains.
inline constexpr TextPair kChainBrowserTitle{
    "Дерево каталогов виртуального диска смоделированного по адресу записи таблицы MFT из ее первого фрагмента. ",
    "The directory tree of the virtual disk is modeled on the address of entry in the MFT from her first fragment. "};

// The imports.
inline constexpr MessagePair kChainNotBootMessage{
    {"Ошибка указания адреса загрузочного сектора.", "Error setting the boot sector address."},
    {"                   Указанный сектор не является загрузочным сектором NTFS.\r\n\r\n"
     "Воспользуйтесь меню \"Диагностика\" и просканируйте диск на наличие файловых\r\n"
     "структур NTFS. В полученном файле диагностики VartenaDiakAnalyzerMini.txt\r\n"
     "найдите адреса загрузочных секторов NTFS или их копий в конце раздела. \r\n",
     "                   The specified sector is not an NTFS boot sector.\r\n\r\nUse the \"Diagnostics\" menu and "
     "scan the disk for the presence of  NTFS \r\nfile structures. \r\nIn  the  resulting  diagnostic  file   "
     "VartenaDiakAnalyzerMini.txt,  find \r\nthe addresses of the NTFS boot sectors or their copies at end of the "
     "\r\nsection. \r\n"}};
// This import needs the record of the MFT itself. The record of another file, even a sound one, is
// refused here and belongs to the import by file record.
inline constexpr MessagePair kChainNotMftMessage{
    {"Ошибка указания адреса таблицы MFT.", "Error specify the address of the MFT."},
    {"         Указанный сектор не содержит файловой записи $MFT. \r\n\r\n"
     "Воспользуйтесь меню \"Диагностика\" и просканируйте диск на наличие файловых структур NTFS. \r\n\r\n"
     "В полученном файле VartenaDiakAnalyzerMini.txt найдите подходящий \r\n"
     "адрес файловой записи, описывающей начало таблицы MFT или ее копии. ",
     "         The specified sector does not contain the $MFT file entry. \r\n\r\nUse the \"Diagnostics\" menu and "
     "scan the disk  for  NTFS  file  structures. \r\n\r\nIn the resulting file VartenaDiakAnalyzerMini.txt find "
     "the appropriate \r\naddress for the file record that describes the beginning  of  the  MFT \r\ntable or its "
     "copy. "}};
// The first suggestion works because $AttrDef is one of the NTFS system files with a fixed, low
// record number (4), so its record sits near the start of the MFT, in the first fragment.
inline constexpr MessagePair kChainNotRecordMessage{
    {"Ошибка указания адреса файловой записи FILE Record.", "Error specify the address of a file record FILE Record."},
    {"            Указанный сектор не содержит подходящей файловой записи. \r\n\r\n"
     "Воспользуйтесь меню \"Диагностика\" и просканируйте диск на наличие файловых структур NTFS. \r\n"
     "Затем попробуйте два варианта: \r\n\r\n"
     "1. В полученном файле VartenaDiskAnalyzerDEF.txt найдите любой адрес файловой \r\n"
     "записи $AttrDef.\r\n\r\n"
     "2. Просмотрите VartenaDiakAnalyzerUSER.txt и найдите адрес файловой записи \r\n"
     "нефрагментированного файла из первого фрагмента таблицы MFT.  ",
     "            The specified sector does not contain a suitable file entry. \r\n\r\nUse the \"Diagnostics\" menu  "
     "and  scan  the  disk  for  NTFS  file  structures. \r\nThen try two options: \r\n\r\n1. The resulting file "
     "VartenaDiskAnalyzerDEF.txt find  any  address  file \r\nentries in $AttrDef.\r\n\r\n2. View "
     "VartenaDiakAnalyzerUSER.txt and find the file address records \r\na non-fragmented file from the first "
     "fragment of the MFT table.  "}};
// Unlike the messages above, this one does not blame the sector given: the data was accepted but
// led to no chain. The way on is to fill in the fragment rows by hand.
inline constexpr MessagePair kChainNotFoundMessage{
    {"Программе не удалось найти цепочку фрагментов MFT.", "The program was unable to find a chain of MFT fragments."},
    {"По представленным данным программа не смогла найти \r\n"
     "текущую цепочку фрагментов MFT. \r\n\r\n"
     "Воспользуйтесь данными файла VartenaDiakAnalyzerSTRING.txt и \r\n"
     "сформируйте параметры этой цепочки вручную.   Или обратитесь за бесплатной \r\n"
     "помощью в лабораторию Vartena.\n",
     "According to the presented data, the program could not find \r\nthe current chain of MFT fragments. \r\n\r\nUse "
     "the data in the VartenaDiakAnalyzerSTRING file.txt and \r\nform the parameters of this chain manually.   Or "
     "ask for free \r\nassistance in the laboratory Vartena.\n"}};
// A failed read is told apart from a sector that was read and holds the wrong thing. The body
// promises unchanged parameters, so an import has to finish its reads before it stores a value.
inline constexpr MessagePair kChainUnreadableMessage{
    {"Ошибка чтения диска.", "Disk read error."},
    {"Сектор, нужный для импорта, не удалось прочитать с диска.\r\nПараметры не изменены.",
     "A sector the import needs could not be read from the disk.\r\nNo parameter was changed."}};
// After an import whose MFT has more fragments than rows; the count follows.
inline constexpr TextPair kChainFragmentsLeftOutLead{"Фрагментов MFT сверх восьми строк (они не будут просмотрены): ",
                                                     "MFT fragments beyond the eight rows (they will not be scanned): "};
// Title for the notice above. With 11 fragments, eight fill the rows and the number 3 is reported.
// The scan can still run, but files whose records lie in the other fragments will not be found.
inline constexpr TextPair kChainFragmentsLeftOutTitle{"Не все фрагменты MFT показаны", "Not every MFT fragment is shown"};

// A row whose box is set.
inline constexpr MessagePair kChainBadRowMessage{
    {"Некорректныые параметры фрагмента MFT", "Incorrect parameters of the MFT fragment"},
    {"Ошибка параметров предполагаемого фрагмента MFT\r\n\r\n     Введите параметры заново!",
     "Error parameters of the alleged MFT fragment\r\n\r\n     Enter the parameters again!"}};

// The row number follows, as in "Row 3", so the user can tell which of the fragments has to be
// entered again.
inline constexpr TextPair kChainRowLead{"Строка ", "Row "};

// The chain scan's refusals.
inline constexpr MessagePair kChainNoDiskMessage{
    {"Реконструкция невозможна", "No reconstruction"},
    {"Не выбран физический диск, или его нет.", "No physical disk is chosen, or it is missing."}};
// The accepted values are 1, 2, 4, 8, 16, 32, 64 and 128; 0, 12 and 256 are refused. The range is
// spelled out in both languages and has to follow any change to the check.
inline constexpr MessagePair kChainBadClusterMessage{
    {"Реконструкция невозможна", "No reconstruction"},
    {"Размер кластера в секторах должен быть степенью двойки от 1 до 128.",
     "The cluster size in sectors must be a power of two from 1 to 128."}};
// The three refusals of the scan share one title, so the body alone has to say what is missing.
inline constexpr MessagePair kChainNoRowsMessage{
    {"Реконструкция невозможна", "No reconstruction"},
    {"Не задан ни один фрагмент MFT.", "No MFT fragment is set."}};

}  // namespace vartena::texts
