// The texts of the disk layer: the catalogue's kind, write and list-header texts, the read
// error box, the error log's header, the GPT partition type names, the disk-table heading and
// the lost-readiness dialog, in both languages.
#pragma once

#include <array>
#include <cstddef>

#include "texts/language.h"

namespace vartena::texts {

// ---- disk catalogue ----

inline constexpr TextPair kMediaFlash{"Флэш", "Flash"};
inline constexpr TextPair kMediaHard{"Жесткий", "Hard"};
inline constexpr TextPair kWriteAllowed{"разрешена", "allowed"};
inline constexpr TextPair kWriteNotAllowed{"не разрешена", "not allowed"};
inline constexpr TextPair kDiskListHeaderWithWrite{"  ТИП          СЕРИЙНЫЙ НОМЕР  ЕМКОСТЬ   ЗАПИСЬ ",
                                                   "  TYPE         SERIAL NUMBER   CAPACITY  RECORDING "};
inline constexpr TextPair kDiskListHeader{"ТИП        СКРИЫЙНЫЙ НОМЕР     ЕМКОСТЬ", "TYPE        SERIAL NUMBER     CAPACITY"};

// ---- reading ----

// A failed read of a run: the title, and the text that the system error code follows.
inline constexpr TextPair kReadRunErrorTitle{"Ошибка ввода-вывода.", "I/O  error."};
inline constexpr TextPair kReadRunErrorText{"Ошибка чтения ", "Error reading "};

// The first line of the read-error log.
inline constexpr TextPair kErrorLogHeader{"    LBA    |Физический адрес|   Команда   |Код ошибки\r\n",
                                          "    LBA    |Physical address|   Command   |Error code\r\n"};

// ---- partitions ----

inline constexpr TextPair kGptRecoveryPartition{"Раздел восстановления", "Recovery partition"};
inline constexpr TextPair kGptBasicDataPartition{"Раздел основных данных", "Basic data partition"};
inline constexpr TextPair kGptMicrosoftReserved{"Резервный раздел Microsoft", "Microsoft reserved partition"};
inline constexpr TextPair kGptEfiSystemPartition{"Интерфейс расширяемой прошивки", "Extensible Firmware Interface"};

// The disk table's heading: three lines of at most kDiskTableWidth characters, which the table
// and the working buffers pad with spaces to that width.
inline constexpr std::size_t kDiskTableWidth = 124;
inline constexpr std::array<TextPair, 3> kDiskTableHeading = {{
    {"ТИП КАНАЛА И СПОСОБ РАЗБИЕНИЯ ДИСКА                              ФАЙЛОВАЯ СИСТЕМА ЛОГИЧЕСКИХ ДИСКОВ ИЛИ РАЗДЕЛОВ",
     "THE TYPE OF CHANNEL AND DISK PARTITIONING METHOD                 FILE SYSTEM LOGICAL DRIVES  OR PARTITIONS"},
    {"  Номер - Емкость - Серийный номер (Flash ID)             Буква логического диска или номер раздела / Емкость",
     "  Number - Capacity - Serial numer (Flash ID)             Logical drive letter or number is partition / Capacity"},
    {"       Модель жесткого диска                      LBA начала логического диска или раздела на жестком диске",
     "       The model name of the hard drive           LBA of the beginning of a logical drive or partition on the hard "
     "drive"},
}};

// The connection text of a disk served from an image file (the other connection names are the
// system's own, in English only).
inline constexpr TextPair kDiskImageConnection{"Файл образа диска", "Disk image file"};

// ---- lost readiness ----

// In the title and the explanation the digit after "HD" is replaced by the disk's number.
inline constexpr TextPair kLostReadinessTitle{"ДИСК HDX ПОТЕРЯЛ ГОТОВНОСТЬ", "DRIVE HD X LOST READINESS"};
inline constexpr TextPair kLostReadinessCylinder{"Цилиндр", "Cylindr"};
inline constexpr TextPair kLostReadinessHead{"Головка", "Head"};
inline constexpr TextPair kLostReadinessSector{"Сектор", "Sector"};
inline constexpr TextPair kLostReadinessLba{"Адрес LBA", "Addr.LBA"};
inline constexpr TextPair kLostReadinessErrorCode{"Код системной ошибки", "System error code"};
inline constexpr TextPair kLostReadinessContinue{"ПРОДОЛЖИТЬ", "CONTINUE"};
// Ends the operation as its progress window's stop does.
inline constexpr TextPair kLostReadinessStop{"ПРЕКРАТИТЬ ОПЕРАЦИЮ", "STOP THE OPERATION"};
inline constexpr TextPair kLostReadinessExplanation{
    "Диск HD3 потерял готовность!\n"
    "Это вызвано технической неисправностью жесткого диска. Чтобы спасти\n"
    "данные с этого диска, нужно скопировать читаемые сектора этого диска\n"
    "на другой, исправный диск.\n"
    "И только после этого выполнять извлечение данных из той части\n"
    "секторов, которую удастся прочитать.\n"
    "Чтобы оценить объем возможных потерь, можно продолжить работу:\n"
    "1 - Если диск подключен через USB и не имеет отдельного источника\n"
    "    питания, достаточно вынуть и снова вставить интерфейсный кабель.\n"
    "2 - Если диск подключен через USB, но имеет отдельное питание,\n"
    "    его нужно выключить и снова включить.\n"
    "После манипуляций с питанием диска дождитесь, когда он будет\n"
    "определен системой, и нажмите ПРОДОЛЖИТЬ.\n"
    "Если потеря готовности диска повторяется, Вы можете изменить\n"
    "область сканирования, пропустив часть секторов.",
    "Drive HD3 lost readiness!\n"
    "This is due to a technical malfunction of the hard disk.  To  recover \n"
    "data from this disk you want to copy read from this  disk  sector  to \n"
    "another healthy drive. \n"
    "And only after that to perform the procedure of retrieving data  from \n"
    "a sector of space which will be able to count. \n"
    "To assess the amount of possible losses you can continue to work: \n"
    "1 - If the drive is connected via USB and has no separate  source  of \n"
    "    power, enough to pull out and reinsert the interface cable. \n"
    "2 - If the drive is connected via USB, but it does  have  a  separate \n"
    "    power should be turned off and on again. \n"
    "After manipulation of the power discs waiting when it will be  deter- \n"
    "ьшned by the system and click CONTINUE. \n"
    "In case of further problems with the loss of readiness disk, You  can \n"
    "change the scan area, omitting a number of sectors."};

}  // namespace vartena::texts
