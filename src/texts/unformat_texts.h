// The texts of the unformat search: its progress window FIND_Uf, the question asked when it is
// stopped before anything was found, and the notes of its end message.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// Russian stands first and English second in each pair here. Swapping the two strings still
// compiles, so an edit that mixes them up shows only on the screen.
inline constexpr TextPair kFindUfTitle{"ПОИСК ОТФОРМАТИРОВАННЫХ ФАЙЛОВ И ПАПОК (КАТАЛОГОВ)",
                                       "SEARCH FORMATTED FILES AND FOLDERS (DIRECTORIES)"};
inline constexpr TextPair kFindUfStage{"ОБРАБОТКА НАЙДЕННОЙ ИНФОРМАЦИИ О ФАЙЛАХ", "TREATMENT FOUND INFORMATION ABOUT FILES"};
// The heading for what existed before the format; kFindUfRecorded is its counterpart for what was
// written afterwards.
inline constexpr TextPair kFindUfFormatted{"ОТФОРМАТИРОВАННЫЕ ФАЙЛЫ И ПАПКИ", "FORMATTED FILES AND FOLDERS"};
inline constexpr TextPair kFindUfActual{"Актуальные", "Actual"};
inline constexpr TextPair kFindUfDeleted{"Удаленные", "Deleted"};
inline constexpr TextPair kFindUfFilesFound{"Найдено всего файлов", "Files found all"};
// Counts a part of kFindUfFilesFound ("of them"), so its number cannot exceed that one.
inline constexpr TextPair kFindUfFiltered{"Из них отфильтровано", "One of them filtered out"};
inline constexpr TextPair kFindUfFilteredSize{"Объем отфильтрованных (МБ)", "The size of the filter (MB)"};
inline constexpr TextPair kFindUfFolders{"Найдено папок (каталогов)", "Found folders (directories)"};
inline constexpr TextPair kFindUfRecorded{"ВНОВЬ ЗАПИСАННЫЕ ФАЙЛЫ", "AGAIN THE RECORDED FILES"};
// Word for word the same as kFindUfFilesFound, but for files written after the format. Rewording
// one leaves the other as it was.
inline constexpr TextPair kFindUfNewFiles{"Найдено всего файлов", "Files found all"};
inline constexpr TextPair kFindUfNewSize{"Объем новых данных (МБ)", "The size of the new data (MB)"};
inline constexpr TextPair kFindUfNewFolders{"Папки новой файловой системы", "Folder of the new file system"};
// The colon belongs to the text for cylinder, head and sector; the counters from kFindUfCurrentLba
// on have none.
inline constexpr TextPair kFindUfCylinder{"Цилиндр:", "Cylinder:"};
inline constexpr TextPair kFindUfHead{"Головка:", "Head:"};
inline constexpr TextPair kFindUfSector{"Сектор:", "Sector:"};
// The same place as the three values above in a single number: with 255 heads and 63 sectors per
// track, LBA 2048 is cylinder 0, head 32, sector 33.
inline constexpr TextPair kFindUfCurrentLba{"Текущий LBA", "Current LBA"};
inline constexpr TextPair kFindUfReadSectors{"Прочитано секторов", "Read sectors"};
inline constexpr TextPair kFindUfRemaining{"Осталось секторов", "Remaining sectors"};
// In bytes, while the two counters above are in sectors: 204800 sectors of 512 bytes read in a
// second are 104857600.
inline constexpr TextPair kFindUfSpeed{"Скорость байт/сек", "Speed bytes/sec"};
inline constexpr TextPair kFindUfHint{
    "Если все отформатированные данные найдены, Вы можете остановить их поиск, не дожидаясь "
    "просмотра всего логического диска до конца. ",
    "If all of the formatted data is found, You can stop the search for them, not waiting for the viewing of the "
    "entire logical drive to the end. "};
inline constexpr TextPair kFindUfStop{"СТОП", "STOP"};

// STOP before a single selected file was found.
inline constexpr MessagePair kUnformatNothingFoundQuestion{
    {"ОТФОРМАТИРОВАННЫЕ ДАННЫЕ НЕ НАЙДЕНЫ!", "FORMATTED DATA NOT FOUND!"},
    {"Вы остановили сканирование. \r\n\r\nОднако отформатированные данные еще не найдены! \r\n\r\n"
     "Продолжить процесс сканирования ? ",
     "You stopped scanning. \r\n\r\nHowever, formatted data has not been found yet! \r\n\r\n"
     "to Continue the process of scan ? "}};

// The end of the search.
inline constexpr TextPair kUnformatReadyTitle{"Поиск отформатированных файлов завершен",
                                              "The search for formatted files is complete"};
// For a search that was stopped but still gave a tree; a stop with nothing selected is met by
// kUnformatNothingFoundQuestion instead.
inline constexpr TextPair kUnformatStoppedNote{
    "Поиск остановлен до конца диска: дерево содержит файлы, найденные до остановки.",
    "The search was stopped before the end of the drive: the tree holds the files found until then."};
// Without the current MFT there is no list of the new files to set aside, so the tree mixes both
// generations.
inline constexpr TextPair kUnformatNewRecordsNote{
    "Текущую таблицу MFT (и ее копию) прочитать не удалось: в дерево вошли и файлы новой файловой системы.",
    "The current MFT (and its copy) could not be read: the tree also holds the files of the new file system."};
// Ends in a colon and a blank because the sector count follows. The report's name is spelled out
// in both languages and has to match the file that is written.
inline constexpr TextPair kUnformatUnreadableNote{"Нечитаемых секторов (см. VartenaUnFormatNTFS_Error.txt): ",
                                                  "Unreadable sectors (see VartenaUnFormatNTFS_Error.txt): "};
// Unlike kUnformatStoppedNote, this is a full message with a title: no file was found, so there is
// no tree for a note to accompany.
inline constexpr MessagePair kUnformatDiskLostMessage{
    {"Диск потерял готовность", "The disk lost readiness"},
    {"Диск перестал отвечать до того, как был найден хотя бы один файл.\r\nДерево каталогов не построено.",
     "The disk stopped answering before a single file was found.\r\nThe directory tree has not been built."}};

}  // namespace vartena::texts
