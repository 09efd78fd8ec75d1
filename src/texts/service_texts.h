// The texts every disk-writing service operation shares: why a disk is not written (the write
// guard's refusals), the low-level write error, the re-read of the partition table, and the
// write-permission mark with its dialog ZZ.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- the write guard ----

inline constexpr TextPair kWriteRefusedTitle{"ЗАПИСЬ НА ДИСК НЕВОЗМОЖНА", "WRITING TO THE DISK IS REFUSED"};
// One text per refusal; the detail (a path, a mount point, a device) follows on a line of its own.
inline constexpr TextPair kRefusedNoSuchDisk{"На Вашем компьютере нет такого диска.", "On your computer, no such disk."};
// Concerns opening for writing only; the same disk may still open for reading.
inline constexpr TextPair kRefusedOpenFailed{"Диск не удалось открыть для записи.", "The disk could not be opened for writing."};
// A complete sentence with no detail after it. kRefusedMounted and kRefusedHeld end in a colon
// because they go on to name the mount point or the device.
inline constexpr TextPair kRefusedBusy{
    "Диск используется системой: раздел этого диска подключён\r\nили занят другим устройством (LVM, RAID, swap).",
    "The disk is in use by the system: a partition of this disk\r\nis mounted or held by another device (LVM, RAID, swap)."};
// A disk that cannot be checked is refused rather than assumed to be free.
inline constexpr TextPair kRefusedUnknownDevice{"Система не знает это блочное устройство; проверить его невозможно.",
                                                "The system does not know this block device; it cannot be checked."};
// Disk numbers can move to another device after a replug, so the serial number and size, not the
// number, decide whether this is still the chosen disk.
inline constexpr TextPair kRefusedIdentityChanged{
    "Под этим номером теперь другой диск (другой серийный номер или объём).\r\nВыберите диск заново.",
    "Another disk is now under this number (another serial number or size).\r\nChoose the disk again."};
// The refusal covers the whole physical disk, not just the system partition, since a raw write by
// LBA is not confined to one partition.
inline constexpr TextPair kRefusedSystemDisk{"Запись на физический диск с операционной системой невозможна.",
                                             "You cannot write to the physical disk with the operating system."};
inline constexpr TextPair kRefusedProgramDisk{"Запись на физический диск, на котором находится папка программы, невозможна.",
                                              "You cannot write to the physical disk that holds the program folder."};
inline constexpr TextPair kRefusedMounted{"Раздел этого диска подключён к системе:",
                                          "A partition of this disk is mounted by the system:"};
inline constexpr TextPair kRefusedHeld{"Диск занят устройствами, построенными на нём (LVM, RAID, device-mapper):",
                                       "The disk is held by devices built on it (LVM, RAID, device-mapper):"};
// A disk here can also be an image file. While a loop device uses that file, writing to it
// directly would change data under whatever works through the loop device.
inline constexpr TextPair kRefusedLoopBacking{"Файл-образ этого диска подключён как loop-устройство:",
                                              "The image file of this disk backs a loop device:"};
// Matters to operations that take two disks: with source and target the same, the write would
// overwrite the data being read.
inline constexpr TextPair kRefusedSameDevice{"Два номера диска указывают на одно и то же устройство.",
                                             "Two disk numbers name one and the same device."};
// Quotes the command by its label, so both halves must follow any renaming of that command. The
// mark it refers to is the one kept in sector LBA 62.
inline constexpr TextPair kRefusedNotMarked{
    "На диске нет разрешения записи.\r\nУстановите его командой \"Установить разрешение записи на диск\".",
    "The disk does not carry the write permission.\r\nSet it with \"Allow to write to the disk\"."};

// The low-level write error of a failed write.
inline constexpr MessagePair kLowLevelWriteError{
    {"ОШИБКА НИЗКОУРОВНЕВОЙ ЗАПИСИ НА ДИСК", "ERROR LOW-LEVEL DISK WRITE"},
    {"Низкоуровневая запись на дисковый накопитель \r\nне удалась. \r\n\r\nЭто может быть вызвано:\r\n"
     "1. Технической неисправностью устройства. \r\n2. Работой средств защиты, \r\nзапрещающих приложениям \r\n"
     "низкоуровневую запись.",
     "Low-level recording on a disk drive has \r\nfailed. \r\n\r\nThis may be caused by:\r\n"
     "1. Technical malfunction of the device. \r\n2. The result of the work of the means \r\n"
     "of protection, prohibiting  applications \r\nlow-level record."}};
// The line under it: where the write stopped (LBA, then the system error code).
inline constexpr TextPair kWriteStoppedAtLba{"Запись остановлена на LBA ", "The write stopped at LBA "};
// Continues kWriteStoppedAtLba on the same line, hence the leading comma: "The write stopped at
// LBA 2048, system error code 5".
inline constexpr TextPair kSystemErrorCode{", код системной ошибки ", ", system error code "};
// Writes can succeed into the kernel's cache and fail only when flushed. Such an error belongs to
// no particular sector, so the text names no LBA.
inline constexpr TextPair kFlushFailed{"Данные не удалось сбросить на диск (fdatasync).",
                                       "The data could not be flushed to the disk (fdatasync)."};

// After a write that changed the partition-table sectors.
inline constexpr TextPair kTableReread{"Ядро системы перечитало таблицу разделов диска.",
                                       "The kernel has re-read the partition table of the disk."};
// The new table is already on the disk at this point; only the kernel's view of it is old. Until
// the disk is reattached, its partition devices still follow the former layout.
inline constexpr TextPair kTableRereadRefused{
    "Ядро системы не смогло перечитать таблицу разделов (диск занят).\r\n"
    "Отключите диск и подключите его снова, чтобы система увидела изменения.",
    "The kernel could not re-read the partition table (the disk is busy).\r\n"
    "Unplug the disk and plug it in again for the system to see the changes."};

// ---- write permission mark (ZZ) ----

inline constexpr TextPair kZzAllowTitle{"РАЗРЕШИТЬ ЗАПИСЬ НА ВЫБРАННЫЙ ДИСК", "ENABLE WRITING TO THE SELECTED DISK"};
// The title alone tells the two directions apart, as the label of kZzApply suits both setting and
// removing the mark.
inline constexpr TextPair kZzRemoveTitle{"ЗАПРЕТИТЬ ЗАПИСЬ НА ВЫБРАННЫЙ ДИСК", "DISABLE WRITING TO THE SELECTED DISK"};
inline constexpr TextPair kZzApply{"ПРИМЕНИТЬ", "APPLY"};

// Sector 62 holds data: the question before the mark is put over it. "X" is the disk number + 1.
inline constexpr MessagePair kMarkSectorNotEmpty{
    {"Возможна фатальная ошибка!", "Possible fatal error!"},
    {"Для разрешения операций записи программа использует сектор LBA 62. \r\n"
     "В большинстве случаев этот сектор не используется операционной  \r\n"
     "системой и содержит нули. Однако иногда он всё же используется  \r\n"
     "и может содержать полезную информацию!\r\n\r\n"
     "Если Вы считаете, что запись в этот сектор на диске  X  допус- \r\n"
     "тима, подтвердите это нажатием OK.",
     "To allow write operations, the program uses the LBA 62 sector. \r\n"
     "In most cases, this sector is not used by the operating  system \r\n"
     "and contains zeros. However, sometimes  it  is  still  used   and  \r\n"
     "can contain useful information!\r\n\r\n"
     "If You think that  writing  to  this  sector  on  the  disk  is  X  ac- \r\n"
     "ceptable, confirm this by pressing OK."}};

// The disk cannot be opened for removing the mark; "X" is the digit of the disk number from 0.
inline constexpr MessagePair kMarkDiskProblem{
    {"Возможна фатальная ошибка!", "Possible fatal error!"},
    {"При работе с диском HDX возникла проблема.\r\nДальнейшая работа программы невозможна!",
     "When working with the disk HD\r\nX there was a problem.\r\n\r\nFurther work program cannot be!"}};

// Worded for a failure to set the mark, so it does not suit a failed removal.
inline constexpr TextPair kMarkRefusedTitle{"РАЗРЕШЕНИЕ ЗАПИСИ НЕ УСТАНОВЛЕНО", "THE WRITE PERMISSION IS NOT SET"};
// A partial read is refused too, because the unread bytes could hold data and the question in
// kMarkSectorNotEmpty could not be asked honestly.
inline constexpr TextPair kMarkSectorUnreadable{
    "Сектор LBA 62 не удалось прочитать целиком. Записать в него\r\nразрешение, не зная его содержимого, нельзя.",
    "Sector LBA 62 could not be read in full. The permission\r\ncannot be written over contents that are not known."};
// A partition starting at LBA 63 or 2048 leaves sector 62 free, while one starting at LBA 34
// normally covers it.
inline constexpr TextPair kMarkSectorInPartition{"Сектор LBA 62 лежит внутри раздела диска: запись испортила бы его данные.",
                                                 "Sector LBA 62 lies inside a partition: the mark would damage its data."};
// With 512-byte sectors, the usual 128 entries of 128 bytes fill 32 sectors, LBA 2 to 33. From LBA
// 2 at four entries per sector, the array reaches LBA 62 at entry 241, so only an enlarged one
// collides.
inline constexpr TextPair kMarkSectorInGptArray{
    "Сектор LBA 62 занят массивом записей разделов GPT: запись испортила бы таблицу.",
    "Sector LBA 62 holds the GPT partition entry array: the mark would damage the table."};
// A volume without a partition table gives a partition check nothing to find, so this case needs a
// reason of its own.
inline constexpr TextPair kMarkSectorInVolume{
    "Диск целиком занят одним томом (загрузочный сектор в LBA 0): сектор LBA 62 принадлежит ему.",
    "One volume fills the whole disk (a boot sector at LBA 0): sector LBA 62 belongs to it."};
// The write itself reported no error here; the difference shows only when the sector is read again
// and compared.
inline constexpr TextPair kMarkVerifyFailed{"Записанное разрешение не совпало с прочитанным обратно из сектора LBA 62.",
                                            "The mark read back from sector LBA 62 differs from what was written."};
// This and kMarkNotSet report that the disk is already in the requested state, so there is nothing
// to write.
inline constexpr TextPair kMarkAlreadySet{"На диске уже есть разрешение записи.", "The disk already carries the write permission."};
inline constexpr TextPair kMarkNotSet{"На диске нет разрешения записи: снимать нечего.",
                                      "The disk carries no write permission: there is nothing to remove."};
// The outcome when the user does not confirm kMarkSectorNotEmpty.
inline constexpr TextPair kMarkDeclined{"Сектор LBA 62 оставлен без изменений.", "Sector LBA 62 was left as it was."};
// The disk number is appended here and in kMarkClearedDone. It should count the same way as in the
// question, where disk 0 is shown as 1, and not as in kMarkDiskProblem, where it is shown as 0.
inline constexpr TextPair kMarkSetDone{"Разрешение записи установлено на диск ", "The write permission was set on disk "};
inline constexpr TextPair kMarkClearedDone{"Разрешение записи снято с диска ", "The write permission was removed from disk "};

}  // namespace vartena::texts
