// The texts of zeroing a physical disk: the dialog VHD and its messages, the confirmation, the
// resume questions, the progress window FIND and its stop question, the write errors and the end.
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- dialog VHD ----

inline constexpr TextPair kVhdTitle{"ВЫБОР ФИЗИЧЕСКОГО ДИСКА ДЛЯ НЕОБРАТИМОГО СТИРАНИЯ С НЕГО ИНФОРМАЦИИ",
                                    "SELECTION OF A PHYSICAL DISK FOR AN INEVERABLE ERASE WITH IT INFORMATION"};
// As in the other pairs, the Russian text comes first and the English one second. The position
// alone tells the languages apart, so swapped texts would compile and show up in the wrong
// language.
inline constexpr TextPair kVhdDiskNumber{"Номер физического диска (HDD)", "The number of the physical drive (HDD)"};
// This caption and the next name the two ends of the area to be zeroed; an end can be expressed as
// cylinder, head and sector or as an LBA, which is why captions for both notations follow.
inline constexpr TextPair kVhdStart{"Начало обнуления", "Start zeroing"};
inline constexpr TextPair kVhdEnd{"Конец обнуляемой области", "The end of the field reset"};
// Cylinder, head and sector together form one CHS address. By convention cylinders and heads count
// from 0 but sectors from 1, so cylinder 0, head 0, sector 1 is the same place as LBA 0.
inline constexpr TextPair kVhdCylinder{"Цилиндр", "Cylinder"};
inline constexpr TextPair kVhdHead{"Головка", "Head"};
inline constexpr TextPair kVhdSector{"Сектор", "Sector"};
// An LBA is a single running sector number starting at 0, so it needs one field where CHS needs
// three.
inline constexpr TextPair kVhdLba{"Адрес LBA", "Address LBA"};
// A number of sectors, not an address: an area that covers LBA 0 through 99 has 100 sectors.
inline constexpr TextPair kVhdCount{"Всего секторов", "Sectors of all"};
// The abbreviation is the same in both languages, but it is still a pair so that it can be looked
// up by language like its neighbours.
inline constexpr TextPair kVhdChsForm{"CHS", "CHS"};
inline constexpr TextPair kVhdClear{"ОЧИСТИТЬ", "CLEAR"};

// A MessagePair holds the title pair first and the body pair second, each with its own Russian and
// English text. The body promises that one digit is enough, so it has to be reworded if longer
// disk numbers are ever accepted.
inline constexpr MessagePair kVhdInvalidNumber{
    {"НЕВЕРНЫЙ НОМЕР ВИНЧЕСТЕРА", "INVALID NUMBER OF WINCHESTER"},
    {"Номер жесткого диска должен быть указан одной цифрой.", "The number of the hard disk must be specified in a single number."}};
// A bare title: unlike a MessagePair it carries no body, so the explanation shown with it has to
// come from a separate pair.
inline constexpr TextPair kVhdWrongDiskTitle{"НЕПРАВИЛЬНО ЗАДАН ФИЗИЧЕСКИЙ ДИСК", "INCORRECTLY SET PHYSICAL DISK"};
// The refusal concerns the whole physical disk, not just the system partition, because zeroing a
// physical disk reaches every logical disk on it. The line is broken by hand with \r\n, so
// rewording it means placing the break again.
inline constexpr TextPair kVhdSystemDisk{"Нельзя уничтожить данные на физическом диске \r\nс операционной системой.",
                                         "You cannot destroy data on the physical disk \r\nwith the operating system."};
// Separate from the system disk case, since the program may be started from a disk that holds no
// operating system. The body therefore also gives a way out: put the program on another drive and
// run it from there.
inline constexpr TextPair kVhdProgramDisk{
    "Нельзя уничтожить данные на физическом диске, на \r\nкотором находится логический диск с этой программой! \r\n\r\n"
    "Запишите программу на другой диск, например, на \r\nфлэшку или USB-диск.",
    "You cannot destroy data on the physical disk that \r\ncontains a logical drive with this program! \r\n\r\n"
    "Write a program to another drive, for example, in \r\nflash or USB drive."};
// For a number that is well formed but has no disk behind it, as opposed to kVhdInvalidNumber,
// which is about how the number is written.
inline constexpr TextPair kVhdNoSuchDisk{"На Вашем компьютере нет такого диска.", "On your computer, no such disk."};
// Ends with a colon, an empty line and an indent of three spaces, leaving the sentence open for a
// function name. Trimming the trailing blanks would move that name out of its place.
inline constexpr TextPair kVhdFlashLead{
    "На флэш-накопителях  и  картах  данные  загрузочных \r\nсекторов  не  заменяются! \r\n\r\n"
    "Для   их   очистки   удалите   личные   данные   и \r\nиспользуйте  функцию: \r\n\r\n   ",
    "On flash drives  and  maps  replace  the  data  boot \r\nsectors  are  not! \r\n\r\n"
    "To   clear   them,  delete   their   private   data   and \r\nuse  the  function: \r\n\r\n   "};
// The function name that completes the open end of kVhdFlashLead. It carries no indent or full
// stop of its own, because the lead already supplies the indent.
inline constexpr TextPair kVhdFlashFunction{"Обнуление незанятых секторов логического диска",
                                            "Zeroing the Unallocated sectors of logical drives"};
// The leading spaces, two in Russian and one in English, bring both texts to 25 characters. Their
// byte lengths still differ, 45 against 25, so a fixed field must be measured in characters.
inline constexpr TextPair kVhdNotSelectedStatus{"  Исходный диск не выбран", " The disk is not selected"};

// Asks for a number to be entered, whereas kVhdInvalidNumber explains the form it must have. The
// runs of spaces and the \r\n breaks belong to the layout of the body and differ between the
// languages.
inline constexpr MessagePair kZeroNoDiskChosen{
    {"НЕПРАВИЛЬНО УКАЗАН НОМЕР ФИЗИЧЕСКОГО ДИСКА!", "INCORRECTLY SPECIFIED PHYSICAL DISK NUMBER!"},
    {"     Введите порядковый номер физического диска.\r\n\r\nЕсли Вы не уверены в правильности своих действий,\r\n"
     "Вы  можете  получить  бесплатную  консультацию  по  E-mail  в лаборатории \r\nвосстановления данных Vartena.",
     "     Enter the sequence number of the physical disk.\r\n\r\nIf You are uncertain of the correctness of Your actions,\r\n"
     "you  can  seek  free  advice  by  E-mail  in the  lab  data \r\nrecovery Vartena."}};

// The confirmation; "х" (a Cyrillic letter in both texts) is the disk number + 1.
inline constexpr MessagePair kZeroConfirm{
    {"ВНИМАНИЕ! ДАННЫЕ БУДУТ УНИЧТОЖЕНЫ БЕЗВОЗВРАТНО!", "ATTENTION! THE DATA WILL BE IRREVERSIBLY DESTROYED!"},
    {"Вы запросили безвозвратное удаление данных с жесткого диска\r\n\r\n"
     "                                              х \r\n\r\n"
     "На этом диске будет уничтожена информация всех логических дисков! \r\n\r\n"
     "Нажмите <OK>, если Вы действительно хотите уничтожить свои данные. Если Вы сомневаетесь \r\n"
     "в правильности решения, нажмите <Отмена>. \r\n",
     "You have requested permanently delete data from the hard drive\r\n\r\n"
     "                                              х \r\n\r\n"
     "On this disk the information on all logical drives! \r\n\r\n"
     "Click <OK>, if You really want to destroy your data. If You doubt \r\n"
     "the correctness of the decision, click <Cancel>. \r\n"}};

// ---- resume ----

// The record's serial is not on any disk now: the 20 digits stand for it.
inline constexpr MessagePair kZeroResumeNoDisk{
    {"Предыдущий процесс очистки жесткого диска не завершен", "Previous process of cleaning the hard disk is not completed"},
    {"обнаружен факт незавершенного процесса обнуления жесткого диска \r\nс серийным номером: \r\n\r\n"
     "                          12345678901234567890 \r\n\r\n"
     "Процесс обнуления жесткого диска продолжить невозможно, \r\nтак как сейчас он не подключен к компьютеру. Если Вы \r\n"
     "хотите продолжить процесс обнуления, Вам нужно подключить этот диск \r\nк компьютеру и снова запустить программу. \r\n\r\n"
     "      Возобновить предыдущий процесс обнуления жесткого диска? ",
     "the observed fact of an unfinished process of zeroing a hard disk \r\nwith serial number: \r\n\r\n"
     "                          12345678901234567890 \r\n\r\n"
     "the Process of zeroing out the hard drive impossible  to  continue, \r\nas now it  is  not  connected  to  the  computer.  If  you  want  to \r\n"
     "continue the process of resetting, You need to connect this drive \r\nto computer and run the program again. \r\n\r\n"
     "      To resume the previous process of zeroing the hard disk? "}};
// The record belongs to disk x: the serial and "x" are filled in.
inline constexpr MessagePair kZeroResumeFound{
    {"ОБНАРУЖЕНЫ ДАННЫЕ НЕЗАВЕРШЕННОГО ПРОЦЕССА СТИРАНИЯ! ", "FOUND UNFINISHED WIPING PROCESS DATA! "},
    {"При запуске программа обнаружила информацию о том, что \r\nпредыдущий процесс уничтожения данных на жестком диске с \r\n"
     "серийным номером: \r\n\r\n           12345678901234567890 (Диск №x), \r\n\r\nполностью не завершен.\r\n\r\n"
     "         Продолжить прерванный процесс очистки? ",
     "When you run the program discovered information that \r\nprevious process of destroying data on a hard disk with \r\n"
     "serial number: \r\n\r\n           12345678901234567890 (Disk №x), \r\n\r\nfully negaverse.\r\n\r\n"
     "         Continue the interrupted cleaning process? "}};
// One text covers two cases, a different disk and a different range on the disk, so the user is
// not told which of them applied. A resume point is only meaningful for the same disk and the same
// range, since it marks how far that one run had got.
inline constexpr TextPair kZeroResumeMismatch{
    "Точка возобновления обнуления относится к другому диску или другому участку; \r\nпродолжение невозможно.",
    "The zeroing resume point belongs to another disk or another range; \r\nit cannot be continued."};
// Names the program folder as the place where the resume point is kept; if the storage place
// changes, this wording has to follow.
inline constexpr TextPair kZeroResumeSaveFailed{
    "Точку возобновления обнуления не удалось записать в папку программы.",
    "The zeroing resume point could not be written in the program folder."};

// ---- progress window FIND ----

inline constexpr TextPair kFindTitle{"НЕОБРАТИМОЕ УДАЛЕНИЕ ДАННЫХ НА ДИСКЕ", "IRREVERSIBLE DESTRUCTION OF DATA ON DISK"};
// Says much the same as kFindTitle in other words; the two are separate texts, so changing one
// leaves the other as it was.
inline constexpr TextPair kFindLine{"УДАЛЕНИЕ ДАННЫХ БЕЗ ВОЗМОЖНОСТИ ВОССТАНОВЛЕНИЯ",
                                    "DELETION OF DATA WITHOUT POSSIBILITY OF RECOVERY"};
// The five trailing spaces are part of the caption and make it 9 characters long in both
// languages; an editor that strips blanks inside the literal would shorten it.
inline constexpr TextPair kFindDisk{"ДИСК     ", "DISK     "};
inline constexpr TextPair kFindCleared{"Очищено:", "Clearing:"};
// The counterpart of kFindCleared: one labels the part already done, the other the remainder, so
// the two figures should add up to the whole area.
inline constexpr TextPair kFindLeft{"Осталось:", "Left to clear:"};
// The unit is part of the caption, so the figure shown with it has to be in megabytes per second
// already and needs no unit of its own.
inline constexpr TextPair kFindSpeed{"Скорость МБ/С", "Speed MB/C"};
inline constexpr TextPair kFindStop{"Прекратить немедленно", "To stop immediately"};
// The body states that the resume point has been saved, so saving has to come before this question
// is shown. It also promises that the disk will be found again by its serial number, which holds
// only for a disk that has one; kFindStopNoResume is the wording for the others.
inline constexpr MessagePair kFindStopQuestion{
    {"Процесс очистки жесткого диска остановлен!", "The process of cleaning the hard disk stopped!"},
    {"Вы принудительно остановили процесс очистки жесткого диска. \r\n\r\n"
     "При этом на нем остались данные, которые можно восстановить \r\nспециальными программами. \r\n"
     "Программа сохранила точку возобновления процесса.  \r\n"
     "При запуске программа найдет очищаемый жесткий диск  по  \r\n"
     "серийному  номеру  и  предложит  продолжить  прерванный  \r\nпроцесс. \r\n\r\n"
     "    Вы действительно хотите остановить процесс очистки? ",
     "You force stopped the process of cleaning the hard disk. \r\n\r\n"
     "In so doing, it left the data that it is possible to  recover \r\nthe special software. \r\n"
     "The program saved restore point to restore the process.  \r\n"
     "When run, the program will find a cleaned hard drive  by  \r\n"
     "serial  number  and  offer  to  continue   the  interrupted  \r\nprocess. \r\n\r\n"
     "    Do you really want to stop the cleaning process? "}};
// The same question for a disk without a serial number, which can keep no resume point.
inline constexpr TextPair kFindStopNoResume{
    "Вы принудительно остановили процесс очистки жесткого диска. \r\n\r\n"
    "При этом на нем остались данные, которые можно восстановить \r\nспециальными программами. \r\n"
    "У этого диска нет серийного номера, поэтому точка возобновления \r\nне сохраняется. \r\n\r\n"
    "    Вы действительно хотите остановить процесс очистки? ",
    "You force stopped the process of cleaning the hard disk. \r\n\r\n"
    "In so doing, it left the data that it is possible to  recover \r\nthe special software. \r\n"
    "This disk has no serial number, so no restore point \r\nis kept. \r\n\r\n"
    "    Do you really want to stop the cleaning process? "};

// ---- write errors and the end ----

// "Access denied": the title is followed by the system error code.
inline constexpr TextPair kZeroAccessDeniedTitle{"СИСТЕМНАЯ ОШИБКА С КОДОМ ", "SYSTEM ERROR CODE "};
// First of three pieces that form one message: this lead, then kZeroAccessDeniedWords, then
// kZeroAccessDeniedTail. The blanks at its end indent the words that follow on the same line.
inline constexpr TextPair kZeroAccessDeniedLead{"Программа завершена из-за системной ошибки - \r\n\r\n                     ",
                                                "The program is terminated due to a system error - \r\n\r\n                     "};
// Has no punctuation, because the tail begins with the full stop that closes this sentence.
inline constexpr TextPair kZeroAccessDeniedWords{"Доступ запрещен", "Access denied"};
// Starts with ". " on purpose: joined to the words it reads "Access denied. " and then goes on
// after an empty line. Used alone it would begin with a stray full stop.
inline constexpr TextPair kZeroAccessDeniedTail{
    ". \r\n\r\nЭто может быть вызвано настройкой операционной системы, \r\nкоторая запрещает программам прямые операции  записи \r\n"
    "в обход процедур ввода-вывода операционной системы.\r\nИли установленными средствами защиты, например \r\nантивирусом. ",
    ". \r\n\r\nThis may be with an operating system setting that \r\nprevents programs  from  direct  write  operations \r\n"
    "bypassing the operating system's I/O  procedures.\r\nOr install appropriate security  software,  such  as \r\nantivirus. "};
// Any other code: "....." is the code, "%5u".
inline constexpr MessagePair kZeroWriteFailed{
    {"ОПЕРАЦИЯ ЗАПИСИ НЕ УДАЛАСЬ", "THE WRITE OPERATION FAILED"},
    {"Программа завершена из-за системной ошибки с \r\nкодом ..... .\r\n\r\n"
     "Это может быть вызвано неисправностью диска или настройкой \r\nоперационной системы, которая запрещает прямые операции записи \r\n"
     "в обход подсистемы ввода-вывода операционной системы. ",
     "The program is terminated due to a system error with the \r\ncode ..... .\r\n\r\n"
     "This can be caused by a disk malfunction or an operating \r\nsystem setting that prevents direct write  operations from \r\n"
     "bypassing the operating system's I/O subsystem. "}};

// The end; "?" is the disk number + 1. No restart is offered: the kernel is asked to re-read the
// partition table instead, and the line that says how that went follows.
inline constexpr MessagePair kZeroComplete{
    {"БЕЗВОЗВРАТНОЕ УДАЛЕНИЕ ДАННЫХ ЗАВЕРШЕНО", "PERMANENTLY DELETE DATA COMPLETED"},
    {"Вся информация на заданном участке диска № ? удалена \r\nбез возможности восстановления. \r\n\r\n"
     "Чтобы продолжить использование этого диска, если были затронуты \r\nтаблицы разметки, MFT или загрузочные сектора, "
     "разбейте этот \r\nжесткий диск на логические диски и отформатируйте их. ",
     "All information on a given area of the disk № ? deleted \r\nwithout possibility of recovery. \r\n\r\n"
     "To continue using this drive, if markup  tables, MFT,  or \r\nboot sectors have been affected, split this hard drive \r\n"
     "into  logical  drives  and format them. "}};
inline constexpr TextPair kZeroStoppedTitle{"ОБНУЛЕНИЕ ОСТАНОВЛЕНО", "ZEROING STOPPED"};
// Ends with a space so that the sector number can be appended directly: with 2048 it reads "The
// zeroing stopped at LBA 2048".
inline constexpr TextPair kZeroStoppedText{"Обнуление остановлено на LBA ", "The zeroing stopped at LBA "};
// Title only; the explanation is in kZeroRangePastDisk, which needs a number added and so is not a
// finished body.
inline constexpr TextPair kZeroRangeTitle{"НЕВЕРНЫЙ ДИАПАЗОН СЕКТОРОВ", "THE RANGE OF SECTORS IS WRONG"};
// Serves both an empty range and one that is too long, and ends with a space for the number. That
// number is the last valid address, not the sector count: a disk of 1000 sectors ends at LBA 999.
inline constexpr TextPair kZeroRangePastDisk{"Диапазон пуст или выходит за конец диска. Последний LBA диска: ",
                                             "The range is empty or runs past the end of the disk. Its last LBA is "};

}  // namespace vartena::texts
