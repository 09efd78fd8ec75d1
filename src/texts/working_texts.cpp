/*
 * Switches the interface wording between Russian and English. Free-length texts are handed over as
 * pointers to constant strings, while the table rows are copied into strings owned by the caller's
 * LanguageTexts and filled up with spaces. Those copies may be written into until the next load
 * replaces them; the constants stay as they are. Widths count UTF-8 characters, not bytes, so
 * Cyrillic and Latin texts come out equally long.
 */
#include "texts/working_texts.h"

#include <array>
#include <cstring>

#include "texts/disk_texts.h"

namespace vartena::texts {
namespace {

// A load visits only the ids listed here, so an id without a row would keep its old buffer
// content. Widths are in characters: "Ошибка чтения" and "Error reading" both have 13, though the
// Russian one takes 25 bytes.
constexpr auto kSources = std::to_array<WorkingSource>({
    {WorkingText::StatusFolderLabel, 20, {"  Папка программы - ", "  Program  folder - "}},
    {WorkingText::DiskTableHeading1, kDiskTableWidth, kDiskTableHeading[0]},
    {WorkingText::DiskTableHeading2, kDiskTableWidth, kDiskTableHeading[1]},
    {WorkingText::DiskTableHeading3, kDiskTableWidth, kDiskTableHeading[2]},
    {WorkingText::IoErrorTitle, 20, {"Ошибка ввода-вывода.", "I/O  error.         "}},
    {WorkingText::ReadErrorWord, 13, {"Ошибка чтения", "Error reading"}},
    {WorkingText::NavigationHeading, 12, {"  НАВИГАЦИЯ:", " NAVIGATION:"}},
});

constexpr TextPair kWindowTitle{
    " Vartena Data Recovery  - многофункциональная программа восстановления данных и диагностики дисков.",
    " Vartena Data Recovery  - multi-functional program for data recovery and disk diagnostics."};

constexpr TextPair kSlogan{"   МЫ ВАМ ПОМОЖЕМ, ГДЕ БЫ ВЫ НИ НАХОДИЛИСЬ! ", "      WE CAN HELP YOU, WHEREVER YOU ARE! "};

constexpr TextPair kStartParagraph1{
    "Vartena Data Recovery восстанавливает данные с поврежденных, удаленных и\n"
    "отформатированных дисков и обслуживает диски на уровне секторов.\n"
    "\n"
    "- дерево каталогов логического диска NTFS или FAT-32, удаленные файлы и папки;\n"
    "- файлы отформатированного тома NTFS и тома с потерянным положением;\n"
    "- цифровые фотографии JPEG с любого места диска;\n"
    "- диагностика структур файловых систем, просмотр любого сектора;\n"
    "- клонирование, обнуление, очистка, поиск и запись секторов в файл.",
    "Vartena Data Recovery recovers data from damaged, deleted and formatted\n"
    "disks and services disks at sector level.\n"
    "\n"
    "- the directory tree of an NTFS or FAT-32 logical disk, deleted files and folders;\n"
    "- the files of a formatted NTFS volume and of a volume whose position is lost;\n"
    "- JPEG photographs found anywhere on a disk;\n"
    "- diagnostics of file-system structures, a view of any sector;\n"
    "- cloning, zeroing, cleaning, searching and writing sectors to a file."};

// Quotes menu captions and the --disk option, so renaming one of them means changing this text in
// both languages.
constexpr TextPair kStartParagraph2{
    "СОВЕТ. Не записывайте ничего на диск, с которого восстанавливаете данные: каждый новый файл\n"
    "может занять место удаленного. Восстановленные файлы сохраняйте на другой диск.\n"
    "Программа только читает диски; запись выполняют лишь операции обслуживания дисков, и только\n"
    "на диск, которому разрешена запись (меню \"Клонирование\").\n"
    "\n"
    "Начните с меню \"Диски\" - \"Имеющиеся физические и логические диски\": таблица покажет\n"
    "физические диски, их разделы и буквы логических дисков. Затем выберите \"Восстановление\".\n"
    "Образы дисков подключаются параметром --disk ФАЙЛ при запуске программы.",
    "ADVICE. Do not write anything onto the disk you recover data from: every new file may take\n"
    "the place of a deleted one. Save the recovered files onto another disk.\n"
    "The program only reads disks; only the disk service operations write, and only onto a disk\n"
    "that is allowed to be written (menu \"Cloning\").\n"
    "\n"
    "Start with \"Disks\" - \"Available physical and logical disks\": the table shows the physical\n"
    "disks, their partitions and the letters of the logical disks. Then choose \"Data Recovery\".\n"
    "Disk images are given to the program with --disk FILE when it is started."};

// The version is written once per language, so a new number has to be entered twice. Both texts
// have seven lines, counting the empty one.
constexpr TextPair kAboutBlock{
    "Vartena Data Recovery\n"
    "Версия V-8.02\n"
    "\n"
    "Vartena, лаборатория\n"
    "восстановления данных\n"
    "https://vartena.example\n"
    "support@vartena.example",
    "Vartena Data Recovery\n"
    "Version V-8.02\n"
    "\n"
    "Vartena data recovery\n"
    "laboratory\n"
    "https://vartena.example\n"
    "support@vartena.example"};

// Adds spaces on the right only; a text already at or above the width comes back whole, not cut.
std::string padded(const char* source, std::size_t width) {
  std::string text = source;
  std::size_t length = utf8Length(source);
  // Both values are unsigned: without this test a 14-character text in a width of 13 would ask for
  // a huge number of spaces.
  if (length < width) text.append(width - length, ' ');
  return text;
}

}  // namespace

std::span<const WorkingSource> workingSources() { return kSources; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
// once, at its lead byte. "Я" is D0 AF: D0 counts, AF is skipped, result 1. The text must be
// non-null and end with a zero byte; an empty one gives 0.
std::size_t utf8Length(const char* text) {
  std::size_t count = 0;
  for (const char* p = text; *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++count;
  return count;
}

void loadLanguageTexts(LanguageTexts& texts, UiLanguage lang) {
  texts.language = lang;
  texts.windowTitle = kWindowTitle.in(lang);
  texts.slogan = kSlogan.in(lang);
  texts.startParagraph1 = kStartParagraph1.in(lang);
  texts.startParagraph2 = kStartParagraph2.in(lang);
  texts.aboutBlock = kAboutBlock.in(lang);
  // Assignment replaces the whole string, so a c_str() pointer taken from a buffer earlier must
  // not be used after a load.
  for (const WorkingSource& source : kSources)
    texts.buffer(source.id) = padded(source.source.in(lang), source.width);
}

}  // namespace vartena::texts
