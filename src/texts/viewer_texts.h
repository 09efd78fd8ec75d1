// The texts of the sector viewer: panel titles and labels, the presentation and navigation panels,
// the structure interpretations' headings, labels and words, the start-address dialogs and the
// viewer's messages, in both languages. Fixed-width lines are padded by the code that composes
// them, so a label here never needs trailing spaces of its own.
#pragma once

#include <array>

#include "texts/language.h"

namespace vartena::texts {

// ---- panels (23 columns) ----

// The character at column 18 of the physical title is replaced by the disk's number (1 to 8).
inline constexpr TextPair kPhysicalPanelTitle{"   ФИЗ. ДИСК      x    ", "   PHYSICAL DISK  x    "};
// Columns 18-19 receive the drive letter and ':'.
inline constexpr TextPair kLogicalPanelTitle{"  ЛОГИЧЕСКИЙ ДИСК      ", "    LOGICAL DRIVE      "};
// Column 20 receives the virtual disk's disk number (1 to 8), or '@' without a virtual disk.
inline constexpr TextPair kVirtualPanelTitle{"     ВИРТУАЛЬНЫЙ  VD?  ", "     VIRTUAL DISK VD?  "};

// The panels are 23 columns wide, so a label's length limits the value beside it. The widest of
// these, kPanelSectorInCluster, takes 17 columns in both languages and leaves six.
inline constexpr TextPair kPanelCylinder{"Цилиндр", "Cylinder"};
inline constexpr TextPair kPanelHead{"Головка", "Head"};
inline constexpr TextPair kPanelSector{"Сектор", "Sector"};
// A second name for the sector given by the three labels above: with 255 heads and 63 sectors per
// track, LBA 16065 is cylinder 1, head 0, sector 1. Sectors count from 1, cylinders and heads from
// 0.
inline constexpr TextPair kPanelLba{"LBA", "LBA"};
inline constexpr TextPair kPanelSectorSize{"Размер сектора", "Size of sector"};
inline constexpr TextPair kPanelFileSystem{"Файловая система", "File system"};
inline constexpr TextPair kPanelCluster{"Кластер", "Cluster"};
// The remainder of dividing by the cluster size: on NTFS with 8 sectors per cluster, logical
// sector 803 lies in cluster 100 at offset 3.
inline constexpr TextPair kPanelSectorInCluster{"Сектор в кластере", "Sector in cluster"};
inline constexpr TextPair kPanelMftRecord{"#FMT", "#FMT"};

// Row 0 is the heading, and row i from 1 to 7 carries key F(i+1), so row 3 is F4. Each text is
// exactly 23 characters with the key at columns 20-21; keep both when rewording. Count characters,
// not bytes, since a Cyrillic letter takes two bytes in UTF-8.
inline constexpr std::array<TextPair, 8> kPresentationPanel = {{
    {"ФОРМА МЕНТЕРПРИТАЦИИ:  ", "FORM  OF PRESENTATION: "},
    {"Hex                 F2 ", "Hex                 F2 "},
    {"FILE Record         F3 ", "FILE Record         F3 "},
    {"Оглавление FAT      F4 ", "DIR FAT             F4 "},
    {"Таблица FAT         F5 ", "Table FAT           F5 "},
    {"Загрузочный FAT     F6 ", "BOOT FAT            F6 "},
    {"Таблица разделов    F7 ", "Table partitioning  F7 "},
    {"Загрузочный NTFS    F8 ", "BOOT NTFS           F8 "},
}};

// The heading is the working buffer NavigationHeading; the key names are the same in both languages.
inline constexpr std::array<const char*, 6> kNavigationKeys = {"<Home>      ", "<Down>      ", "<Page Up>   ",
                                                              "<Page Down> ", "<Up>        ", "<End>       "};

// The hexadecimal view's header; its last six characters name the character set.
inline constexpr const char* kHexHeader = "0  1  2  3  4  5  6  7   8  9  A  B  C  D  E  F Character view cp1251";

// ---- boot-sector tables ----

inline constexpr TextPair kBootTableHeading{" НАИМЕНОВАНИЕ ПАРАМЕТРА   ЗНАЧЕНИЕ      ДВОИЧНЫЙ ВИД  СМЕЩЕНИЕ ДЛИНА",
                                            " THE NAME PARAMETER      CHARACTER       HEXADECIMAL   OFFSET LENGTH"};

// Labels for the rows of the NTFS and FAT boot tables. Several name fields that both layouts have,
// so rewording one can change more than one table.
inline constexpr TextPair kBootJump{"Команда перехода", "The team of transit."};
inline constexpr TextPair kBootIdentifier{"Идентификатор", "Identifier"};
inline constexpr TextPair kBootSectorSize{"Размер сектора", "The size of sector"};
inline constexpr TextPair kBootSectorsPerCluster{"Секторов в кластере", "Sectors per cluster"};
// On FAT the first table begins right after these sectors: a volume at LBA 2048 with 32 reserved
// sectors has its FAT at LBA 2080.
inline constexpr TextPair kBootReservedSectors{"Резервных секторов", "Reserve sectors"};
// Stronger than kBootNotUsed: this one states the expected content, so a nonzero value in such a
// row stands out, while an unused field may hold anything.
inline constexpr TextPair kBootAlwaysZero{"Всегда нули", "Always zeros"};
inline constexpr TextPair kBootNotUsed{"Не используется", "Not used"};
inline constexpr TextPair kBootMedia{"Дескриптор носителя", "Descriptor media"};
inline constexpr TextPair kBootSectorsPerTrack{"Секторов на дорожке", "Sectors on the head"};
inline constexpr TextPair kBootHeads{"Число головок", "The number of heads"};
// The distance from the start of the disk to the volume. It turns a logical sector into a physical
// one: logical sector 800 after 2048 hidden sectors is physical sector 2848.
inline constexpr TextPair kBootHiddenSectors{"Секторов до раздела", "Sectors to section"};
inline constexpr TextPair kBootConfiguration{"Конфигурация", "Configuration"};
inline constexpr TextPair kBootTotalSectors{"Число секторов", "Number of sectors"};
// A cluster number counted from the start of the volume. Cluster 786432 at 8 sectors each is
// logical sector 6291456; the sectors before the volume still have to be added for an LBA.
inline constexpr TextPair kBootMftCluster{"№ кластера MFT", "No. cluster MFT"};
inline constexpr TextPair kBootMftMirrCluster{"№ кластера MFTMirr", "No. cluster MFTMirr"};
// NTFS stores a signed value here: a positive one counts clusters, a negative one is a power of
// two in bytes. F6 is -10, so the record has 2^10 = 1024 bytes.
inline constexpr TextPair kBootFileRecordSize{"Размер FILE Record", "Size Of FILE Record"};
// Encoded like kBootFileRecordSize: 1 with clusters of 4096 bytes means a block of 4096 bytes.
inline constexpr TextPair kBootIndexBlockSize{"Размер индексного блока", "Size Of Index Block"};
inline constexpr TextPair kBootVolumeSerial{"Серийный номер тома", "Volume serial number"};
// Needed to find the data area of FAT-32, which starts after the reserved sectors and all copies:
// 32 + 2 * 1000 = 2032 is where cluster 2, the first one, begins.
inline constexpr TextPair kBootFatCount{"Число таблиц FAT", "The number of FAT"};
// Zero on FAT-32, whose root directory is found through kBootRootCluster.
inline constexpr TextPair kBootRootEntries{"Элементов в ROOT", "Number of elements ROOT"};
// A 16-bit field, so it cannot hold more than 65535. Larger volumes have zero here and their count
// under kBootDiskSectors.
inline constexpr TextPair kBootSmallSectors{"Секторов малого диска", "Sectors on small disk"};
// Zero on FAT-32, where kBootFat32Size holds the value; a zero in this row alone is therefore no
// sign of damage.
inline constexpr TextPair kBootFat16Size{"Размер FAT для FAT16", "Size of FAT for FAT16"};
inline constexpr TextPair kBootDiskSectors{"Секторов на диске", "Sectors on the disk"};
inline constexpr TextPair kBootFat32Size{"Размер FAT для FAT32", "Size of FAT to FAT32"};
inline constexpr TextPair kBootRootCluster{"Кластер ROOT FAT32", "Cluster ROOT FAT32"};
inline constexpr TextPair kBootInfoSector{"Дополнительная информ.", "Additional information"};
// A sector number within the reserved area, relative to the start of the volume and not to the
// disk.
inline constexpr TextPair kBootBackupBoot{"Копия BOOT", "Copy of the BOOT"};
inline constexpr TextPair kBootFatId{"ID FAT", "ID FAT"};
inline constexpr TextPair kBootFat32Id{"ID FAT32", "ID FAT32"};
inline constexpr TextPair kBootSerialFat32{"Серийный номер FAT32", "Volume Serial Number of FAT32"};
inline constexpr TextPair kBootSerialFat16{"Серийный номер FAT16", "Volume Serial Number of FAT16"};

// ---- FILE record ----

inline constexpr std::array<TextPair, 17> kFileRecordLabels = {{
    {"Дескриптор записи MFT", "Descriptor record MFT"},
    {"Актуальность FILE Record", "Actuality FILE Record"},
    {"Что описывает", "That describes"},
    {"Где расположены данные", "Where data is located"},
    {"Форма хранения на диске", "Form storage on disk"},
    {"Собственный номер", "Own number"},
    {"Родительский каталог", "Parent directory"},
    {"Время создания", "Creation time"},
    {"Время изменения", "Mmodification time"},
    {"Время изменения MFT", "Mmodification time MFT"},
    {"Время последнего чтения", "The last time reading"},
    {"Атрибуты в терминах DOS", "Attributes in terms DOS"},
    {"Выделено на диске", "Allocated on disk"},
    {"Фактический размер", "Aactual size"},
    {"Число фрагментов", "Number of fragments"},
    {"Имя в формате 8.3", "Name in the format 8.3"},
    {"Длинное имя", "The long name of"},
}};

// In use and file-or-folder are two separate flag bits of the record, so the words combine freely:
// a deleted folder reads as not in use and as describing a folder.
inline constexpr TextPair kRecordInUse{"актуальна", "topical"};
inline constexpr TextPair kRecordNotInUse{"не актуальна", "not relevant"};
inline constexpr TextPair kRecordDescribesFile{"описывает файл", "describes the file"};
inline constexpr TextPair kRecordDescribesFolder{"описывает папку", "describes folder"};
// Decides what can follow: data inside the record has bytes to show under kResidentHeading, data
// outside it has runs to list under kFragmentsHeading.
inline constexpr TextPair kDataInRecord{"внутри FILE Record", "within the FILE Record"};
inline constexpr TextPair kDataOnDisk{"отдельно на диске", "separately on disk"};
// Neither compressed nor encrypted. Together with the next three it covers the four combinations
// of those two properties.
inline constexpr TextPair kStorageDefault{"По умолчанию", "On default"};
inline constexpr TextPair kStorageCompressed{"Сжатый, не шифрованный", "Сompressed, not encrypt."};
inline constexpr TextPair kStorageCompressedEncrypted{"Сжатый и шифрованный", "Сompressed and encrypted"};
inline constexpr TextPair kStorageEncrypted{"Не сжатый, шифрованный", "Not compres., encrypted"};

// Resident data has no clusters, so these addresses make sense only for data kept outside the
// record.
inline constexpr TextPair kCalculatedAddressesHeading{" Вычисленные адреса фрагментов области данных файла",
                                                      " Calculated addresses of file data area fragments"};
inline constexpr TextPair kAddressObject{"Объект файл. системы", "File system object"};
// The lowest and the highest address are taken over the fragments, which need not lie on the disk
// in file order: runs at clusters 500 and 100 have their minimum in the second.
inline constexpr TextPair kAddressMinimum{"минимум", "minimum"};
inline constexpr TextPair kAddressMaximum{"максимум", "maximum"};
// The inner blanks make the three address labels equally long, 20 characters in Russian and 19 in
// English. The rows also form a chain: cluster 100 at 8 sectors each is logical sector 800.
inline constexpr TextPair kAddressCluster{"Логический   кластер", "Logical     cluster"};
inline constexpr TextPair kAddressSector{"Логический    сектор", "Logical      sector"};
// The logical sector plus the start of the volume: 800 on a volume at LBA 2048 gives 2848.
inline constexpr TextPair kAddressPhysical{"Физический    сектор", "Physical     sector"};
inline constexpr TextPair kAddressClusterSize{"Размер кластера FR", "The cluster size FR"};

inline constexpr TextPair kFragmentsHeading{
    " Информация о фрагментах файла (Начальный номер кластера/Число кластеров в цепочке) ",
    " Information about fragments of file (Starting cluster number/Number clustersin chain) "};
// Start first and then length, the order the heading above announces: 100 and 10 mean clusters 100
// to 109.
inline constexpr TextPair kFragmentPair{"Нач. кластер  Длина", "Beg cluster  Length"};
// A sparse run takes part in the file's length but has no clusters on the disk, so there is no
// starting cluster to name.
inline constexpr TextPair kFragmentSparse{"разреженный", "sparse"};
// Followed by the number of runs not shown.
inline constexpr TextPair kFragmentsMore{"... и еще фрагментов: ", "... more fragments: "};
// Stands where kFragmentsHeading would for data outside the record. The blanks on both sides are
// part of the text and centre it.
inline constexpr TextPair kResidentHeading{
    "             Данные резидентны, расположены внутри записи FILE Record                 ",
    "             Data resident located inside of the recording FILE Record                 "};
// Followed by the number of bytes not shown.
inline constexpr TextPair kResidentMore{"... и еще байт: ", "... more bytes: "};

// ---- FAT directory and tables ----

inline constexpr const char* kFatDirectoryHeader =
    "       The Name   Extension    Type        Length        Date   Time       Cluster A R S H D V 6 7 ";
// The type words and the long-name label exist in Russian only.
inline constexpr const char* kFatTypeFile = "Файл";
inline constexpr const char* kFatTypeFolder = "Кат.";
// The trailing blank brings the word to four characters like the other two type words, so the
// columns after it stay in line.
inline constexpr const char* kFatTypeVolume = "Том ";
// A long name is spread over several directory elements of up to 13 characters each. Such an
// element has no length, date or cluster of its own, which is why a label describes it.
inline constexpr const char* kFatLongNameLabel = "Элемент длинного наименования";
// Labels the odd hexadecimal digits alone, at an even step; the even positions between them stay
// blank.
inline constexpr const char* kFat32TableHeader =
    "             1           3           5           7           9           B           D           F ";

// ---- partition tables ----

inline constexpr std::array<TextPair, 2> kPartitionHeading = {{
    {" Номер    Тип      Флаг      Начало раздела  Конец раздела      Начальный       Всего     ",
     " Partit.  Partit.    Flag    Begin. section  Edn of section    Starting        All       "},
    {" раздела  раздела  загрузки  Гол. Цил. Сек.  Гол. Цил. Сек.     сектор       секторов    ",
     " numberа   type    download  Head Cyl. Sec.  Гол. Цил. Сек.     sector       sectors     "},
}};
// For the boot flag of a partition entry, where 80 marks the bootable one and 0 the rest. Despite
// the shared prefix, it is no boot-sector label.
inline constexpr TextPair kBootFlagYes{"ДА", "YES"};
inline constexpr TextPair kBootFlagNo{"НЕТ", "NO"};
// The two LBA columns mirror each other between a GPT header and its copy: on a disk of 1000000
// sectors the first header has 1 and 999999, the copy 999999 and 1.
inline constexpr TextPair kGptBlockHeading{" Адрес   Наименование раздела    MyLBA Alternate LBA     Начало       Конец      ",
                                           " Address Name of section         MyLBA Alternate LBA     Beginning    Ending     "};
inline constexpr TextPair kGptHeaderName{"Заголовок EFI", "Header EFI PART"};
// A disk hidden from the system: its former table lies at LBA 58 (shown under the four rows).
inline constexpr TextPair kHiddenDiskLine{" Диск скрыт от системы (OFF): прежняя таблица разделов хранится в LBA 58",
                                          " The disk is hidden from the system (OFF): its former table is kept at LBA 58"};
// Counterpart of kHiddenDiskLine for a copy. LBA 58 is typed into both languages of both lines, so
// moving the stored table means editing four strings.
inline constexpr TextPair kBackupDiskLine{" Копия скрытого диска (BAK): таблица разделов хранится в LBA 58",
                                          " A copy of a hidden disk (BAK): its partition table is kept at LBA 58"};

// Ends at the equals sign because the sector number follows. GPT keeps its backup header in the
// disk's last sector, so the number differs from disk to disk.
inline constexpr TextPair kGptCopyTitle{" РЕЗЕРВНАЯ КОПИЯ ТАБЛИЦЫ ПАРТИЦИЙ       LBA =",
                                        " BACKUP COPY OF THE PARTITION TABLE      LBA ="};
inline constexpr TextPair kGptCopyNumber{"№", "#"};
inline constexpr TextPair kGptCopyPurpose{"Назначение раздела", "Purpose of the partition"};
inline constexpr TextPair kGptCopyStart{"Начало", "Start"};
// GPT counts the end sector in, so the length is end - start + 1: 2048 to 206847 is 204800
// sectors, or 100 MiB at 512 bytes.
inline constexpr TextPair kGptCopyEnd{"Конец", "End"};
inline constexpr TextPair kGptCopyName{"Имя", "Name"};
// Followed by the number of entries not shown.
inline constexpr TextPair kGptCopyMore{"... и еще элементов: ", "... more entries: "};

// ---- start-address dialogs ----

inline constexpr TextPair kVpsectorTitle{"Выбор начального адреса физического сектора",
                                         "The choice of initial physical sector addresses"};
// Two ways to give one address. This form needs the disk's geometry to be turned into a sector
// number; the LBA form does not.
inline constexpr TextPair kVpsectorChsForm{"Адрес в формате цилиндр-головка-сектор",
                                           "Address in the format of the cylinder-head-sector"};
inline constexpr TextPair kVpsectorLbaForm{"Адрес в формате LBA", "Address of LBA format"};
// Same words as the panel's kPanelCylinder, and likewise for head and sector below; to change the
// wording in both places, edit both sets.
inline constexpr TextPair kVpsectorCylinder{"Цилиндр", "Cylinder"};
inline constexpr TextPair kVpsectorHead{"Головка", "Head"};
inline constexpr TextPair kVpsectorSector{"Сектор", "Sector"};
inline constexpr TextPair kVpsectorLba{"№ сектора", "# sector"};
// The blanks at the end separate the text from the total that follows. It also shows the limit:
// sectors count from 0, so the last valid number is the total less one.
inline constexpr TextPair kVpsectorAllSectors{"Всего секторов ", "All sectors   "};
inline constexpr TextPair kVpsectorView{"Просмотр", "View"};

// The title of L_SC stands in Russian in both languages.
inline constexpr const char* kLscTitle = "ПРОСМОТР СЕКТРОРОВ/КЛАСТЕРОВ";
inline constexpr TextPair kLscSource{"ИСХОДНЫЙ ЛОГИЧЕСКИЙ ДИСК", "SOURCE LOGICAL DISK"};
// Replaces kLscSource for a virtual disk, which is known by its calculated parameters and not by a
// drive letter.
inline constexpr TextPair kLscVirtualSource{"ИСХОДНЫЙ ВИРТУАЛЬНЫЙ ДИСК", "SOURCE VIRTUAL DISK"};
inline constexpr TextPair kLscLetter{"Буква логического диска:", "Letter of logical drive:"};
inline constexpr TextPair kStartValues{"Начальное значение", "Initial value"};
inline constexpr TextPair kNumberToShow{"Отобразить номер", "Display the number"};

// For a partition without a usable letter: the disk number and partition number below identify it
// instead.
inline constexpr TextPair kRscSource{"Исходный логический раздел на HD", "Source logical partition on HD"};
inline constexpr TextPair kRscDisk{"Номер жесткого диска", "Number of the hard disk"};
inline constexpr TextPair kRscPartition{"Номер раздела", "Number partition"};

// Used with a drive letter, from which the volume's boot sector leads to the MFT. For a virtual
// disk see kVnmftvTitle.
inline constexpr TextPair kVnmftTitle{"Номер записи файла MFT", "MFT File Record Number"};
inline constexpr TextPair kVnmftLetter{"Логический диск", "Logical drive"};
inline constexpr TextPair kVnmftRecord{"Номер записи", "Record number"};

// Here the parameters stand in for the letter. With start LBA 2048, MFT cluster 786432 and 8
// sectors per cluster, record 5 of an unfragmented MFT with 1024-byte records lies at 2048 +
// 6291456 + 5 * 2 = 6293514.
inline constexpr TextPair kVnmftvTitle{"Показать номер записи MFT ", "Show the MFT record number "};
inline constexpr TextPair kVnmftvGroup{"Параметры виртуального диска", "Parameters virtual disk"};
inline constexpr TextPair kVnmftvDisk{"Физический диск", "Physical disk"};
// An address on the physical disk, while the cluster number in the next row counts from this
// start.
inline constexpr TextPair kVnmftvStart{"Начальный LBA диска", "Start LBA of the disk"};
inline constexpr TextPair kVnmftvMftCluster{"Номер кластера $MFT", "Number of cluster $MFT"};
inline constexpr TextPair kVnmftvClusterSize{"Размер кластера", "The cluster size"};
inline constexpr TextPair kVnmftvRecord{"Номер записи MFT", "MFT record Number"};

// The title of VP_GPT stands in Russian in both languages.
inline constexpr const char* kVpGptTitle = "Выбор физического диска с копией таблицы GPT";

inline constexpr TextPair kOk{"OK", "OK"};
inline constexpr TextPair kCancel{"Отмена", "Cancel"};

// ---- messages ----

inline constexpr MessagePair kNotNtfsDiskMessage{
    {"ДИСК ЗАДАН НЕПРАВИЛЬНО!", "THE DISC IS NOT CORRECTLY SPECIFIED!"},
    {"Указанный  диск  либо  отсутствует,  либо его \nфайловая система отличается от NTFS  или FAT32. ",
     "The  specified  disk  is  either  missing,  or its \nfile system is different from NTFS  or FAT32. "}};

// The disk number itself may well exist; what is missing is a disconnected partition on it. The
// lines break with a bare \n here, not with \r\n.
inline constexpr MessagePair kNoDisconnectedPartitionMessage{
    {"НЕПРАВИЛЬНО ЗАДАН ЖЕСТКИЙ ДИСК.", "INCORRECTLY SET TO THE HARD DRIVE."},
    {"Жесткий диск с указанным порядковым номером \nне содержит отключенных разделов. ",
     "Hard disk with the specified sequence number \ndoes not contain disconnected partition. "}};

// One message for two causes, a disk too small and a disk that cannot be read, so it does not tell
// the user which of them occurred.
inline constexpr MessagePair kNoGptCopyMessage{
    {"КОПИЯ ТАБЛИЦЫ GPT НЕ НАЙДЕНА", "NO COPY OF THE GPT TABLE"},
    {"Диск слишком мал для таблицы GPT или не может быть прочитан: \nрезервная копия таблицы разделов не найдена. ",
     "The disk is too small for a GPT table or cannot be read: \nno backup copy of the partition table was found. "}};

// About opening the disk, before a sector is requested; it says nothing of single sectors that
// fail to read later.
inline constexpr MessagePair kDiskNotOpenedMessage{
    {"Ошибка ввода-вывода.", "I/O  error."},
    {"Диск не открывается для чтения. ", "The disk cannot be opened for reading. "}};

}  // namespace vartena::texts
