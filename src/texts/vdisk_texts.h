// The texts of the virtual-disk dialogs V_BOOT, V_MFT and V_FR: titles, captions, the compliance
// verdicts and the diagnostic lines of V_FR, and the messages of the virtual disk's reconstruction.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// Titles.
inline constexpr TextPair kVBootTitle{"Моделирование дерева каталогов по адресу BOOT сектора.",
                                      "Modeling directory tree at the address of BOOT sector."};
// Here the user knows where the MFT begins, and the start of the volume has to be worked out from
// it, the reverse of V_BOOT.
inline constexpr TextPair kVMftTitle{"Моделирование дерева каталогов по адресу начала MFT",
                                     "Modeling the directory tree beginning at address MFT"};
// The longest way round: one record leads to the start of the MFT, and the MFT to the boot sector.
// The diagnostic lines below report these stages.
inline constexpr TextPair kVFrTitle{"Моделирование дерева каталогов по записи FILE Record",
                                    "Modeling the directory tree from FILE Record"};

// Captions every dialog has.
inline constexpr TextPair kVInitialData{"ИСХОДНЫЕ ДАННЫЕ ДЛЯ РАСЧЕТА", "INITIAL DATA FOR CALCULATION OF"};
// The step number is part of the text, and this caption is shared, so the source disk has to stay
// step 2 in V_BOOT, V_MFT and V_FR alike.
inline constexpr TextPair kVSourceDisk{"2. Исходный физический диск", "2. Source physical disk"};
inline constexpr TextPair kVCompliance{"СООТВЕТСТВИЕ", "COMPLIANCE"};
inline constexpr TextPair kVToReconstruct{"ДЛЯ РЕКОНСТРУКЦИИ ДЕРЕВА КАТАЛОГОВ", "TO RECONSTRUCT THE DIRECTORY TREE"};
inline constexpr TextPair kVRunReconstruction{"ЗАПУСК РЕКОНСТРУКЦИИ", "RUN RECONSTRUCTION"};
// kVirtualDiskNotReadyMessage quotes this caption in both languages when it tells the user what to
// press; rename them together.
inline constexpr TextPair kVApply{"ПРИМЕНИТЬ", "APPLY"};
// The buttons that open the sector viewer at the computed place.
inline constexpr TextPair kVViewSector{"Сектор", "Sector"};
// Same role as kVViewSector, for a place given as a cluster; kVViewMftRecord is for one given as
// an MFT record.
inline constexpr TextPair kVViewCluster{"Кластер", "Cluster"};
inline constexpr TextPair kVViewMftRecord{"№ MFT", "No MFT"};

// V_BOOT.
inline constexpr TextPair kVBootLba{"LBA загрузочного сектора", "LBA of the boot sector"};
inline constexpr TextPair kVBootStart{"1. Начало виртуального диска (BOOT сектор)",
                                      "1. Beginning of a virtual disk (BOOT sector)"};
inline constexpr TextPair kVFileSystemType{"Тип файловой системы", "Type of file system"};
// The factor between clusters and sectors: with 8 sectors per cluster, cluster 100 begins 800
// sectors after cluster 0 on NTFS.
inline constexpr TextPair kVClusterSize{"Размер кластера в секторах", "Cluster size in sectors of"};
inline constexpr TextPair kVReservedSectors{"Резервных секторов", "Backup sectors"};
inline constexpr TextPair kVFatSize{"Размер FAT в секторах", "FAT size in sectors"};
// FAT-32 keeps its root directory in an ordinary cluster chain, so a starting cluster describes
// it. FAT-16 has a fixed root area, described by kVRootEntries instead.
inline constexpr TextPair kVRootCluster{"Номер кластера ROOT", "Number cluster ROOT"};
// An entry takes 32 bytes, so 512 entries fill 16384 bytes, or 32 sectors of 512 bytes.
inline constexpr TextPair kVRootEntries{"Число элементов ROOT", "Number elements ROOT"};
// Counted from the start of the volume, not of the disk; kVCalculatedMft captions the position
// that results.
inline constexpr TextPair kVMftClusterNumber{"Номер кластера $MFT", "Cluster number $MFT"};
// Boot LBA plus MFT cluster times cluster size: 2048 + 786432 * 8 = 6293504.
inline constexpr TextPair kVCalculatedMft{"РАСЧЕТНОЕ ПОЛОЖЕНИЕ НАЧАЛА MFT", "CALCULATED POSITION OF BEGINNING OF MFT"};
// Shown when the boot sector was taken as the copy at the volume's end.
inline constexpr TextPair kVBootCopy{"Копия загрузочного сектора в конце тома",
                                     "Copy of the boot sector at the end of the volume"};

// V_MFT.
inline constexpr TextPair kVMftLba{"LBA MFT на HD", "LBA of the MFT on the HD"};
// Results rather than input: the captions numbered 3 to 5 that follow belong to values derived
// from the MFT's address.
inline constexpr TextPair kVCalculatedParams{"РАСЧЕТНЫЕ ПАРАМЕТРЫ ВИРТУАЛЬНОГО ДИСКА",
                                             "CALCULATED PARAMETERS OF VIRTUAL DISK"};
// The calculation of kVCalculatedMft run backwards: 6293504 - 786432 * 8 = 2048. A wrong cluster
// size therefore moves the computed start of the disk.
inline constexpr TextPair kVMftStart3{"3. Начало виртуального диска (BOOT сектор)",
                                      "3. Beginning of a virtual disk (BOOT sector)"};
inline constexpr TextPair kVMftCluster4{"4. Размер кластера в секторах", "4. Cluster size in sectors of the"};
// Numbered 5 in V_MFT. The numbers are typed into the captions, so a step added or moved means
// renumbering the texts by hand.
inline constexpr TextPair kVMftFirstCluster5{"5. Начальный кластер файловой таблицы MFT",
                                             "5. Starting cluster of file table MFT"};

// V_FR.
inline constexpr TextPair kVFrLba{"1. LBA записи FILE Record", "1. LBA of the FILE Record"};
// The heading over the kFrLine texts, which tell how far the calculation came and why it stopped.
inline constexpr TextPair kVFrDiagnostics{"6. Диагностика этапов расчета параметров виртуального диска",
                                          "6. Diagnostics of stages of calculating parameters of virtual disk"};
// Same Russian text as kVMftStart3, but the English differs, so the two constants are not
// interchangeable.
inline constexpr TextPair kVFrStart3{"3. Начало виртуального диска (BOOT сектор)",
                                     "3. The beginning of the virtual disk (BOOT sector)"};
// Step 4 is the MFT's address in V_FR but the cluster size in V_MFT; the same number does not mean
// the same value across the dialogs.
inline constexpr TextPair kVFrMft4{"4. Начальный адрес MFT", "4. The starting address of the MFT"};

// The diagnostic lines of V_FR. The two address lines have blanks: the 13-character grouped LBA
// goes after "MFT " (and after "(BOOT) "), the sectors per cluster between "cluster" and "sectors".
inline constexpr TextPair kFrLineNotCorrect{"Запись FILE Record не корректна", "The FILE Record is not correct"};
inline constexpr TextPair kFrLineCorrect{"Запись FILE Record корректна", "The FILE Record is correct"};
// The short verdict for the same finding is kVerdictFolder; the lines here are the detailed form
// of the verdicts further down.
inline constexpr TextPair kFrLineFolder{"Эта запись FILE Record описывает папку", "This record FILE Record is about folder"};
// The record's own number tells how many records precede it in the MFT. Records of older NTFS
// versions do not store it, so the start of the table cannot be counted back from them.
inline constexpr TextPair kFrLineOutdated{"Устаревшая ФС, нет собственного номера FILE Record",
                                          "Outdated FS, there is no own number of FILE Record"};
// Resident data lies inside the record, so there are no cluster runs to draw a cluster size from.
inline constexpr TextPair kFrLineResident{"Эта запись FILE Record описывает резидентный файл",
                                          "This record FILE Record is about memory resident file"};
// Lead, middle and tail make one line around two values, such as "... of MFT", the LBA, "in
// cluster", 8, "sectors ". Lead and middle end without a blank, so the blanks after them come from
// whoever joins the parts.
inline constexpr TextPair kFrLineMftAddressLead{"Расчетный адрес начала MFT", "Calculated the address of beginning of MFT"};
inline constexpr TextPair kFrLineMftAddressMiddle{"в кластере", "in cluster"};
inline constexpr TextPair kFrLineMftAddressTail{"секторов ", "sectors "};
// The address is an estimate until $MFT is seen there: a fragmented table, for one, puts the
// record elsewhere than a straight count back from it suggests.
inline constexpr TextPair kFrLineNoMftHere{"По расчетному адресу отсутствует начало таблицы MFT",
                                           "The current site is missing the beginning of the table MFT"};
inline constexpr TextPair kFrLineBootAddressLead{"Расчетный адрес начала загрузочного сектора (BOOT)",
                                                 "Billing address of the beginning of the boot sector (BOOT)"};
// Allocated bytes divided by the number of clusters give the size, as 40960 / 10 = 4096 bytes, or
// 8 sectors. This line is for a record whose sizes yield no such answer.
inline constexpr TextPair kFrLineClusterUnchecked{"Размер кластера не следует из размеров этой записи",
                                                  "The cluster size does not follow from the sizes of this record"};
// Counting back can pass zero: record 5000 at LBA 9000, with 2 sectors per record, would put the
// MFT at 9000 - 10000 = -1000.
inline constexpr TextPair kFrLineMftBeforeDisk{"Начало MFT оказалось бы раньше начала диска",
                                               "The beginning of the MFT would lie before the start of the disk"};
// The same underflow one stage later, when the MFT's cluster offset is larger than its LBA. Both
// cases share the verdict kVerdictBeforeDisk.
inline constexpr TextPair kFrLineBootBeforeDisk{"Загрузочный сектор оказался бы раньше начала диска",
                                                "The boot sector would lie before the start of the disk"};

// Compliance verdicts.
inline constexpr TextPair kVerdictMft{"MFT", "MFT"};
// Means that the place was looked at and holds something else; a failed read has its own verdict,
// kVerdictUnreadable.
inline constexpr TextPair kVerdictNoMft{"Отсутствует $MFT", "There is no $MFT"};
inline constexpr TextPair kVerdictFat32{"FAT-32", "FAT-32"};
inline constexpr TextPair kVerdictFat16{"FAT-16", "FAT-16"};
inline constexpr TextPair kVerdictNotFileRecord{"Это не FILE Record", "It is not a FILE Record"};
inline constexpr TextPair kVerdictFolder{"Это папка", "This is the folder"};
inline constexpr TextPair kVerdictOutdated{"Устаревшая файловая система", "Outdated file system"};
inline constexpr TextPair kVerdictResident{"Резидентный файл", "Memory-residente file"};
// For a boot sector whose fields make no usable volume, as opposed to kVerdictFat32 and
// kVerdictFat16, which name what was recognised.
inline constexpr TextPair kVerdictBadBoot{"Неверные значения загрузочного сектора", "Wrong boot sector values"};
inline constexpr TextPair kVerdictClusterUnchecked{"Размер кластера не подтвержден", "Cluster size not confirmed"};
inline constexpr TextPair kVerdictBeforeDisk{"Начало раньше начала диска", "Start before the disk start"};
// $MFT itself is present here, unlike with kVerdictNoMft; kVirtualDiskEmptyMftMessage tells the
// same when a reconstruction is started.
inline constexpr TextPair kVerdictEmptyMft{"В MFT нет записей", "The MFT has no records"};
inline constexpr TextPair kVerdictUnreadable{"Сектор не читается", "The sector cannot be read"};

// The reconstruction of a virtual disk (command 2207, `vartena-cli vdisk`).
inline constexpr MessagePair kVirtualDiskNotReadyMessage{
    {"Реконструкция невозможна", "The reconstruction is impossible"},
    {"Параметры виртуального диска не рассчитаны или не согласованы.\r\n"
     "Укажите структуру диска и нажмите ПРИМЕНИТЬ.",
     "The parameters of the virtual disk are not calculated or not consistent.\r\n"
     "Point to a structure of the disk and press APPLY."}};
// Differs from kVirtualDiskNotReadyMessage in the stage reached: the parameters were calculated,
// but the disk does not bear them out.
inline constexpr MessagePair kVirtualDiskNoMftMessage{
    {"Реконструкция невозможна", "The reconstruction is impossible"},
    {"По рассчитанному адресу нет записи $MFT.\r\nДерево каталогов не построено.",
     "There is no $MFT record at the calculated address.\r\nThe directory tree has not been built."}};
// One stage further than kVirtualDiskNoMftMessage: the $MFT record was found, but there is nothing
// in the table to go through. The title is the same in the three messages, so the text alone tells
// them apart.
inline constexpr MessagePair kVirtualDiskEmptyMftMessage{
    {"Реконструкция невозможна", "The reconstruction is impossible"},
    {"Запись $MFT не описывает ни одной записи таблицы.\r\nДерево каталогов не построено.",
     "The $MFT record describes no record of the table.\r\nThe directory tree has not been built."}};
// Added to the end message when the fragment table could not hold every record of the MFT: the
// lead, the number of records left out, the tail.
inline constexpr TextPair kVirtualDiskRecordsCutLead{"Не просмотрены записи MFT, не вошедшие в таблицу фрагментов: ",
                                                     "MFT records left out of the fragment table, not looked at: "};

}  // namespace vartena::texts
