// The texts of hiding a disk from the system and making it visible again: the dialog HD_OFF in
// its two roles, and the outcomes of both.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- HD_OFF, hide role (command 2002) ----

inline constexpr TextPair kHideTitle{"Сделать диск для Windows не размеченным", "Make the disk for Windows is not marked up with"};
inline constexpr TextPair kHideGroup{"ЖЕСТКИЙ ДИСК, КОТОРЫЙ НАДО СДЕЛАТЬ НЕВИДИМЫМ", "HARD DISK TO BE MADE INVISIBLE"};
// Sector n of the first four is saved at LBA 58 + n, so 0 goes to 58 and 3 to 61. The restart
// described here is replaced by what kHidingLinuxNote says, so the two texts need to be read
// together. The Russian text leaves wrapping to the box, while the English one carries its own
// line breaks and must be broken again after any edit.
inline constexpr TextPair kHideExplanation{
    "Эта операция состоит в изменении первых четырех секторов жесткого диска. Они изменяются по стандарту "
    "таблицы разделов GUID (GPT) так, чтобы для операционной системы Windows диск оставался занятым, но "
    "неиспользуемым. Копия исходных секторов записывается в LBA 58 и служит для возврата разметки диска в "
    "исходное состояние. \r\n\r\n"
    "Для вступления этой операции в силу будет перезапущена система. Этот диск для Windows станет "
    "неразмеченным. Если на диске были сбойные участки секторного пространства, которые приводили к сбоям и "
    "зависаниям, они не будут мешать работе операционной системы. \r\n\r\n"
    "  ВНИМАНИЕ! Данные на этом диске придется восстанавливать сторонними программами, такими как эта. ",
    "This operation consists in changing the first four sectors of the  hard  disk.  They modified \r\n"
    "standard GUID Partition Table GGPTт so that the operating  system  Windows,  the drive \r\n"
    "remains busyt but unused. A copy of the source sectors recorded at LBA 58, and is used \r\n"
    "to return the disk layout to the original condition. \r\n\r\n"
    "For the entry into force of this operation will  restart  the  system.  This  disk  for Windows \r\n"
    "will be untagged. If the disk were failures sector of spaceа which led to  the  failures and \r\n"
    "lockups and they won't interfere with the operating system. \r\n\r\n"
    "  ATTENTION! Data on that drive will have to restore third party programs such as this. "};

// ---- HD_OFF, restore role (command 2003) ----

inline constexpr TextPair kRestoreTitle{"Сделать диск видимым для Windows", "Make the disk visible to Windows"};
inline constexpr TextPair kRestoreGroup{"ЖЕСТКИЙ ДИСК, КОТОРЫЙ НАДО ВЕРНУТ В СИСТЕМУ",
                                        "HARD DISK, WHICH MUST BE RETURNED TO THE SYSTEM"};
// Describes the way back, LBA 58-61 into sectors 0-3. The warning matters because a disk check
// writes to the file system it examines, which on a failing disk can destroy what might still be
// recovered. Unlike in kHideExplanation, both languages leave line wrapping to the box.
inline constexpr TextPair kRestoreExplanation{
    "Эта операция восстанавливает исходное значение первых четырех секторов жесткого диска из сохраненной "
    "ранее их копии по адресу LBA 58. \r\n\r\n"
    "Для вступления этой операции в силу будет перезагружена система. После перезагрузки этот диск для "
    "Windows станет размеченным. Но если на диске есть сбойные участки секторного пространства, они могут "
    "приводить к различным проблемам и зависаниям. \r\n\r\n"
    "ВНИМАНИЕ! Во время перезагрузки система может попытаться запустить проверку диска. При этом она выводит "
    "предупреждение и некоторое время ждет, пока пользователь нажмет клавишу ПРОБЕЛ, чтобы отменить проверку. "
    "Проверка диска может привести к безвозвратной потере информации, поэтому допускать ее НИ В КОЕМ СЛУЧАЕ "
    "НЕЛЬЗЯ! ",
    "This operation restores the original value of the first four sectors on the  hard  disk  from a previously "
    "saved their copies at the following address LBA 58. \r\n\r\n"
    "For the entry into force of this transaction will be rebooted the system. After  a  reboot this disk for "
    "Windows will be delineated. But, if the disk is the failure  of  the  sector  of space, they can lead to "
    "different problems and hangs. \r\n\r\n"
    "ATTENTION!   At  the time of the reboot, the system can try to run a scan disk. With this, it prints a "
    "warning message, and for some time will wait for the user to  press  the  SPACE key to cancel the scan. "
    "Scan disk can lead to irreversible loss of information  so  it  allow IN NO CASE can NOT be! "};

// What this system does instead of a restart, and what stays visible on a GPT disk.
inline constexpr TextPair kHidingLinuxNote{
    "В этой системе перезагрузка не нужна: сразу после записи ядро перечитывает таблицу разделов диска.\r\n\r\n"
    "Резервная копия таблицы GPT в конце диска не изменяется: программы Linux (gdisk, parted, fdisk) по ней "
    "по-прежнему видят разделы диска GPT и могут предложить восстановить таблицу - не соглашайтесь.",
    "This system needs no restart: the kernel re-reads the partition table as soon as the sectors are written.\r\n\r\n"
    "The backup GPT table at the end of the disk is not changed: Linux tools (gdisk, parted, fdisk) still see "
    "the partitions of a GPT disk through it and may offer to repair the table - do not accept."};

// The two buttons serve both roles of the dialog; the title, group and explanation are what tell
// the roles apart.
inline constexpr TextPair kHdOffOk{"OK", "OK"};
inline constexpr TextPair kHdOffCancel{"Отмена", "Cancel"};

// ---- outcomes ----

inline constexpr TextPair kHiddenDoneTitle{"ДИСК ОТКЛЮЧЕН ОТ СИСТЕМЫ", "THE DISK IS HIDDEN FROM THE SYSTEM"};
// Names all four copy sectors, where the explanation gives only the first, LBA 58. The text stops
// after "Disk " so that the disk's designation can follow.
inline constexpr TextPair kHiddenDone{"Первые четыре сектора диска заменены; их копия записана в LBA 58-61. Диск ",
                                      "The first four sectors of the disk were replaced; their copy is at LBA 58-61. Disk "};
inline constexpr TextPair kRestoredDoneTitle{"ДИСК ВОЗВРАЩЕН В СИСТЕМУ", "THE DISK IS VISIBLE AGAIN"};
inline constexpr TextPair kRestoredDone{"Первые четыре сектора диска восстановлены из копии в LBA 58-61. Диск ",
                                        "The first four sectors of the disk were restored from the copy at LBA 58-61. Disk "};
// Belongs to a restore that succeeded: sectors 0-3 are already back, and only the clearing of the
// copy failed. What remains is identical to the live sectors, so nothing has to be undone.
inline constexpr TextPair kRestoredCopyKept{
    "Копию в LBA 58-61 обнулить не удалось; она совпадает с секторами 0-3 и ничему не мешает.",
    "The copy at LBA 58-61 could not be zeroed; it equals sectors 0-3 and does no harm."};

// True only of outcomes that leave sectors 0-3 as they were. kHidingVerifyFailed describes a disk
// whose first sectors have already been written, so this title would mislead there.
inline constexpr TextPair kHidingRefusedTitle{"ДИСК НЕ ИЗМЕНЕН", "THE DISK WAS NOT CHANGED"};
// A second hiding would save the replaced sectors 0-3 over the originals at LBA 58, and the only
// copy of the real layout would be lost.
inline constexpr TextPair kHideAlreadyHidden{
    "Диск уже отключен (в секторе 0 стоит метка VarTena). Повторное отключение затерло бы копию в LBA 58.",
    "The disk is hidden already (sector 0 carries the VarTena mark). Hiding it again would overwrite the copy at LBA 58."};
// The signature is the last two bytes of a 512-byte sector, at offsets 510 and 511. Without it
// there is no partition table to hide or to bring back later.
inline constexpr TextPair kHideNoSignature{"Сектор 0 диска не заканчивается подписью 55 AA: это не таблица разделов.",
                                           "Sector 0 of the disk does not end in 55 AA: it is no partition table."};
// A partition starting at LBA 34 and running past 61 would be hit, while one starting at 63 or
// 2048 leaves the copy area free.
inline constexpr TextPair kHideInPartition{"Сектора LBA 58-61 лежат внутри раздела диска: копия испортила бы его данные.",
                                           "Sectors LBA 58-61 lie inside a partition: the copy would damage its data."};
// The usual GPT array has 128 entries of 128 bytes, which is 32 sectors at LBA 2-33 and clear of
// the copy. With 256 entries it takes 64 sectors, LBA 2-65, and the copy would overwrite partition
// entries.
inline constexpr TextPair kHideInGptArray{"Сектора LBA 58-61 заняты массивом записей разделов GPT.",
                                          "Sectors LBA 58-61 hold the GPT partition entry array."};
// A volume's boot sector can end in 55 AA as well, so the signature alone does not tell it from a
// partition table. Here the sectors to be replaced are part of the file system itself.
inline constexpr TextPair kHideInVolume{
    "Диск целиком занят одним томом (загрузочный сектор в LBA 0): сектора 0-3 и 58-61 принадлежат ему.",
    "One volume fills the whole disk (a boot sector at LBA 0): sectors 0-3 and 58-61 belong to it."};
// Concerns space that no partition claims but that is still in use: boot loaders often keep code
// between sector 0 and the first partition, and overwriting it can leave the system unable to
// start.
inline constexpr TextPair kHideCopyAreaData{
    "В секторах LBA 58-61 есть данные (чаще всего это код загрузчика). Копия затерла бы их.",
    "Sectors LBA 58-61 hold data (most often a boot loader's code). The copy would overwrite them."};
// All three signs are wanted together, since 0xEE and 55 AA also appear on any ordinary GPT disk.
// On a disk that was never hidden, LBA 58-61 could hold anything, and copying that over sectors
// 0-3 would wreck the layout.
inline constexpr TextPair kRestoreNotHidden{
    "Диск не отключен: в секторе 0 нет метки VarTena с защитной записью 0xEE и подписью 55 AA.",
    "The disk is not hidden: sector 0 lacks the VarTena mark with the protective 0xEE entry and 55 AA."};
// Hiding refuses a disk whose sector 0 lacks the signature (kHideNoSignature), so a copy without
// it cannot be the one that was saved.
inline constexpr TextPair kRestoreCopyDamaged{
    "Сохраненная копия сектора 0 в LBA 58 не заканчивается подписью 55 AA: восстанавливать из нее нельзя.",
    "The saved copy of sector 0 at LBA 58 does not end in 55 AA: nothing can be restored from it."};
// For example, the hidden disk was given a new partition table and then filled with files: the old
// sectors 0-3 would bring back partitions that no longer match the data.
inline constexpr TextPair kRestoreLayoutChanged{
    "Сектора 0-3 изменены после отключения диска (их записала другая программа). Копия в LBA 58\r\n"
    "могла устареть: восстановление из нее испортило бы новую разметку.",
    "Sectors 0-3 were changed after the disk was hidden (another program wrote them). The copy at\r\n"
    "LBA 58 may be out of date: restoring it would destroy the new layout."};
// These 63 sectors, 32256 bytes at 512 each, take in both the sectors to be changed and the copy
// area. The refusals above depend on their contents, so a partial read counts as a failure.
inline constexpr TextPair kHidingHeadUnreadable{"Сектора 0-62 диска не удалось прочитать целиком; ничего не записано.",
                                                "Sectors 0-62 of the disk could not be read in full; nothing was written."};
// The copy is written and checked before sectors 0-3 are touched, so a failure here leaves the
// layout intact. Reversing the steps could lose the layout with no copy to return to.
inline constexpr TextPair kHidingCopyFailed{
    "Копию секторов 0-3 не удалось записать в LBA 58-61 и прочитать обратно. Сектора 0-3 не изменены.",
    "The copy of sectors 0-3 could not be written to LBA 58-61 and read back. Sectors 0-3 were not changed."};
// Comes later than kHidingCopyFailed: the first sectors have been written by now, and what they
// hold is not what was intended.
inline constexpr TextPair kHidingVerifyFailed{"Сектора 0-3, прочитанные обратно, отличаются от записанных.",
                                              "Sectors 0-3 read back differ from what was written."};
inline constexpr TextPair kHidingFlashMedia{"Флэш-накопители не отключаются: это возможно только для жесткого диска.",
                                            "Flash media are not hidden: only a hard disk can be."};
// The fixed numbers rely on this size. LBA 58 is byte 29696 with 512-byte sectors but byte 237568
// with 4096-byte ones, where the partition tables also fill different sectors.
inline constexpr TextPair kHidingSectorSize{"Диск с сектором не 512 байт не поддерживается этой операцией.",
                                            "A disk whose sectors are not 512 bytes is not supported by this operation."};

}  // namespace vartena::texts
