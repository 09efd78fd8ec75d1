// The texts of the tree browser PROS, of the extraction and of its progress window WAITR.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// A TextPair lists Russian first and English second, here and in the entries below. Swapping the
// two still compiles, since both are plain strings.
inline constexpr TextPair kSelectAll{"Выбрать все", "Select all"};
inline constexpr TextPair kRepayAll{"Погасить все", "Repay all"};
inline constexpr TextPair kRestoreFiles{"ВОССТАНОВИТЬ ФАЙЛЫ", "RESTORE FILES"};
inline constexpr TextPair kBrowserExisting{"Существующие", "Existing"};
inline constexpr TextPair kBrowserDeleted{"Удаленные", "Deleted"};
inline constexpr TextPair kFilesFoundAll{"Найдено всего файлов", "Files found all"};
// Both texts are padded to 24 characters: 14 plus 10 blanks in Russian, 20 plus 4 in English. A
// changed word needs its padding recounted to keep the widths equal.
inline constexpr TextPair kSelectedOfThem{"Из них выбрано          ", "One of them selected    "};
inline constexpr TextPair kMarkedForRestore{"Отмечено для восстановления", "Noted for the restoration of"};
inline constexpr TextPair kTotalSizeMb{"Общий размер файлов (МБ)", "The total file size (MB)"};
inline constexpr TextPair kDataArea{"Область диска, занятая файлами данных", "The area on disk occupied by data files"};
inline constexpr TextPair kFirstSector{"Адрес первого физического сектора", "Address of the first physical sector"};
// The address is that of a sector still in use, so together with kFirstSector it gives an
// inclusive range: 100 to 199 is 100 sectors, not 99.
inline constexpr TextPair kLastSector{"Адрес последнего занятого сектора", "Address of the last occupied sector"};
// The destination named here, the folder the program was started from, is named again in
// kSingleExtracted. If a right click ever writes elsewhere, both texts have to change.
inline constexpr TextPair kRightClickHint{
    "Чтобы восстановить любой файл, щелкните правой кнопкой мыши по его имени, он будет записан в папку, "
    "из которой была запущена программа VartenaDataRecovery.",
    "To restore any file, right-click on its name, it will be written to the folder where the "
    "VartenaDataRecovery program was launched."};

inline constexpr TextPair kBuildTitle{"ПОСТРОЕНИЕ ДЕРЕВА КАТАЛОГОВ.", "BUILDING THE DIRECTORY TREE."};
inline constexpr TextPair kMarkingTitle{"УСТАНОВКА ПРИЗНАКА ВЫБОРА.", "INSTALLATION OF THE FEATURE SELECTION."};
inline constexpr TextPair kUnmarkingTitle{"СНЯТИЕ ПРИЗНАКА ВЫБОРА.", "REMOVING THE FEATURE SELECTION."};

// Window titles set by the opener.
inline constexpr TextPair kScanTitle{"Дерево каталогов логического диска  :", "The directory tree logical disk  :"};
// Ends in a dash and a space in both languages, so the serial number can be joined to it directly.
inline constexpr TextPair kLoadedTitle{
    "Реконструированное дерево каталогов логического раздела, расположенного на физическом диске с серийным номером - ",
    "Reconstructed directory tree of a logical partition located on a physical disk with a serial number - "};

// The labels of the tree's top item (the drive letter and a colon follow) and of the NTFS root folder.
inline constexpr TextPair kTreeTop{"Диск ", "Disk "};
// NTFS stores the root directory under the name ".", which would tell the user nothing, so the
// tree needs a label of its own.
inline constexpr TextPair kRootFolder{"КОРНЕВАЯ ПАПКА", "ROOT FOLDER"};

// Esc or the close box while files are marked: the marks go with the window, and the tree cannot be
// opened again in this run. The number of marked files follows the first line.
inline constexpr MessagePair kCloseWithMarks{
    {"Закрыть дерево каталогов?", "Close the directory tree?"},
    {"Отмечено файлов для восстановления: ", "Files marked for restoration: "}};
// Continues the body of kCloseWithMarks after the count, hence the two leading line breaks. With
// 12 files marked the English reads "Files marked for restoration: 12", then a blank line, then
// this warning.
inline constexpr TextPair kCloseWithMarksDetail{
    "\n\nПосле закрытия окна отметки будут потеряны, а дерево каталогов нельзя будет открыть снова, "
    "пока программа не будет перезапущена.\n\nЗакрыть окно?",
    "\n\nWhen the window closes the marks are lost, and the directory tree cannot be opened again until "
    "the program is restarted.\n\nClose the window?"};

// Extraction.
inline constexpr MessagePair kNothingMarked{{"ОШИБКА", "ERROR"},
                                            {"Вы не выбрали ни одного файла для восстановления.",
                                             "You do not select any file to restore."}};
inline constexpr TextPair kChooseFolderCaption{"Выбор папки для записи данных", "Selecting a folder for recording data"};
// States the rule before the choice is made. Writing to the source disk could place new data on
// clusters of deleted files that have not been read yet, and destroy what is being recovered.
inline constexpr TextPair kChooseFolderPrompt{
    "Выбранная папка не должна находится на логических дисках расположенных на исходном диске.",
    "The selected folder must not be located on the logical drives locatedon the source disk."};
// A MessagePair holds the title pair first and the body pair second. The title is the same as that
// of kOutputFolderUnusable, so only the body tells a folder on the source disk from one that
// cannot be written to.
inline constexpr MessagePair kWrongOutputDisk{
    {"НЕВЕРНО ЗАДАН ДИСК ДЛЯ ЗАПИСИ ДАННЫХ!", "INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!"},
    {"Вы выбрали папку, которая находится на логическом \nдиске, с которого извлекаются данные. \n\n"
     "Выберите папку на другом логическом диске. Это может быть \nAC, flash или USB съемный диск.\n",
     "You select a folder, which is located on the logical \ndisk, where are extracted data. \n\n"
     "Select a folder on another logical drive. It can be \nAC, flash or USB removable disk.\n"}};
// The reason (the system's error) follows on a line of its own.
inline constexpr MessagePair kOutputFolderUnusable{
    {"НЕВЕРНО ЗАДАН ДИСК ДЛЯ ЗАПИСИ ДАННЫХ!", "INCORRECTLY SPECIFIED DISK FOR RECORDING DATA!"},
    {"Папка не может быть использована для записи:", "The folder cannot be used for recording:"}};
// The result's serial number follows on a line of its own.
inline constexpr MessagePair kNoSourceDisk{
    {"Исходный диск не найден", "The source disk is not found"},
    {"На компьютере нет диска с серийным номером, записанным в файле результата.\r\nФайлы не могут быть извлечены.",
     "There is no disk with the serial number kept in the result file.\r\nThe files cannot be extracted."}};
// The system's error follows on a line of its own.
inline constexpr MessagePair kSourceUnavailable{
    {"Диск недоступен", "The disk is not available"},
    {"Исходный диск не удалось открыть для чтения.\r\nФайлы не извлечены.",
     "The source disk could not be opened for reading.\r\nNo file has been extracted."}};
inline constexpr TextPair kRestoreTitle{"ВОССТАНОВЛЕНИЕ ОТМЕЧЕННЫХ ФАЙЛОВ.", "RESTORE MARKED FILES."};
// The English title carries four trailing blanks, which bring its 23 characters to the 27 of the
// Russian one.
inline constexpr MessagePair kExtractDone{
    {"Извлечение файлов завершено", "Extract files completed    "},
    {"Отмеченные файлы, с деревон каталогов, записаны в папку:",
     "Marked files, with деревон directory, stored in folder: "}};
// Ends in a colon and a space for the count, as the other counted summary lines do: "Files
// written: 120".
inline constexpr TextPair kSummaryWritten{"Записано файлов: ", "Files written: "};
// These files exist in the output but have gaps. Zeros in place of an unreadable sector keep the
// data after it at its proper offset; leaving the sector out would shift the rest of the file.
inline constexpr TextPair kSummaryIncomplete{"Записано не полностью (нечитаемые сектора записаны нулями): ",
                                             "Written incompletely (unreadable sectors written as zeros): "};
// Deleting a file frees its clusters, so its record can still list clusters that another file has
// since taken. Reading them raises no error, and this line is what warns the user that the content
// may be foreign.
inline constexpr TextPair kSummaryGuessed{
    "Удаленные файлы, чьи кластеры заняты другими файлами (данные могут быть чужими): ",
    "Deleted files whose clusters now belong to other files (the data may not be theirs): "};
// For example, a record that claims 10,000 bytes but has one cluster of 4,096 yields a file with
// those 4,096 bytes, and the file is counted here.
inline constexpr TextPair kSummaryDamaged{
    "Повреждены (размер больше, чем вмещают их кластеры; записано то, что вмещают): ",
    "Damaged (their size claims more than their clusters hold; what they hold is written): "};
// The copy holds the encrypted bytes, so the file opens as noise unless it is decrypted by other
// means.
inline constexpr TextPair kSummaryEncrypted{"Зашифрованы (записаны как есть, без расшифровки): ",
                                            "Encrypted (written as they are, not decrypted): "};
inline constexpr TextPair kSummaryFailed{"Не удалось записать: ", "Could not be written: "};
// Counts name clashes. The file that was there first keeps its name, and the extracted one gets
// another.
inline constexpr TextPair kSummaryRenamed{"Записано под новым именем, так как файл с таким именем уже был: ",
                                          "Written under a new name because a file of that name existed: "};
// A whole sentence that takes no count. It names the device as the cause of the early end, where
// kSummaryStopped names the user.
inline constexpr TextPair kSummaryDiskLost{"Исходный диск перестал отвечать, извлечение прервано.",
                                           "The source disk stopped answering; the extraction was cut short."};
inline constexpr TextPair kSummaryStopped{"Извлечение прервано пользователем; остальные файлы не записаны.",
                                          "The extraction was stopped by the user; the other files are not written."};
// The name under which the cut file was kept follows. kSummaryPartialRemoved is the other outcome
// and takes no value, so the two exclude each other for one file.
inline constexpr TextPair kSummaryPartialKept{"Файл, который записывался, не дописан и сохранен как: ",
                                              "The file being written is cut and kept as: "};
inline constexpr TextPair kSummaryPartialRemoved{"Файл, который записывался, не дописан и удален.",
                                                 "The file being written is cut and has been removed."};
inline constexpr TextPair kExtractStoppedTitle{"Извлечение файлов прервано", "Extraction of files stopped"};
inline constexpr TextPair kSingleWrittenAs{"Записан файл: ", "Written as: "};

// Why a file is named in the summary.
inline constexpr TextPair kReasonUnreadable{" нечитаемых секторов записаны нулями", " unreadable sectors written as zeros"};
inline constexpr TextPair kReasonDiskLost{"исходный диск перестал отвечать", "the source disk stopped answering"};
// Such runs name sectors the disk does not have, unlike kReasonUnreadable, where the sectors exist
// but reading them fails.
inline constexpr TextPair kReasonOutsideDisk{"его данные лежат за концом диска", "its data runs lie past the end of the disk"};
// NTFS can spread a file's run list over several MFT records, each covering a part of the file.
// Losing one of them loses that part while the others stay usable.
inline constexpr TextPair kReasonMissingExtents{"части его данных нет или они повреждены",
                                                "some of its data extents are missing or damaged"};
inline constexpr TextPair kReasonShortData{"его данные кончаются раньше его размера", "its data ends before its size"};
// Starts with a space because the count goes in front: 2 gives "2 compressed units do not decode
// (written as zeros)". NTFS compresses a file in independent units, so a damaged one does not
// spoil the rest.
inline constexpr TextPair kReasonCompressedDamaged{" сжатых блоков не распаковываются (записаны нулями)",
                                                   " compressed units do not decode (written as zeros)"};
// Here the number goes at the end, not in front: "its record claims a size in bytes of 10000".
inline constexpr TextPair kReasonSizeBeyondRuns{"запись файла заявляет размер, байт: ", "its record claims a size in bytes of "};
inline constexpr TextPair kReasonEncrypted{"зашифрован (EFS)", "encrypted (EFS)"};
// The wording for one file of what kSummaryGuessed says for a count; keep the two in agreement.
inline constexpr TextPair kReasonGuessed{"удален; его кластеры теперь заняты другими файлами, данные могут быть чужими",
                                         "deleted; its clusters are now allocated to other files, so the data written "
                                         "may not be its own"};
inline constexpr TextPair kReasonNoName{"нет пригодного имени", "no usable name"};
inline constexpr TextPair kReasonInternal{"внутренняя ошибка", "internal error"};
// Ends a list of names that was cut short. The number left out follows, as in "  ... and more: 5".
inline constexpr TextPair kSummaryMore{"  ... и еще ", "  ... and more: "};
inline constexpr MessagePair kSingleExtracted{
    {"Отмеченный файл извлечен.", "The marked file is extracted."},
    {"Файл, отмеченный правой кнопкой, записан \nв папку, из которой была запущена программа. ",
     "The file marked with the right button is written \nto the folder where the program was started. "}};
inline constexpr TextPair kSingleFailedTitle{"Файл не извлечен.", "The file is not extracted."};

// WAITR.
inline constexpr TextPair kWaitForCompletion{"ЖДИТЕ ЗАВЕРШЕНИЯ ОПЕРАЦИИ", "WAIT FOR OPERATION TO COMPLETE"};
inline constexpr TextPair kRecordedMb{"Записано МБ", "Recorded MB"};
// Speed is in kilobytes while the amounts beside it are in megabytes. Taking 1 MB as 1000 KB, as
// the speed estimate does, 500 MB left at 50000 KB/s is 10 seconds.
inline constexpr TextPair kSpeedKbs{"Скорость КБ/С", "Speed KB/S"};
inline constexpr TextPair kMbLeft{"Осталось МБ", "MB Left"};
inline constexpr TextPair kCurrentFile{"Текущий восстанавливаемый файл", "Current restore file"};
inline constexpr TextPair kFolderLabel{"Папка", "Folder"};
inline constexpr TextPair kFileLabel{"Файл", "File"};
// Stopping at once can cut the file being written, which is why the summary needs
// kSummaryPartialKept and kSummaryPartialRemoved.
inline constexpr TextPair kWaitRStop{"ПРЕКРАТИТЬ НЕМЕДЛЕННО", "TO STOP IMMEDIATELY"};

}  // namespace vartena::texts
