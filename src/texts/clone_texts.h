// The texts of cloning a sector range: the protocol's labels (cp1251 once converted; the Russian
// ones keep the English field positions), the dialog DDD, the progress window WRIT_CLON and the
// messages of the outcome.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- protocol "VartenaDiskCloningLOG.txt" ----

inline constexpr TextPair kProtocolSourceDrive{"Исходный диск   ", "Source drive    "};
// The doubled blanks are padding: both forms are 24 characters long, so whatever follows the label
// starts at the same column in either language. Collapsing the blanks would shift it.
inline constexpr TextPair kProtocolSourceStart{"Начало исходной области ", "Beginning  source  area "};
inline constexpr TextPair kProtocolSourceEnd{"Конец  исходного участка ", "Ending end source   area "};
// Both drive labels are padded to 16 characters in each language, so the source and output drive
// lines match.
inline constexpr TextPair kProtocolOutputDrive{"Выходной диск   ", "Output drive    "};
inline constexpr TextPair kProtocolOutputStart{"Начало выходного участка ", "Beginning  output   area "};

// This line and the stopped-by-user line are blank-padded to 48 characters in both languages, so
// either outcome fills the same space in the protocol. A reworded text has to keep that length.
inline constexpr TextPair kProtocolComplete{"Клонирование заданного участка завершено.       ",
                                            "The cloning of the specified parcel is complete."};
inline constexpr TextPair kProtocolStopped{"Клонирование остановлено пользователем.         ",
                                           "Cloning is stopped by the user.                 "};
// "... at LBA " + the LBA + one of the two tails.
inline constexpr TextPair kProtocolStoppedAt{"Клонирование остановлено на LBA ", "Cloning stopped at LBA "};
// This tail closes the sentence itself. The write-failure tail ends in a blank instead, because
// the error code comes after it, as in "Cloning stopped at LBA 1000: write error, system error
// code 5".
inline constexpr TextPair kProtocolSourceLostTail{": исходный диск перестал отвечать.", ": the source disk stopped answering."};
inline constexpr TextPair kProtocolWriteFailedTail{": ошибка записи, код системной ошибки ", ": write error, system error code "};

// Nine characters in both languages; the Russian word with its colon fills them, so only the
// English form ends in a blank.
inline constexpr TextPair kProtocolStarted{"Запущено:", "Started: "};
inline constexpr TextPair kProtocolPassed{"   Прошло: ", "   Passed: "};
inline constexpr TextPair kProtocolRemained{"         Осталось: ", "         Remained: "};
inline constexpr TextPair kProtocolCylinder{"Цилиндр  ", "Cylinder "};
inline constexpr TextPair kProtocolHead{"  Головка  ", "     Head  "};
inline constexpr TextPair kProtocolSector{"  Сектор ", "  Sector "};
inline constexpr TextPair kProtocolLba{"  LBA ", "  LBA "};
// The blanks between the words are uneven so that both forms reach 49 characters, which puts the
// speed figure at the same column.
inline constexpr TextPair kProtocolSpeed{"Средняя скорость копирования  килобайт в секунду ",
                                         "Average speed of copying  kilobytes  per  second "};
inline constexpr TextPair kProtocolBadSectors{"                       Сбойных секторов ",
                                              "                         Bad sectors    "};

// ---- dialog DDD ----

inline constexpr TextPair kDddTitle{"ВЫБОР ФИЗИЧЕСКИХ ДИСКОВ И ДИАПАЗОНА СЕКТОРОВ",
                                    "THE SELECT PHYSICAL DISKS AND A RANGE OF SECTORS"};
inline constexpr TextPair kDddSourceGroup{"ОПИСАНИЕ ФРАГМЕНТА НА ИСХОДНОМ ДИСКЕ", "DESCRIPTION OF THE FRAGMENT ON THE SOURCE DISK"};
inline constexpr TextPair kDddStart{"LBA начала фрагмента", "LBA start fragmentation"};
inline constexpr TextPair kDddEndLba{"LBA конца фрагмента", "LBA end of fragment"};
// The alternative to the end LBA above: a count of sectors, as the Russian text says, not the
// address of one.
inline constexpr TextPair kDddEndCount{"или число секторов ", "or sector number "};
inline constexpr TextPair kDddTargetGroup{"НАЧАЛЬНЫЙ АДРЕС ФРАГМЕНТА НА КОНЕЧНОМ ДИСКЕ",
                                          "THE INITIAL ADDRESS OF FRAGMENT ON FINAL DISK"};
inline constexpr TextPair kDddAsymmetric{"Асимметричное копирование", "Asymmetric copying"};
inline constexpr TextPair kDddNewProtocol{"Создать новый протокол работы программы", "Create a new protocol of the program"};
inline constexpr TextPair kDddSourceColumn{"ИСХОДНЫЙ ДИСК", "SOURCE DISK"};
inline constexpr TextPair kDddTargetColumn{"КОНЕЧНЫЙ ДИСК", "FINAL DISK"};
// One string heads four columns, which start at offsets 1, 11, 30 and 41 in both languages. List
// rows built as fixed-width text have to use the same offsets.
inline constexpr TextPair kDddListHeader{" ТИП       СЕРИЙНЫЙ НОМЕР     ЕМКОСТЬ    ЗАПИСЬ ",
                                         " YPE       SERIAL  NUMBER     CAPACITY   RECORD "};
inline constexpr TextPair kDddCopy{"КОПИРОВАТЬ ДИСК-ДИСК", "COPY DISK DISK"};

// ---- progress window WRIT_CLON ----

inline constexpr TextPair kWritClonTitle{"ХОД ПРОЦЕССА КЛОНИРОВАНИЯ", "THE PROCESS OF CLONING"};
inline constexpr TextPair kWritClonAddress{"Текущий физический адрес", "Current physical address"};
inline constexpr TextPair kWritClonLba{"Текущий LBA", "Current LBA"};
inline constexpr TextPair kWritClonCylinder{"Цилиндр:", "Cylinder:"};
inline constexpr TextPair kWritClonHead{"Головка", "Head"};
inline constexpr TextPair kWritClonSector{"Сектор:", "Sector:"};
inline constexpr TextPair kWritClonReadOut{"Считано", "Read out"};
// The counterpart of the "Read out" label. The later label with the colon belongs with the started
// and passed ones instead, so the two are not interchangeable.
inline constexpr TextPair kWritClonRemained{"Осталось", "Remained"};
inline constexpr TextPair kWritClonSpeed{"Скорость кб/сек", "Speed kb/sec"};
inline constexpr TextPair kWritClonWrong{"Сбойные сектора", "Wrong sectors"};
// The three time labels of the window are separate from the protocol's, whose widths are fixed by
// the file layout. These can change without moving anything in the protocol.
inline constexpr TextPair kWritClonStartedLabel{" Запущено:", "Neglected:"};
inline constexpr TextPair kWritClonPassedLabel{"  Прошло: ", "    Passed: "};
inline constexpr TextPair kWritClonRemainedLabel{"Осталось:", "   Remained:"};
inline constexpr TextPair kWritClonStop{"Остановить программу", "To stop the program"};

// ---- outcome ----

// The text is the protocol's header and statistics blocks.
inline constexpr TextPair kCloneCompleteTitle{"Клонирование завершено", "Cloning complete      "};
inline constexpr TextPair kCloneStoppedTitle{"КЛОНИРОВАНИЕ ОСТАНОВЛЕНО", "CLONING STOPPED"};
// The message holds no LBA, yet its last clause refers to "the one named". It makes sense only
// beside text that gives the address, such as the stopped-at line of the protocol.
inline constexpr TextPair kCloneSourceLost{
    "Исходный диск перестал отвечать. Клонирование остановлено;\r\nсектора, начиная с указанного, не скопированы.",
    "The source disk stopped answering. The cloning stopped;\r\nthe sectors from the one named on were not copied."};
inline constexpr TextPair kCloneSourceUnavailable{"Исходный диск не удалось открыть для чтения.",
                                                  "The source disk cannot be opened for reading."};
inline constexpr TextPair kCloneRangeTitle{"НЕВЕРНЫЙ ДИАПАЗОН СЕКТОРОВ", "THE RANGE OF SECTORS IS WRONG"};
// Ends in a blank because the number follows. LBAs count from 0, so the last LBA of a disk with
// 1000 sectors is 999.
inline constexpr TextPair kCloneRangePastSource{"Диапазон выходит за конец исходного диска. Последний LBA диска: ",
                                                "The range runs past the end of the source disk. Its last LBA is "};
// %1 is the LBA where the copy would end and %2 the last LBA of the target. For 500 sectors copied
// to LBA 1000 onwards, %1 is 1499; a target ending at 1199 is too small. Both languages need both
// markers, and "Nothing was written" is true only if the check comes before the first write.
inline constexpr TextPair kCloneTargetTooSmall{
    "Конечный диск меньше диапазона: копия закончилась бы на LBA %1,\r\nа последний LBA конечного диска %2. Ничего не записано.",
    "The target disk is smaller than the range: the copy would end at LBA %1,\r\nthe last LBA of the target is %2. Nothing was written."};
inline constexpr TextPair kCloneProtocolFailedTitle{"ОШИБКА ЗАПИСИ ПРОТОКОЛА", "THE PROTOCOL CANNOT BE WRITTEN"};
// One message covers two files, the protocol and the list of read errors, so it does not tell
// which of them failed.
inline constexpr TextPair kCloneProtocolFailed{
    "Файл протокола клонирования или файл ошибок чтения не удалось записать\r\nв папку программы.",
    "The cloning protocol or the read-error file could not be written\r\nin the program folder."};

}  // namespace vartena::texts
