/*
 * Holds the menu as one flat table fixed at compile time and answers two kinds of request from it.
 * Nesting is not stored as a tree: a popup entry opens a level and an end entry closes it, so a
 * reader has to walk the entries in order to rebuild the levels. mainMenu hands out a view of the
 * table for that walk, while menuItemText searches it for the label of a single command. No
 * current language is kept here; it arrives with each lookup, so there is no setup call and no
 * order of calls to respect.
 */
#include "texts/menu_texts.h"

#include <array>

namespace vartena::texts {
namespace {

// A popup gets command id 0 because it opens a level and stands for no command; its caption can be
// reached through mainMenu but not through menuItemText.
constexpr MenuEntry popup(const char* ru, const char* en) { return {MenuEntryKind::Popup, 0, {ru, en}}; }
// The id has to be unique within the table: menuItemText stops at the first match, so the text of
// a second item with the same id would never be found.
constexpr MenuEntry item(int id, const char* ru, const char* en) { return {MenuEntryKind::Item, id, {ru, en}}; }
// The texts are empty strings and not null pointers, so calling text.in on an end entry or a
// separator still yields a readable string.
constexpr MenuEntry kEnd{MenuEntryKind::EndPopup, 0, {"", ""}};
constexpr MenuEntry kSep{MenuEntryKind::Separator, 0, {"", ""}};

// std::to_array takes the length from the list, so entries can be added without updating a count.
// Each popup needs its own kEnd: the three sub-popups of "View" close with one each, and a fourth
// closes "View" itself. With one missing, the next caption would land inside the popup still open.
// The bar has nine captions, eight of them before "Lang", and kRelabelledMenuBarPopups has to stay
// equal to that eight. Shortcut names and the blanks before them are plain label text and bind no
// keys here.
constexpr auto kMenu = std::to_array<MenuEntry>({
    popup("Диски", "Disks"),
    item(2001, "Имеющиеся физические и логические диски", "Available physical and logical disks"),
    kSep,
    popup("Деление физических дисков на логические разделы", "Dividing physical disks into logical partitions"),
    item(2002, "Отключить логические диски от системы", "Disable logical drives from system"),
    item(2003, "Подключить отключенные разделы (партиции)", "Connect disabled partition"),
    kEnd,
    kSep,
    item(2004, "Перезагрузить компьютер", "Restart computer"),
    item(2005, "Выключить компьютер", "Turn off computer"),
    kEnd,

    popup("Восстановление", "Data Recovery"),
    item(2206, "С проблемного логического диска", "On the logical drive "),
    item(2105, "С отформатированного диска NTFS", "From a formatted NTFS drive"),
    popup("Создать виртуальный диск по данным:", "Create a virtual disk by data:"),
    item(2101, "- загрузочного сектора диска MFT", "- MFT disk boot sector"),
    item(2102, "- адреса начала файловой таблицы $MFT", "- start addresses of the $MFT file table"),
    item(2103, "- файловой записи файла FILE Record", "- file record file FILE Record"),
    item(2107, "- произвольная установка параметров", "- arbitrary parameter setting"),
    kEnd,
    kSep,
    item(2108, "Загрузить результат реконструкции", "Download the result of reconstruction"),
    kSep,
    item(2104, "Восстановление цифровых фотографий", "Recover digital photo files"),
    kSep,
    item(2106, "Запись секторов с диска в файл", "Writing sectors from disk to file"),
    kEnd,

    popup("Диагностика", "Diagnostics"),
    item(2200, "Диска и логических структур файловых систем", "Disk and logical file system structures"),
    kEnd,

    popup("Просмотр", "View"),
    popup("Просмотр логических структур", "Viewing logical structures"),
    item(2201, "Физический сектор       Alt+P", "Physical sector         Alt+P"),
    kSep,
    item(2202, "Логический сектор         Alt+S", "Logical sector            Alt+S"),
    item(2203, "Логический кластер        Alt+C", "Logical cluster           Alt+C"),
    item(2204, "№ записи MFT       Alt+N", "Number record MFT  Alt+N"),
    kSep,
    item(2205, "Сектор партиции          Ctr+S", "Sector partition         Ctr+S"),
    item(2226, "Кластер партиции         Ctr+C", "Cluster partition        Ctr+C"),
    kSep,
    item(2227, "Копия таблицы партиций GPT  Alt+G", "Copy of table GPT     Alt+G"),
    kEnd,
    popup("Перемещение в секторном пространстве", "Moving in the vector space"),
    item(2901, "В начало диска                      Home", "In the beginning of the disk        Home"),
    item(2904, "В конец диска                           End", "In the end of the disk                  End"),
    item(2707, "Назад на сектор                           Up", "Forward sector                            Up"),
    item(2706, "Вперед на сектор                         Down", "Back on the sector                       Down"),
    item(2709, "Назад на группу секторов              Arrow left", "Ago group of sectors                  Arrow left"),
    item(2708, "Вперед на группу секторов       Arrow right", "Forward by a group of sectors   Arrow right"),
    item(2902, "Вперед на блок сектор               PageDown ", "Ahead of the block secto            PageDown "),
    item(2903, "Назад на блок секторов             PageUp ", "Back on the block of sectors       PageUp "),
    kEnd,
    popup("Формат интерпретации отображаемых данных", "Format the interpretation of the displayed data"),
    item(2911, "HEX формат                    F2", "HEX format                    F2"),
    item(2912, "FILE Record                   F3", "FILE Record                   F3"),
    item(2913, "Оглавление FAT          F4", "Table of contents FAT   F4"),
    item(2914, "Таблица FAT                     F5", "FAT table                       F5"),
    item(2915, "Загрузочный сектор FAT      F6", "FAT boot sector             F6"),
    item(2916, "Таблица разделов              F7", "Table partitions              F7"),
    item(2917, "Загрузочный сектор NTFS    F8", "NTFS boot sector           F8"),
    kEnd,
    kEnd,

    popup("Клонирование", "Cloning"),
    item(2301, "Установить разрешение записи на диск", "Allow to write to the disk"),
    item(2302, "Удалить разрешение записи на диск", "Remove write permission to disk"),
    kSep,
    item(2300, "Копировать группу секторов на другой диск", "Copy a group of sectors to another disk"),
    kEnd,

    popup("Очистка", "Clearing"),
    item(2401, "Обнуление всех секторов физического диска", "Zeroing all sectors of a physical disk"),
    item(2402, "Обнуление незанятых секторов логического диска", "Zeroing unallocated sectors of a logical drive"),
    kEnd,

    popup("Поиск", "Search"),
    item(2801, "Искать по маске из файла", "Search by mask from file"),
    item(2802, "Искать по контексту из файла", "Search by context from file"),
    item(2803, "Искать по контексту с клавиатуры", "Search by context from the keyboard"),
    kEnd,

    popup("Дистанционная помощь", "Remote assistance"),
    item(2606, "Запуск сеанса дистанционной компьютерной помощи", "Starting a remote computer assistance session"),
    kSep,
    item(2607, "Vartena - тхнология оказания услуг компьютерной помощи",
         "Vartena - technology for computer assistance services"),
    item(2603, "Бесплатный анализ результатов диагностики в Vartena", "Free analysis of diagnostic results in Vartena"),
    item(2503, "Полное описание программы Vartena Data recovery", "Full description of the Vartena Data recovery program"),
    kEnd,

    popup("Lang", "Lang"),
    item(2701, "English", "English"),
    item(2702, "Russian", "Russian"),
    kEnd,
});

}  // namespace

// The span points straight at the static table, so it stays valid for the whole run and the caller
// frees nothing.
std::span<const MenuEntry> mainMenu() { return kMenu; }

// Walks the table from the start, which is needed because the ids are not in ascending order. For
// example, 2005 with English gives "Turn off computer", while 2006 is not listed and gives
// nullptr.
const char* menuItemText(int commandId, UiLanguage lang) {
  // The kind is tested as well as the id because popups, ends and separators share id 0; without
  // that test, a lookup of 0 would return the caption of the first popup.
  for (const MenuEntry& entry : kMenu)
    if (entry.kind == MenuEntryKind::Item && entry.commandId == commandId) return entry.text.in(lang);
  // An unknown id ends here, so a caller must test the result before using it as a string.
  return nullptr;
}

}  // namespace vartena::texts
