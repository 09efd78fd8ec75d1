// The texts of the filter dialogs FILTR, FILTV and AILTR and of the drive-letter error box, as
// Russian/English pairs. Labels that are the same in both languages (product names, the archive
// boxes, the office group) are written twice.
#pragma once

#include <array>

#include "texts/language.h"

namespace vartena::texts {

// The 25 built-in extension boxes, in the order of the filter settings' extension flags (the
// filters check both counts against their own).
inline constexpr int kExtensionBoxCount = 25;
// Sizes kUserBoxTexts. One entry too many there does not compile, but a missing one could pass
// unnoticed as an empty element.
inline constexpr int kUserBoxCount = 4;
// A box is known only by its position, so a new entry in the middle shifts the meaning of every
// later one: 5 is *.arj, 8 is *.dbx, 22 is *.waw. Each name is padded to 21 characters so that the
// brackets line up in a fixed-width font, and the two-letter "ai" has a space added for the same
// reason.
inline constexpr std::array<TextPair, kExtensionBoxCount> kExtensionBoxTexts = {{
    {"Microsoft Word       (*.doc)", "Microsoft Word       (*.doc)"},
    {"Microsoft Word       (*.rtf)", "Microsoft Word       (*.rtf)"},
    {"Microsoft Excel      (*.xls)", "Microsoft Excel      (*.xls)"},
    {"Microsoft Access     (*.mdb)", "Microsoft Access     (*.mdb)"},
    {"Microsoft PowerPoint (*.ppt)", "Microsoft PowerPoint (*.ppt)"},
    {"Файлы архивов        (*.arj)", "Файлы архивов        (*.arj)"},
    {"Файлы архивов        (*.rar)", "Файлы архивов        (*.rar)"},
    {"Файлы архивов        (*.zip)", "Файлы архивов        (*.zip)"},
    {"Outlook Express      (*.dbx)", "Outlook Express      (*.dbx)"},
    {"Microsoft Outlook    (*.pst)", "Microsoft Outlook    (*.pst)"},
    {"Adobe Photoshop      (*.psd)", "Adobe Photoshop      (*.psd)"},
    {"Adobe Illustrator    (*.ai )", "Adobe Illustrator    (*.ai )"},
    {"CorelDRAW            (*.cdr)", "CorelDRAW            (*.cdr)"},
    {"AitoCAD              (*.dwg)", "AitoCAD              (*.dwg)"},
    {"ArchiCAD             (*.pla)", "ArchiCAD             (*.pla)"},
    {"Adobe Acrobat        (*.pdf)", "Adobe Acrobat        (*.pdf)"},
    {"PGP                  (*.pgd)", "PGP                  (*.pgd)"},
    {"Графические файлы    (*.gif)", "Graphic files        (*.gif)"},
    {"Графические файлы    (*.tif)", "Graphic files        (*.tif)"},
    {"Графические файлы    (*.jpg)", "Graphic files        (*.jpg)"},
    {"Видео                (*.avi)", "Video                (*.avi)"},
    {"Музыка               (*.mp3)", "Music                (*.mp3)"},
    {"Звуковые файлы       (*.waw)", "Sound files          (*.waw)"},
    {"Фото Nikon           (*.nef)", "Photos Nikon         (*.nef)"},
    {"Фото Canon           (*.cr2)", "Photos Canon         (*.cr2)"},
}};
// AILTR labels its sound box by the extension users know; it controls the same "WAW " flag.
inline constexpr int kSoundBoxIndex = 22;
// Stands in for entry kSoundBoxIndex of kExtensionBoxTexts, counted from 0, and is padded to the
// same 21 characters so the extension stays in its column.
inline constexpr TextPair kAiltrSoundBox{"Аудиофайлы           (*.wav)", "Audio files          (*.wav)"};

// The extension groups: their titles and the first index and count of their boxes.
struct ExtensionGroup {
  TextPair title;
  // Zero-based index into kExtensionBoxTexts of the group's first box.
  int first;
  // The group covers the boxes from first to first + count - 1, so its boxes must be neighbours in
  // the table.
  int count;
};
// The groups cover the table without gaps or overlaps: each first equals the previous first plus
// its count (0+5=5, 5+3=8, 8+2=10, 10+7=17, 17+3=20, 20+3=23), and 23+2 gives kExtensionBoxCount.
// Adding a box therefore means raising its group's count, the first of every later group, and
// kSoundBoxIndex if the box comes before it.
inline constexpr std::array<ExtensionGroup, 7> kExtensionGroups = {{
    {{"Microsoft Offoce", "Microsoft Offoce"}, 0, 5},
    {{"Файлы архивов", "Archive files"}, 5, 3},
    {{"Почтовые файлы", "Mail files"}, 8, 2},
    {{"Файлы приложений", "Application files"}, 10, 7},
    {{"Файлы графических форматов", "Files graphic formats"}, 17, 3},
    {{"Мультимедийные файлы", "Multimedia files"}, 20, 3},
    {{"Профессиональные цифровые фотографии", "Professional digital photos"}, 23, 2},
}};

// The user's boxes stand outside kExtensionGroups and have their own numbering, so they do not
// count towards the 25.
inline constexpr TextPair kUserGroup{"Расширения пользователя", "The expansion of the user"};
// The labels count from 1 but the array from 0: "Your extension 1" is element 0.
inline constexpr std::array<TextPair, kUserBoxCount> kUserBoxTexts = {{
    {"Ваше расширение 1", "Your extension 1"},
    {"Ваше расширение 2", "Your extension 2"},
    {"Ваше расширение 3", "Your extension 3"},
    {"Ваше расширение 4", "Your extension 4"},
}};

// FILTR and FILTV.
inline constexpr TextPair kFiltrTitle{"Параметры поиска пользователький файлов и указание логического диска",
                                      "The search options are user files and specifying a logical disk"};
inline constexpr TextPair kFiltvTitle{"НАСТРОЙКА ФИЛЬТРА ОТБОРА НУЖНЫХ ФАЙЛОВ",
                                      "SETTING THE FILTER FOR SELECTING THE REQUIRED FILES"};
// Works the opposite way to the extension boxes: a tick here switches the filter off, while a tick
// there names a type to look for.
inline constexpr TextPair kNoExtensionFilterBox{"Отключить фильтрацию файлов по расширению, искать все",
                                                "Disable filtering files by extension, to search for all"};
// Starts in lower case because it reads on from kNoExtensionFilterBox, whose choice it narrows.
inline constexpr TextPair kExcludeSystemBox{"кроме системных файлов", "in addition to system files"};
inline constexpr TextPair kExistingBox{"Искать существующие файлы", "To find the actual files"};
inline constexpr TextPair kDeletedBox{"Искать удалённые файлы", "To search for deleted files"};
inline constexpr TextPair kAnalyticBox{"Создать аналитический TXT-файл", "Create analytical TXT-file"};
inline constexpr TextPair kApplyButton{"Применить", "Apply"};
inline constexpr TextPair kDiskFrame{"Диск с файловой системой NTFS", "Disk with NTFS file system"};
inline constexpr TextPair kLetterLabel{"Буква логического диска", "The letter logical disk"};

// The error box of a drive letter that names no usable logical disk.
inline constexpr TextPair kDriveErrorTitle{"ДИСК УКАЗАН НЕВЕРНО!", "THE DISC IS NOT CORRECTLY SPECIFIED!"};
// Covers two causes at once, a letter with no disk behind it and a disk with another file system.
// The doubled spaces and the line break set the text as two lines of similar width, so a rewording
// has to be spaced again.
inline constexpr TextPair kDriveErrorText{
    "Указанный  диск  либо  отсутствует,  либо  его \r\nфайловая система отличается от NTFS  или FAT32. ",
    "The  specified  disk  is  either  missing,  or its \r\nfile system is different from NTFS  or FAT32. "};

// AILTR.
inline constexpr TextPair kAiltrTitle{"  НАСТРОЙКА ФИЛЬТРА ОТБОРА ФАЙЛОВ", "  SETTING THE FILTER FOR FILE SELECTION"};
inline constexpr TextPair kAiltrExtensionGroup{"Фильтр поиска файлов по их расширениям ",
                                               "search Filter files by their extensions "};
inline constexpr TextPair kAiltrPrefixGroup{"Фильтр поиска файлов по начальным символам имён",
                                            "Search filter files according to their initial characters names"};
inline constexpr TextPair kAiltrStateGroup{"Фильтрация удалённых/текущих файлов ", "Filtering remote/current files "};
inline constexpr TextPair kAiltrExistingBox{"Искать имеющиеся", "Search available"};
inline constexpr TextPair kAiltrDeletedBox{"Искать удалённые", "Search deleted"};
// First half of one sentence that kAiltrChainLabel2 completes.
inline constexpr TextPair kAiltrChainLabel{"Не учитывать цепочки записей", "To ignore the chain of records"};
// Starts with a space so that it joins on to kAiltrChainLabel, and the limit comes after it. "Less
// than" leaves out the limit itself: with 10, a chain of 9 records is ignored and one of 10 is
// not.
inline constexpr TextPair kAiltrChainLabel2{" в MFT длиной менее", " in the MFT less than"};
// Does for the name prefixes what kNoExtensionFilterBox does for the extensions: a tick means that
// a file's first characters no longer matter.
inline constexpr TextPair kNoNameFilterBox{"Отключить фильтрацию по имени файла, искать все",
                                           "Disable filtering on the name of file, search for all"};
// The prefix boxes keep their one label in both languages.
inline constexpr TextPair kPrefixBox{"Искать файлы, начинающиеся на ", "Искать файлы, начинающиеся на "};

}  // namespace vartena::texts
