// The texts of writing a sector range to a file: the dialog WDPF, its file dialog, the replace
// question, the progress window IND_WRIT and the outcome.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// Supplies the wording, Russian first and English second, for copying a run of disk sectors into a
// file. The constants hold no logic and follow the course of the operation: choosing the disk,
// range and file name, the question about replacing a file, the progress window, then the outcome.
// Outcomes come under two titles, one for a copy that was refused and one for a copy that stopped
// partway. Texts that end in a space or a line break leave room for a value after them, so that
// ending must survive any rewording.
inline constexpr TextPair kWdpfTitle{"Выбор исходного диска и наименования файла для записи",
                                     "Selecting source disk and the name of the file to write"};
inline constexpr TextPair kWdpfSourceGroup{"ИСХОДНЫЙ ДИСК", "SOURCE DISK"};
inline constexpr TextPair kWdpfStartGroup{"Начальный адрес фрагмента", "The start address of the track"};
inline constexpr TextPair kWdpfEndGroup{"Конец фрагмента", "The end of the section"};
// The abbreviation is the same in both languages but stays a pair, so it has the same type as the
// other labels.
inline constexpr TextPair kWdpfEndLabel{"LBA ", "LBA "};
inline constexpr TextPair kWdpfCountLabel{"Число секторов", "Число секторов"};
inline constexpr TextPair kWdpfNameGroup{"НАИМЕНОВАНИЕ ЗАПИСЫВАЕМОГО ФАЙЛА", "NAME OF RECORDED FILE"};
inline constexpr TextPair kWdpfFolderGroup{"КАТАЛОГ КУДА ПИСАТЬ ИЗВЛЕЧЕННЫЙ ФАЙЛ", "CATALOG FOR RECORDING FILE"};
inline constexpr TextPair kWdpfDisksGroup{"ПАРАМЕТРЫ ДИСКОВЫХ УСТРОЙСТВ", "PARAMETERS OF DISK DEVICES"};
// Only runs of spaces hold the columns apart, so lengthening one caption moves all those to its
// right.
inline constexpr TextPair kWdpfListHeader{"  ТИП         СКРИЫЙНЫЙ НОМЕР   ЕМКОСТЬ   ЗАПИСЬ ",
                                          "  TYPE         SERIAL NUMBER   CAPACITY  RECORDING "};
inline constexpr TextPair kWdpfApply{"ПРИМЕНИТЬ", "APPLY"};
inline constexpr TextPair kWdpfRecord{"ЗАПИСАТЬ", "RECORD"};
inline constexpr TextPair kWdpfFileDialogTitle{"Укажите файл куда писать данные с диска.",
                                               "Specify the file where to write the data from the disk."};
inline constexpr TextPair kWdpfJpgFilter{"Файлы JPG (*.jpg)", "JPG files (*.jpg)"};
// The pattern shown is (*) and not (*.*), which on Linux would leave out names without a dot.
inline constexpr TextPair kWdpfAllFilter{"Все файлы (*)", "All files (*)"};
// Equal in both languages, so the proposed file name does not depend on the language chosen.
inline constexpr TextPair kWdpfStartName{"Work", "Work"};

// The outer braces hold two pairs, the statement and then the question; within each pair Russian
// comes first.
inline constexpr MessagePair kDumpReplaceQuestion{{"Файл с таким именем уже сесть", "A file with this name already sit"},
                                                  {"Заменить данные этого файла на новые?", "Replace the file on the new?"}};

inline constexpr TextPair kIndWritTitle{"Запись физических секторов диска в файл", "Record physical sector of the disk to a file"};
inline constexpr TextPair kIndWritSpeed{"Скорость Кб.", "Speed Of KB."};
inline constexpr TextPair kIndWritRead{"Считано", "Read"};
inline constexpr TextPair kIndWritLeft{"Осталось", "Left"};
inline constexpr TextPair kIndWritStop{"Остановить", "Stop"};

// The end: the file name as typed follows the text.
inline constexpr MessagePair kDumpComplete{
    {"Сектора жесткого диска записаны в файл", "Sector of hard disk is written to the file"},
    {"Заданная область жесткого диска записана в файл:\r\n\r\n", "The specified area of the hard disk is written to the file:\r\n\r\n"}};
// Suits the cases settled before any sector is copied, from kDumpBadName to kDumpRangePastDisk.
inline constexpr TextPair kDumpRefusedTitle{"ФАЙЛ НЕ ЗАПИСАН", "THE FILE IS NOT WRITTEN"};
// The folder is chosen separately, so a "/" in the name would point somewhere else. The limit is
// spelled out in both languages and must change together with the check behind it: 79 characters
// pass, 80 do not.
inline constexpr TextPair kDumpBadName{"Имя файла должно быть простым именем (без \"/\"), не длиннее 79 символов.",
                                       "The file name must be a plain name (no \"/\"), at most 79 characters."};
inline constexpr TextPair kDumpNoFolder{"Каталог для записи файла не найден:", "The folder to write the file in does not exist:"};
// Writing there could overwrite sectors that are still to be read, including the lost data the
// user is after.
inline constexpr TextPair kDumpOnSource{"Файл нельзя писать на тот же диск, с которого читаются сектора.",
                                        "The file cannot be written on the disk whose sectors are being read."};
// A disk can be served from an image file, and replacing that file would destroy the disk's
// contents, even when it lies on a different drive from the source.
inline constexpr TextPair kDumpIsDisk{"Этот файл - образ одного из дисков программы; его нельзя перезаписать.",
                                      "This file is the image of one of the program's disks; it cannot be overwritten."};
// Writing through a link would replace a file elsewhere, and writing to a device would overwrite
// the device itself.
inline constexpr TextPair kDumpNotRegular{
    "На месте файла находится ссылка, устройство или каталог. Заменить можно только обычный файл.",
    "A link, a device or a folder stands in the file's place. Only an ordinary file can be replaced."};
inline constexpr TextPair kDumpCreateFailed{"Файл не удалось создать.", "The file could not be created."};
inline constexpr TextPair kDumpNoDisk{"Исходный диск не выбран.", "No source disk is chosen."};
inline constexpr TextPair kDumpSourceUnavailable{"Исходный диск не удалось открыть для чтения.",
                                                 "The source disk cannot be opened for reading."};
// The last LBA follows the text. Addresses count from 0, so a disk of 1000 sectors ends at LBA
// 999: ten sectors from 990 fit, eleven do not.
inline constexpr TextPair kDumpRangePastDisk{"Диапазон выходит за конец исходного диска. Последний LBA диска: ",
                                             "The range runs past the end of the source disk. Its last LBA is "};
// For copies that had already begun. The three texts below each end just before the LBA where the
// copy stopped.
inline constexpr TextPair kDumpStoppedTitle{"ЗАПИСЬ В ФАЙЛ ОСТАНОВЛЕНА", "WRITING TO THE FILE STOPPED"};
inline constexpr TextPair kDumpSourceLost{"Исходный диск перестал отвечать. Запись остановлена на LBA ",
                                          "The source disk stopped answering. The copy stopped at LBA "};
// The counterpart of kDumpSourceLost for the writing side, which tells the user whether the source
// disk or the destination is at fault.
inline constexpr TextPair kDumpWriteFailed{"Запись в файл не удалась на LBA ", "Writing the file failed at LBA "};
inline constexpr TextPair kDumpStopped{"Запись остановлена пользователем на LBA ", "The copy was stopped by the user at LBA "};

}  // namespace vartena::texts
