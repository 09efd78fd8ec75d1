// The texts of cleaning a logical disk of old data: the dialog VLD, the progress windows CleanLD
// and WAITP, the questions after the first stage, the end of the second, and why a volume is not
// cleaned.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- VLD ----

inline constexpr TextPair kVldTitle{"ОЧИСТИТЬ ЛОГИЧЕСКИЙ ДИСКА ОТ СТАРЫХ ДАННЫХ", "CLEAR LOGICAL DRIVE FROM OLD DATA"};
// Emptying the trash matters because files in it still exist for the file system. Their records
// and clusters count as in use, so a cleaning of unused space passes over them and their content
// stays.
inline constexpr TextPair kVldText{
    "Введите буквенный идентификатор логического  диска. \r\n\r\n\r\n\r\n\r\nВНИМАНИЕ!\r\nПеред очисткой диска необходимо "
    "удалить личные данные штатными средствами Windows и обязательно ОЧИСТИТЬ корзину. ",
    "Enter the alpha character ID of the logical  disk. \r\n\r\n\r\n\r\n\r\nATTENTION!\r\nBefore cleaning the disk, you must "
    "delete private data by regular means of Windows and be  sure  to CLEAR the trash. "};
inline constexpr TextPair kVldClear{"ОЧИСТИТЬ", "CLEAR"};
inline constexpr TextPair kVldWrongLetterTitle{"НЕВЕРНО ЗАДАН ЛОГИЧЕСКИЙ ДИСК", "INCORRECTLY SPECIFIED LOGICAL DRIVE"};
inline constexpr TextPair kVldWrongLetter{
    "Введите идентификатор (букву) логического диска, на котором Вы\r\nхотите уничтожить информацию.",
    "Enter the ID (letter) logical drive on which You\r\nwant to destroy the information."};
// For a letter that no disk on this computer has, while kVldWrongLetter asks for a letter to be
// entered.
inline constexpr TextPair kVldNoSuchDisk{"На Вашем компьютере нет такого диска.", "On your computer, no such disk."};
inline constexpr TextPair kVldNotSelectedStatus{" Диск не выбран", " The disk is not selected"};
inline constexpr MessagePair kVldNoLetter{
    {"НЕВЕРНО ЗАДАН НОМЕР ФИЗИЧЕСКОГО ДИСКА!", "INCORRECTLY SPECIFIED PHYSICAL DISK NUMBER!"},
    {"        Введите букву логического диска. \r\n\r\nЕсли Вы не уверены в правильности своих действий, \r\n"
     "Вы можете получить бесплатную консультацию по E-mail в лаборатории \r\nвосстановления данных Vartena или "
     "воспользоваться платной услугой \r\nудаленной скорой помощи через Интернет для профессиональной \r\n"
     "диагностики проблем Вашего компьютера",
     "        Enter the serial number of the hard disk. \r\n\r\nIf You are not sure in correctness of Your actions, \r\n"
     "you can get free advice by E-mail in-lab data recovery \r\nVartena, or to use a paid service remote ambulance on \r\n"
     "the Internet for professional help diagnose problems \r\nwith Your computer"}};

// ---- the progress windows ----

inline constexpr TextPair kCleanLdTitle{"ОЧИСТКА СВОБОДНОГО ПРОСТРАНСТВА ДИСКА", "RELIABLE, CLEAN DISK FREE SPACE"};
inline constexpr TextPair kCleanStageMft{"ОЧИСТКА ГЛАВНОЙ ФАЙЛОВОЙ ТАБЛИЦЫ (MFT)", "CLEANING MASTER FILE TABLE (MFT)"};
// Ends in a space in both languages, so a drive name can be joined directly.
inline constexpr TextPair kCleanStageFree{"ОЧИСТКА СВОБОДНОГО ПРОСТРАНСТВА ", "CLEANING FREE SPACE "};
inline constexpr TextPair kCleanDisk{"Диск ", "Disk "};
inline constexpr TextPair kCleanProcessed{"Обработано:", "Processed:"};
inline constexpr TextPair kCleanLeft{"Осталось:", "Left:"};
inline constexpr TextPair kCleanStopped{"Процесс очистки логического диска остановлен!",
                                        "The process of cleaning the logical disk stopped!"};
// Zeroing cannot be undone, so a stop only prevents further work. The text also says that the
// temporary files are gone; they have to be deleted before it is shown, or they would go on
// occupying the volume.
inline constexpr TextPair kCleanStoppedText{
    "Очистка прервана по Вашей команде. Уже очищенное осталось очищенным;\r\nвременные файлы удалены.",
    "The cleaning was stopped at your request. What was cleaned stays clean;\r\nthe temporary files are gone."};
// Directories need a pass of their own. On FAT, deleting a file changes only the first character
// of its name in the entry; the rest of the name, the size and the first cluster stay readable
// until the entry is overwritten.
inline constexpr TextPair kWaitPDirectoriesTitle{"ОЧИСТКА ДЕРЕВА КАТАЛОГОВ ОТ УДАЛЕННЫХ ЭЛЕМЕНТОВ ОГЛАВЛЕНИЯ",
                                                 "CLEARING DIRECTORY TREE OF DELETED TABLE OF CONTENTS ELEMENTS"};

// ---- the questions after the first stage ----

inline constexpr MessagePair kMftCleanedQuestion{
    {"ГЛАВНАЯ ФАЙЛОВАЯ ТАБЛИЦА ОЧИЩЕНА ОТ СТАРЫХ ДАННЫХ", "MASTER FILE TABLE IS CLEARED OF OLD DATA"},
    {"Выполнена операция очистки главной файловой таблицы от следов\r\nразмещения в ней коротких файлов и сведений о "
     "длинных файлах \r\nи их фрагментах на дисковом устройстве.\r\nЭтой операции достаточно для большинства практических "
     "случаев, так как \r\nтеперь найти фрагменты файлов можно только сканированием \r\nвсего пространства диска. Если Вы "
     "хотите исключить даже \r\nэту возможность, нужно обнулить неиспользуемую в настоящее \r\nвремя область диска.\r\n\r\n"
     "   Однако эта операция может занять много времени! \r\n\r\n ВЫПОЛНИТЬ ПОЛНОЕ ОБНУЛЕНИЕ НЕЗАНЯТОЙ ОБЛАСТИ? ",
     "An operation of cleaning master file table from the traces,\r\nplaced  it  in  short  files  and  long   files   "
     "provisions   and \r\ntheir fragments on a disk device.\r\nThis operation is sufficient for most practical  cases,  "
     "since \r\nyou can now only find fragments of the files  by  scanning \r\nthe whole space of the disk. If You want to  "
     "exclude  even \r\nthis possibility, we need to zero out unused at the present \r\ntime  the region of the disk..\r\n\r\n"
     "   However, this operation may take a long time! \r\n\r\n TO PERFORM A FULL RESET NOT A BUSY AREA? "}};
// The counterpart of kMftCleanedQuestion for a first stage that cleaned directories. The body ends
// in the question itself, so the answer must be a plain yes or no, with yes leading to the zeroing
// of the free space.
inline constexpr MessagePair kDirectoriesCleanedQuestion{
    {"ОГЛАВЛЕНИЕ ОЧИЩЕНО ОТ СЛЕДОВ УДАЛЕННЫХ ФАЙЛОВ", "DIRECTORY IS CLEARED OF TRACES OF DELETED FILES"},
    {"Выполнена операция очистки существующего \r\nдерева каталогов от имен и расположения \r\nудаленных файлов.\r\n"
     "Этой операции достаточно для большинства практических случаев: \r\nфайлы можно найти только сканированием всего "
     "пространства диска. \r\nЕсли Вы хотите исключить даже эту возможность, \r\nнужно обнулить неиспользуемую в "
     "настоящее время \r\nобласть диска.\r\n\r\n  Однако эта операция может занять много времени! \r\n\r\n"
     " ВЫПОЛНИТЬ ПОЛНОЕ ОБНУЛЕНИЕ НЕЗАНЯТОЙ ОБЛАСТИ? ",
     "An operation was performed to clear the existing \r\ndirectory tree  from  the  names  and  location  of \r\n"
     "deleted files.\r\nThis operation is sufficient for most practical  files \r\nby scanning the entire disk space. \r\n"
     "If you want to exclude even this  possibility,  you \r\nyou need to reset the currently  unused  area  of \r\n"
     "the disk.\r\n\r\n  However, this operation may take a long time! \r\n\r\n TO PERFORM A FULL RESET NOT A BUSY AREA? "}};
// Under either question: what the stage did.
inline constexpr TextPair kRecordsCleanedLine{"Обнулено записей MFT, не занятых файлами: ",
                                              "MFT records not in use that were zeroed: "};
// The count follows, as in "Deleted directory entries cleaned: 42".
inline constexpr TextPair kEntriesCleanedLine{"Очищено удаленных элементов оглавлений: ", "Deleted directory entries cleaned: "};
// Places that fail to read are left unwritten, so old data may remain there. A number above 0
// tells the user that the stage is not complete for the whole disk.
inline constexpr TextPair kUnreadableLine{"Нечитаемых мест (не записывались): ", "Places that could not be read (not written): "};

// ---- the end of the second stage; "x" is the drive letter ----

inline constexpr MessagePair kFreeSpaceDone{
    {"ОЧИСТКА СВОБОДНОГО ПРОСТРАНСТВА ЗАВЕРШЕНА", "FREE SPACE CLEANUP COMPLETED"},
    {"Неиспользуемая область логического диска \r\n\r\n                                 x:\r\n\r\nобнулена. Восстановить "
     "содержимое этой области \r\nсуществующими технологиями НЕВОЗМОЖНО!",
     "Unused logical drive \r\n\r\n                                 x:\r\n\r\nset to zero. To restore the contents of this "
     "area, \r\nactually existing technologies IMPOSSIBLE!"}};
// Forms one line with kFreeSpaceFiles: "Zeros written, bytes: 8000000000, in temporary files: 2".
inline constexpr TextPair kFreeSpaceWritten{"Записано нулей, байт: ", "Zeros written, bytes: "};
// Begins with a comma, so it makes sense only after the byte count. Several files can be needed
// because a FAT-32 file must stay below 4 GiB: 10 GiB of free space takes at least three.
inline constexpr TextPair kFreeSpaceFiles{", во временных файлах: ", ", in temporary files: "};

// ---- why a volume is not cleaned ----

inline constexpr TextPair kCleanRefusedTitle{"ОЧИСТКА НЕВОЗМОЖНА", "THE DISK CANNOT BE CLEANED"};
// The supported file systems are spelled out, so support for another one has to be added to both
// languages here.
inline constexpr TextPair kCleanNotSupported{
    "Очищать можно только тома NTFS и FAT-32. У этого диска другая файловая система.",
    "Only NTFS and FAT-32 volumes can be cleaned. This disk has another file system."};
// First half of a sentence; the mount point goes between it and kCleanMountedForRecordsTail, which
// closes the bracket. For /mnt/d the English begins "The volume is mounted by the system (at
// /mnt/d)."
inline constexpr TextPair kCleanMountedForRecords{
    "Том подключен к системе (смонтирован в ",
    "The volume is mounted by the system (at "};
// A mounted file system keeps its structures cached in memory. It would not notice writes made
// underneath it and could later put stale copies back, damaging the volume. Free space is filled
// through ordinary files, which the file system manages itself, so that stage can run while
// mounted.
inline constexpr TextPair kCleanMountedForRecordsTail{
    ").\r\nОчистка MFT и оглавлений пишет прямо в структуры файловой системы и\r\nвыполняется только на отключенном томе "
    "(umount). На подключенном томе\r\nможно обнулить только свободное пространство.",
    ").\r\nCleaning the MFT and the directories writes to the file system's own structures\r\nand is done only on a volume that "
    "is not mounted (umount). On a mounted\r\nvolume only the free space can be zeroed."};
// Turns the refusal before it into an offer; the leading line breaks make it a paragraph of its
// own. It suits only a mounted volume, because the filling works through files.
inline constexpr TextPair kCleanFreeSpaceOffer{"\r\n\r\nОбнулить свободное пространство сейчас?", "\r\n\r\nZero the free space now?"};
// The reverse of kCleanMountedForRecords: files can be created only on a mounted volume. Full
// cleaning thus takes two visits, one unmounted for the records and one after mounting for the
// free space.
inline constexpr TextPair kCleanNotMounted{
    "Свободное пространство заполняется через файлы на подключенном томе, а этот том не подключен.\r\n"
    "Подключите его (mount) и выберите эту команду снова: будет предложено обнулить свободное пространство.",
    "The free space is filled through files on the mounted volume, and this volume is not mounted.\r\n"
    "Mount it and choose this command again: zeroing the free space will be offered."};
// Filling takes up the free space until the temporary files are deleted. On the root file system,
// running programs and the system itself could fail to write in the meantime.
inline constexpr TextPair kCleanSystemVolume{"Этот том содержит корневую файловую систему (/): заполнять его нельзя.",
                                             "This volume holds the root file system (/): it is not filled."};
// The program folder also receives files, such as those extracted by a right click, and a full
// volume would leave no room for them.
inline constexpr TextPair kCleanProgramVolume{"На этом томе находится папка программы: заполнять его нельзя.",
                                              "This volume holds the program folder: it is not filled."};
// Write addresses are worked out from the boot sector. If it has changed since it was read, the
// old addresses may point into live data of another volume, so this comparison has to come before
// the first write.
inline constexpr TextPair kCleanBootChanged{
    "Загрузочный сектор тома на диске отличается от прочитанного ранее: диск изменился. Выберите его заново.",
    "The volume's boot sector on the disk differs from the one read before: the disk has changed. Choose it again."};
// The sector was read, but its numbers are unusable. A cluster of 0 sectors, for instance, gives
// no way to turn a cluster number into an address.
inline constexpr TextPair kCleanBadLayout{"Загрузочный сектор тома описывает размеры, с которыми работать нельзя.",
                                          "The volume's boot sector gives sizes that cannot be worked with."};
// Record 0 says where the rest of the MFT lies, so without it the other records cannot be located.
inline constexpr TextPair kCleanMftUnreadable{"Запись 0 таблицы MFT не читается или не является записью $MFT.",
                                              "Record 0 of the MFT cannot be read or is not the $MFT record."};
// A run that leaves the volume would direct writes into a neighbouring partition. "Nothing was
// written" holds only if the whole run list is checked before the first write, not run by run
// along the way.
inline constexpr TextPair kCleanMftDamaged{
    "Фрагменты таблицы MFT (ее список атрибутов) повреждены или выходят за том: ничего не записано.",
    "The MFT's runs (or its attribute list) are damaged or leave the volume: nothing was written."};
// The FAT tells used clusters from free ones. With part of it missing, a cluster in use could be
// taken for a free one, so a partly read table is refused as a whole.
inline constexpr TextPair kCleanFatUnreadable{"Таблицу FAT не удалось прочитать целиком: ничего не записано.",
                                              "The FAT could not be read whole: nothing was written."};
// Running out of space is the normal end of the filling, because by then the free space has been
// covered. A device error ends it early and leaves a part uncovered, hence the words in brackets.
inline constexpr TextPair kCleanFillFailed{"Запись временного файла не удалась (ошибка устройства, не нехватка места).",
                                           "Writing a temporary file failed (a device error, not a full volume)."};
// Kept apart from a failed write because the causes differ: a volume mounted read-only or missing
// rights, for instance, show up when the file is created.
inline constexpr TextPair kCleanFillCreateFailed{"Временный файл на томе создать не удалось.",
                                                 "A temporary file could not be made on the volume."};
// Written data may still be only in the page cache. If a temporary file is deleted before its
// zeros reach the disk, the system can drop them and the old content stays, so the flush has to
// succeed before the deletion.
inline constexpr TextPair kCleanFillFlushFailed{"Записанные нули не удалось сбросить на диск (fdatasync).",
                                                "The zeros written could not be flushed to the disk (fdatasync)."};
// The error number goes at the end: "System error code: 5" means an input/output error on Linux.
inline constexpr TextPair kCleanCodeLine{"Код системной ошибки: ", "System error code: "};

}  // namespace vartena::texts
