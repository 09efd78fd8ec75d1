// Message pairs of the application shell and of the long-operation windows: every message box
// and dialog label exists as a Russian and an English text, and the one shown is picked by the
// interface language at the moment of showing. Line breaks are "\n" (Qt message boxes).
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- start-up ----

// Disk 0 cannot be opened for reading. Two wordings: 'X' for a machine where only root or the
// "disk" group can grant the rights, '7' for a desktop where pkexec can start the program with them.
inline constexpr MessagePair kRightsMessageX{
    {"У Вас недостаточно прав доступа.", "You do not have sufficient access rights."},
    {"Работа этой программы возможна только в том случае, если у Вас\n"
     "есть право прямого чтения дисков (права администратора системы).\n\n"
     "В данный момент таких прав у Вас нет.\n\n"
     "Запустите программу от имени root (sudo vartena), войдите в систему\n"
     "как член группы \"disk\" или обратитесь за помощью к системному\n"
     "программисту.",
     "The functioning of this program is possible only if You \n"
     "have the right to read the disks directly (the rights of the\n"
     "system administrator).\n\n"
     "In the moment, You have such rights no.\n\n"
     "Run the program as root (sudo vartena), or log in as a member\n"
     "of the \"disk\" group, or ask for help to\n"
     "the system programmer."}};

inline constexpr MessagePair kRightsMessage7{
    {"Программе недостаточно прав доступа.", "The program is not enough access rights."},
    {"Для  работы  программы  ей  необходимо  право  прямого  чтения\n"
     "дисков (права администратора системы).\n\n"
     "В данный момент таких прав у нее нет.\n\n"
     "Программу можно запустить с этими правами из терминала:\n"
     "        pkexec vartena\n"
     "или\n"
     "        sudo vartena\n\n"
     "Эти права можно дать по умолчанию: администратор системы добавляет\n"
     "Вашу учетную запись в группу \"disk\" (sudo usermod -aG disk ИМЯ),\n"
     "после чего нужно заново войти в систему.",
     "For  the  functioning  of  the  programme   it  needs  the  right \n"
     "to read the disks directly (the rights of the system administrator).\n\n"
     "At the present moment it has such rights no.\n\n"
     "The program can be run with these rights from a terminal:\n"
     "        pkexec vartena\n"
     "or\n"
     "        sudo vartena\n\n"
     "These rights can be set  by  default: the system administrator adds\n"
     "your account to the \"disk\" group (sudo usermod -aG disk NAME),\n"
     "then log in again."}};

// The line added under either wording that names what stands behind disk 1.
inline constexpr TextPair kRightsDiskLine{"Диск 1: ", "Disk 1: "};
inline constexpr TextPair kRightsNoDisk{"(не найден)", "(not found)"};

// A --disk argument that cannot be used (the text follows the title).
inline constexpr TextPair kBadDiskArgumentTitle{"Неверный параметр --disk", "Invalid --disk argument"};

// ---- restart and power-off (asked first: a misclick while running as root must not end the session) ----

inline constexpr MessagePair kRestartQuestion{
    {"Перезагрузить компьютер", "Restart computer"},
    {"Перезагрузить компьютер сейчас?\n\n"
     "Все программы будут закрыты; несохраненная в них работа будет потеряна.",
     "Restart the computer now?\n\n"
     "Every program will be closed; work not saved in them will be lost."}};
inline constexpr MessagePair kPowerOffQuestion{
    {"Выключить компьютер", "Turn off computer"},
    {"Выключить компьютер сейчас?\n\n"
     "Все программы будут закрыты; несохраненная в них работа будет потеряна.",
     "Turn the computer off now?\n\n"
     "Every program will be closed; work not saved in them will be lost."}};

// ---- long operations ----

inline constexpr TextPair kStopImmediately{"Прекратить немедленно", "To stop immediately"};
// Label before the remaining time (followed by a space and the time).
inline constexpr TextPair kRemainingTimeLabel{" ЖДИТЕ,  до конца осталось", "WAIT until end of the left"};
// The unit after the speed of a progress window.
inline constexpr TextPair kSpeedUnit{" КБ/с", " KB/s"};
inline constexpr TextPair kScanRemainingTimeLabel{"До окончания осталось   ", "Left before the end     "};

// WAITP: tree operations of the browser and the MFT stage of cleaning; its title is set by its starter.
inline constexpr TextPair kWaitPHeading{"ЖДИТЕ ЗАВЕРШЕНИЯ ОПЕРАЦИЙ", "WAIT FOR TERMINATION OPERATIONS"};
inline constexpr TextPair kWaitPLine1{"Время обработки зависит от объема обрабатываемых данных.",
                                      "Processing time depends on the amount of data being processed."};
inline constexpr TextPair kWaitPLine2{"Это может занять миллисекунды или несколько минут.",
                                      "It may take milliseconds or several minutes."};

// WAIT: tree reconstruction of a logical or virtual disk.
inline constexpr TextPair kWaitTitle{"ПОИСК И ФИЛЬТРАЦИЯ ФАЙЛОВ         ", "SEARCH AND FILTERING OF FILES     "};
inline constexpr TextPair kWaitColumnHeading{"Файлы и папки", "Files and folders"};
inline constexpr TextPair kWaitExisting{"Существующие", "Existing"};
inline constexpr TextPair kWaitDeleted{"Удаленные", "Deleted"};
inline constexpr TextPair kWaitFilesFound{"Найдено всего файлов", "Files found all"};
inline constexpr TextPair kWaitFilesSelected{"Из них выбрано", "One of them selected"};
inline constexpr TextPair kWaitFolders{"Папки (каталоги)", "Folders (directories)"};
inline constexpr TextPair kWaitTotalSize{"Общий размер файлов (МБ)", "Total file size (MB)"};
inline constexpr TextPair kWaitSelectedSize{"Размер выбранных файлов", "Ssize of the selected files"};
inline constexpr TextPair kWaitExplanation{
    "Дождитесь окончания реконструкции дерева каталогов. \n"
    "Общее время всех процессов зависит от количества \n"
    "выбранных файлов. При большом их количестве может \n"
    "занять несколько минут.",
    "Wait for the end of reconstruction the  directory  tree. \n"
    "The total time of all processes depends  on  the  number \n"
    "of selected files. With their large number  may  take  a \n"
    "few minutes."};
// The stage names of the WAIT title are the tree scan's (tree_texts.h).

}  // namespace vartena::texts
