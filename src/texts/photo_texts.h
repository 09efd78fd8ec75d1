// The texts of the photo recovery: the search dialog VD_Foto and its messages, the progress
// windows WAIT_Foto and EXTRACT, the viewer VIEW, the range dialog SN, and the outcomes of the
// scan and the extraction, in both languages. Line breaks are "\n".
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// ---- the earlier result ----

inline constexpr TextPair kEarlierResultTitle{"ОБНАРУЖЕН РЕЗУЛЬТАТ ПРЕДЫДУЩЕГО ПОИСКА", "FOUND THE RESULT OF PREVIOUS SEARCH"};
// The question: lead, the creation time (18 characters), middle, the disk number (from 1), the
// count line's lead, the count text (8 characters), tail.
inline constexpr TextPair kEarlierResultLead{"Поиск выполнен - ", "A search is executed - "};
// Joined in order, the English question reads "A search is executed - " and the time, then on a
// new line "Was set physical disk 2", and then "Found photos" with the count. The line break is at
// the front of this piece, so the time is added without one.
inline constexpr TextPair kEarlierResultDisk{"\nБыл задан физический диск ", "\nWas set physical disk "};
// The colon at the front ends the disk line, so the disk number goes in bare, with no punctuation
// or break after it.
inline constexpr TextPair kEarlierResultFound{": \nНайдено фотографий ", ": \nFound photos "};
// The wording fixes what the answers mean: YES opens the earlier result, and the other answer
// starts a new search. The box therefore needs Yes and No buttons, and swapping their handling
// would make the text false.
inline constexpr TextPair kEarlierResultTail{
    "\n\nЕсли Вы хотите их просмотреть, нажмите  ДА,  иначе \nбудет выполнен новый поиск.",
    "\n\nIf You want to view,  then  YES,  otherwise it \nwill be made new search."};

// ---- VD_Foto ----

inline constexpr TextPair kSearchDialogTitle{"ВЫБОР ФИЗИЧЕСКОГО ИЛИ ЛОГИЧЕКСКОГО ДИСКА ДЛЯ ПОИСКА ФОТОГРАФИЙ",
                                             "CHOOSING A PHYSICAL OR LOGICAL DRIVE FOR PHOTOS"};
// One field takes both kinds of disk, and the character itself tells them apart: a digit from 1 to
// 8 means a physical disk and a letter a logical one. This is why an identifier of two characters
// is refused by kTwoCharacterIdMessage.
inline constexpr TextPair kDiskIdLabel{"Номер физического диска (1-8) или буква логического диска",
                                       "Physical disk number (1-8) or logical drive letter"};
// Both limits are counted in sectors of 512 bytes and not in bytes or kilobytes: an entry of 200
// stands for 102,400 bytes, and 2048 for 1 MiB.
inline constexpr TextPair kFileSizeLabel{"РАЗМЕР ФАЙЛА (секторов по 512 байт)", "FILE SIZE (sectors of 512 bytes)"};
inline constexpr TextPair kMinimumLabel{"мин.", "min."};
inline constexpr TextPair kMaximumLabel{"макс.", "max."};
inline constexpr TextPair kRegionLabel{"ОБЛАСТЬ ПОИСКА", "SEARCH AREA"};
// The search area is given as sector addresses, which count from 0, so the first sector of a disk
// is LBA 0 and the last is its sector count minus one.
inline constexpr TextPair kStartLbaLabel{"Начальный LBA", "Start LBA"};
inline constexpr TextPair kEndLbaLabel{"Конечный LBA", "End LBA"};
inline constexpr TextPair kAnalysisFolderLabel{"Папка для записи файла анализа", "Folder for the analysis file"};
inline constexpr TextPair kChooseFolderButton{"Выбрать папку", "Choose folder"};
// Unlike the label in the dialog, this caption also mentions the photos, because the chosen folder
// receives them as well. The choice thus decides where much more data than the analysis file will
// be written.
inline constexpr TextPair kAnalysisFolderCaption{"Папка для файла анализа и фотографий",
                                                 "Folder for the analysis file and the photos"};
// Switching this on goes together with kDateFilterQuestion, whose text says that the filter is
// turned off again unless the user agrees.
inline constexpr TextPair kDateFilterSwitch{"Включить фильтр отбора фотографий по дате",
                                            "To enable the filter selection of photos by date"};
inline constexpr TextPair kDateFromLabel{"с", "from"};
inline constexpr TextPair kDateToLabel{"по", "to"};
// There is one set of year, month and day labels for both ends of the range; "from" and "to" tell
// the two dates apart.
inline constexpr TextPair kYearLabel{"год", "year"};
inline constexpr TextPair kMonthLabel{"месяц", "month"};
inline constexpr TextPair kDayLabel{"день", "day"};
// The template is a sample picture whose camera model the search then looks for. Two things can go
// wrong with it, each with its own message: the file is not found, or it holds no model name.
inline constexpr TextPair kTemplateButton{"Шаблон фото", "Photo template"};
inline constexpr TextPair kTemplateModelLabel{"Модель камеры шаблона", "Camera model of the template"};
// The patterns in brackets are part of the visible caption. A Windows file dialog reads its real
// patterns from a separate string after a null character, which this text does not contain, so a
// new extension has to be added there as well as in both languages here.
inline constexpr TextPair kTemplateFileFilter{"Файлы JPG (*.jpg *.jpeg *.JPG *.JPEG)", "JPG files (*.jpg *.jpeg *.JPG *.JPEG)"};
inline constexpr TextPair kAllJpegSwitch{"Поиск всех файлов * .jpg", "Search for all files * .jpg"};
inline constexpr TextPair kFindButton{"ПОИСК", "FIND"};

// Entries such as "10" or "C:" break the rule this text explains: a physical disk is given by its
// number alone, and a logical drive by its letter without the colon.
inline constexpr MessagePair kTwoCharacterIdMessage{
    {"КОНФЛИКТ НАСТРОЕК", "CONFLICT SETTINGS"},
    {"Идентификатор диска должен состоять из одного символа:  \n\n"
     "- Для физического диска это его порядковый номер. \n\n"
     "- Для логического диска это его буква.  ",
     "ID of the disk should consist of a single character:  \n\n"
     "- For a physical disk that is its serial number. \n\n"
     "- For a logical drive that is his letter.  "}};

// The text is fixed and does not repeat the number that was entered, so nothing has to be inserted
// before it is shown.
inline constexpr MessagePair kPhysicalDiskMissingMessage{
    {"ФИЗИЧЕСКОГО ДИСКА НЕТ!", "THE PHYSICAL DISK,NO!"},
    {"Диск с указанным порядковым номером \nна Вашем компьютере отсутствует.\n\nВведите правильный номер диска.",
     "Disk with the serial number on \nyour computer is missing.\n\nEnter the correct disk number."}};

// Applies when the disk to search is entered by number and is the one that will receive the
// analysis file. New files could overwrite the sectors of deleted pictures, which is why the text
// asks for a different disk to write to. The doubled spaces stretch the lines to a similar width
// and need adjusting when a line is reworded.
inline constexpr MessagePair kPhysicalDiskHoldsFolderMessage{
    {"ПРОВЕРЬТЕ ФИЗИЧЕСКИЙ ДИСК", "CHECK THE PHYSICAL DISK"},
    {"Нельзя  указывать  физический  диск,  на  который  будет  записан \n"
     "файл анализа.\n\n"
     "УКАЖИТЕ ДРУГОЙ ДИСК ДЛЯ ЗАПИСИ ЭТОГО ФАЙЛА. \n\n"
     "        Например, флэш или внешний USB диск. \n\n"
     "Если Вы не уверены в правильности своих действий, Вы \n"
     "можете обратиться за бесплатной консультацией по E-mail или \n"
     "воспользоваться платной услугой удаленного восстановления \n"
     "данных лаборатории Vartena через Интернет.",
     "Cannot  specify  a  physical  disk,  which  will  be  enroll \n"
     "analytical file.\n\n"
     "SPECIFY DIFFERENT DISK FOR RECORDING THIS FILE. \n\n"
     "        For example, a flush or a USB external disk. \n\n"
     "If You get stuck in the correctness of Your actions, you \n"
     "can apply for a free consultation on E-mail or use in the \n"
     "laboratory data recovery Vartena, paid service remote \n"
     "East of the formation of data on the Internet."}};

inline constexpr MessagePair kLogicalDriveMissingMessage{
    {"ТАКОГО ЛОГИЧЕСКОГО ДИСКА НЕТ!", "THIS LOGICAL DRIVE IS NOT!"},
    {"Диск с указанной буквой \nна Вашем компьютере отсутствует.\n\nВведите правильный номер диска.",
     "Disk with the drive letter identifier\non your computer is missing.\n\nEnter the correct disk number."}};

// The counterpart of kPhysicalDiskHoldsFolderMessage for a disk entered by letter. The two bodies
// are separate strings, so a change to the advice has to be made in both, in each language.
inline constexpr MessagePair kLogicalDriveHoldsFolderMessage{
    {"КОНФЛИКТ ПАРАМЕТРОВ", "CONFLICT PARAMETERS"},
    {"Нельзя  указывать  логический  диск,  на  который  будет  записан \n"
     "файл анализа.\n\n"
     "УКАЖИТЕ ДРУГОЙ ДИСК ДЛЯ ЗАПИСИ ЭТОГО ФАЙЛА. \n\n"
     "        Например, флэш или внешний USB диск.  \n\n"
     "Если Вы не уверены в правильности своих действий, Вы \n"
     "можете обратиться за бесплатной консультацией по E-mail в \n"
     "лабораторию восстановления данных Vartena или воспользоваться \n"
     "платной услугой удаленного восстановления данных через Интернет. ",
     "Cannot  specify  a  logical  drive,  which  will  be  enroll \n"
     "analytical file.\n\n"
     "SPECIFY DIFFERENT DISK FOR RECORDING THIS FILE. \n\n"
     "        For example, a flush or a USB external drive.  \n\n"
     "If You get stuck in the correctness of  Your  actions, of \n"
     "the can apply for a free consultation  on  E-mail  in the \n"
     "laboratory data recovery Vartena, or use paid service \n"
     "remote East of the formation of data on the Internet. "}};

// The text speaks of the correction as already made. The parameters must therefore be replaced,
// and the new values be visible in the dialog, before this box appears; otherwise the user is
// asked to check the old ones.
inline constexpr MessagePair kSearchCorrectedMessage{
    {"ИСПРАВЛЕНА ОШИБКА В НАСТРОЙКАХ ПОИСКА ", "CORRECTED ERROR IN SEARCH SETTINGS "},
    {"В заданных параметрах поиска обнаружена логическая \n"
     "ошибка. Значения некоторых параметров недопустимы. \n\n"
     "Эти параметры заменены логически допустимыми. \n\n"
     "Проверьте новые значения всех параметров и, если они \n"
     "Вас не устраивают, исправьте их. ",
     "A  logic  error  is  detected  within   the   preset search \n"
     "parameters. The values of some parameters is invalid. \n\n"
     "These parameters are replaced by a logically valid. \n\n"
     "Check the new values of all parameters,  and,  if they \n"
     "do not suit You, then adjust them. "}};

// Promises a fallback to the directory the program was started from. That directory may itself lie
// on the disk to be searched, so the rule in kFolderOnSourceMessage matters for it just as for a
// folder the user picked.
inline constexpr MessagePair kBadAnalysisFolderMessage{
    {"Неверно задана папка для записи файла анализа.", "Recording folder analytical file is incorrectly specified."},
    {"Вы неверно указали папку для записи файлов анализа. \n"
     "Поэтому в качестве этой папки будет задан каталог, из \n"
     "которого запущена программа. ",
     "You have incorrectly entered the folder to write files analysis. \n"
     "Therefore, as of this folder will be set to  the  directory  from \n"
     "which the program is running. "}};

// Concerns a template file that could not be found; one that opens but lacks a camera name is the
// case of kTemplateWithoutModelMessage.
inline constexpr MessagePair kSampleNotFoundMessage{
    {"ФАЙЛ ОБРАЗЦА НЕ НАЙДЕН", "SAMPLE FILE NOT FOUND"},
    {"Ошибка указания файла образца для извлечения \nнаименования камеры (устройства) искомых снимков. ",
     "Error indications of the sample file to extract the \nnames of Luggage (devices) the desired images. "}};

// Although it is named a message, the text ends by asking for confirmation, so the box must offer
// a way to decline. Without a model name there is nothing to narrow the search by, hence the
// warning about many unwanted images.
inline constexpr MessagePair kTemplateWithoutModelMessage{
    {"В ШАБЛОНЕ НЕТ НАИМЕНОВАНИЯ МОДЕЛИ КАМЕРЫ", "IN THE TEMPLATE NO NAIMENOVANIYA CAMERA MODEL"},
    {"Указанный шаблон не содержит наименования камеры (устройства),  \n"
     "которой сделаны эти снимки. \n\n"
     "Если Вы действительно хотите найти похожие снимки, Вы можете выбрать: \n\n"
     "                      \"Поиск файлов других графических форматов\". \n\n"
     "Однако в извлеченные изображения может попасть большое количество ненужных \n"
     "изображений, содержащих цифровой мусор. \n\n"
     "            Если Вы уверены в правильности своего выбора, подтвердите его! ",
     "The specified template does not contain the name of the camera (devices)  \n"
     "which made these pictures. \n\n"
     "If You really want to find a similar picture, you can select: \n\n"
     "                      \"Search for files of other image formats\". \n\n"
     "However, in the extracted images can get a large number of unnecessary \n"
     "images containing digital garbage. \n\n"
     "            If You are sure in correctness of Your choice confirm it! "}};

// An affirmative answer is described as setting the widest range of dates, which the user can then
// narrow; any other answer leaves the filter off. The warning matters because the date comes from
// the camera's clock: if that was reset to 2000, a picture taken in 2015 falls outside a range of
// 2014 to 2016 and is missed without notice.
inline constexpr MessagePair kDateFilterQuestion{
    {"Будьте внимательны, возможна ошибка!", "Be careful, possible error!"},
    {"Вы выбрали режим отбора фотографий по дате \n"
     "их съемки. \n\n"
     "Учтите, что в камере (устройстве) дата может  быть  установлена  неверно. \n"
     "В этом случае поиск нужных снимков не даст \n"
     "желаемого результата. \n\n"
     "Если Вы уверены, что дата снимков установлена правильно, \n"
     "дайте  утвердительный  ответ.  Будет  установлен  максимальный \n"
     "диапазон дат, который Вы можете изменить, выбрав \n"
     "нужный диапазон. Иначе поиск по дате будет отключен.",
     "You have chosen mode of selection of photos by the date \n"
     "they were taken. \n\n"
     "Note that in camera (device) date  may  be  set incorrectly. \n"
     "In this case,  to  find  the  right  pictures  will  not  give the \n"
     "desired results. \n\n"
     "If You are sure  that  the  date  photos  installed correctly, \n"
     "give  the  affirmative  answer.  This  will  set  the maximum \n"
     "range of dates, which  You  can  change  by  selecting the \n"
     "desired range. Otherwise search by date will be disabled."}};

// This mode accepts pictures without the shooting time that digital cameras record. It finds more
// photos from phones and tablets, at the price of other image files in the result, so the user is
// asked to confirm it.
inline constexpr MessagePair kAllJpegQuestion{
    {"Будьте внимательны,  возможна ошибка!", "Be carefu,  possible error!"},
    {"  Вы выбрали режим поиска файлов других графических форматов. \n\n"
     "Этот режим позволяет извлечь фотографии, сделанные камерами, планшетными \n"
     "компьютерами и мобильными телефонами, которые не записывают метки времени \n"
     "съемки так, как это делают цифровые фотокамеры. \n\n"
     "Однако в извлеченные изображения может попасть большое количество \n"
     "других графических файлов, не являющихся фотографиями. \n\n"
     "      Если Вы уверены в правильности своего выбора, подтвердите его! ",
     "  You have selected the file search mode other image formats. \n\n"
     "This mode allows you to extract photos taken  by cameras,  tablet \n"
     "computers and mobile phones that do not produce timestamps for \n"
     "shooting images, as digital cameras do. \n\n"
     "However, a large number of other image files that are not photos \n"
     "can get into the extracted images. \n\n"
     "      If You are sure in correctness of Your choice confirm it! "}};

// ---- WAIT_Foto ----

inline constexpr TextPair kWaitFotoTitle{"ПОИСК ФОТОГРАФИЙ НА ДИСКЕ       ", "SEARCH PHOTOS ON YOUR DISK       "};
// Cylinder, head and sector name the same place as the LBA shown beside them. With the customary
// 255 heads and 63 sectors per track, cylinder 1, head 0, sector 1 is LBA 16065, since sectors
// count from 1 and the other two from 0.
inline constexpr TextPair kCurrentAddress{"Текущий физический адрес", "the Current physical address"};
inline constexpr TextPair kCylinderLabel{"Цилиндр:", "Cylinder:"};
inline constexpr TextPair kHeadLabel{"Головка:", "Head:"};
inline constexpr TextPair kSectorLabel{"Сектор:", "Sector:"};
inline constexpr TextPair kCurrentLbaLabel{"Текущий LBA", "Current LBA"};
// Neither this label nor "Left" names a unit, so the unit has to come with the value.
inline constexpr TextPair kReadLabel{"Прочитано", "Read"};
inline constexpr TextPair kLeftLabel{"Осталось", "Left"};
// The figure must be in bytes per millisecond: 100,000 here means 100,000,000 bytes per second, or
// 100 MB/s.
inline constexpr TextPair kSpeedLabel{"Скорость (байт/мс)", "Speed (bytes/ms)"};
// The text starts with a space but does not end with one, so a value joined to it needs its own
// separator.
inline constexpr TextPair kWaitFotoRemaining{" ЖДИТЕ,  до конца осталось", " Until the end of the left"};
inline constexpr TextPair kLatestPhotoGroup{"ПАРАМЕТРЫ ПОСЛЕДНЕЙ НАЙДЕННОЙ ФОТОГРАФИИ", "SETTINGS LATEST NAIDENNOI, FOTOGRAFI"};
inline constexpr TextPair kCameraModelLabel{"Модель камеры", "Camera model"};
inline constexpr TextPair kCreationDateLabel{"дата создания", "creation date"};
inline constexpr TextPair kFoundPhotosLabel{"НАЙДЕНО ФОТОГРАФИЙ", "FOUND PHOTOGRAPHS"};
// Unreadable sectors are counted while the scan goes on; a disk that stops answering altogether is
// a different case and ends the scan with kPhotoDiskLostMessage.
inline constexpr TextPair kUnreadableLabel{"Нечитаемых секторов", "Unreadable sectors"};
inline constexpr TextPair kWaitFotoStop{"ОСТАНОВИТЬ", "SOTOP"};

// The scan is described as already stopped, and the question is about going on with the program,
// not about resuming the scan. The text names two reasons for stopping, using what was found or
// leaving without it, and the answer chooses between them.
inline constexpr MessagePair kStopScanQuestion{
    {"Сканирование диска остановлено.", "Disk scanning is stopped."},
    {"Вы остановили процесс сканирования диска.\n\n"
     "Это может быть связано с Вашим желанием  воспользоваться \n"
     "найденным, или Вы хотите завершить работу \n"
     "без использования результатов сканирования.\n\n"
     "Продолжить работу программы?",
     "You stopped the process of scanning the disk.\n\n"
     "This may be due to Your desire  to  make  use  of \n"
     "what is found, or you want to complete the work \n"
     "without the use of the results of the scan.\n\n"
     "To continue the work of the program?"}};

// ---- outcomes of the scan ----

inline constexpr MessagePair kNoPhotosMessage{
    {"Фатальная ситуация", "Fatal situation"},
    {"К сожалению, на этом диске фотографии \n\n      НЕ НАЙДЕНЫ !!!     ",
     "Unfortunately on this disc photos \n\n      NOT FOUND !!!     "}};
// A failure to create the file and a failure to write to it share this text, and both end the
// search, since photos found after that could not be recorded. The file name is spelled out here
// and in kResultUnreadableMessage, in both languages, so a new name means four edits.
inline constexpr MessagePair kResultFileErrorMessage{
    {"ОШИБКА ЗАПИСИ ФАЙЛА РЕЗУЛЬТАТА", "ERROR WRITING THE RESULT FILE"},
    {"Файл VartenaPhotoRecovery.bin не удалось создать или записать.\n"
     "Поиск фотографий прекращен.",
     "The file VartenaPhotoRecovery.bin could not be created or written.\n"
     "The search for photos has stopped."}};
// Concerns a disk that could not be opened at all, so unlike kPhotoDiskLostMessage it makes no
// mention of photos already found.
inline constexpr MessagePair kPhotoDiskUnavailableMessage{
    {"Диск недоступен", "The disk is not available"},
    {"Диск, на котором ищутся фотографии, не удалось открыть для чтения.",
     "The disk to be searched for photos could not be opened for reading."}};
// Tells the user that the earlier finds are in the result file. They must have been written by the
// time this box appears, or the statement is untrue.
inline constexpr MessagePair kPhotoDiskLostMessage{
    {"Диск потерял готовность", "The disk lost readiness"},
    {"Диск перестал отвечать, и чтение прекращено.\n"
     "Найденные до этого фотографии записаны в файл результата.",
     "The disk stopped answering and reading has stopped.\n"
     "The photos found up to then are in the result file."}};
// A disk of 1000 sectors has LBAs 0 to 999, so an area reaching LBA 1000 is already beyond its
// end. The wording only refuses the area; it does not claim that the values were corrected, as
// kSearchCorrectedMessage does.
inline constexpr MessagePair kRegionRefusedMessage{
    {"НЕВЕРНАЯ ОБЛАСТЬ ПОИСКА", "WRONG SEARCH AREA"},
    {"Область поиска выходит за пределы диска.", "The search area reaches beyond the end of the disk."}};
// Deleted pictures survive only until their sectors are written again, and both the analysis file
// and the extracted photos would be new data on that disk. The user is therefore sent to another
// disk and not offered a way to go on.
inline constexpr MessagePair kFolderOnSourceMessage{
    {"НЕВЕРНО ЗАДАНА ПАПКА", "THE FOLDER IS WRONG"},
    {"Папка для файла анализа и фотографий находится на диске, \n"
     "на котором ищутся фотографии. Запись на этот диск может \n"
     "уничтожить еще не извлеченные снимки.\n\n"
     "Выберите папку на другом диске.",
     "The folder for the analysis file and the photos lies on the disk \n"
     "that is searched for photos. Writing to that disk could destroy \n"
     "pictures not yet extracted.\n\n"
     "Choose a folder on another disk."}};

// ---- VIEW ----

inline constexpr TextPair kViewerTitle{"ПРОСМОТР НАЙДЕННЫХ ФОТОГРАФИЙ", "VIEW THE FOUND PHOTOS"};
// "Down" moves forward through the found photos and "Up" moves back, as the Russian texts say
// outright.
inline constexpr TextPair kDownButton{"Вперед", "Down"};
inline constexpr TextPair kUpButton{"Назад", "Up"};
inline constexpr TextPair kHomeButton{"В начало", "Home"};
inline constexpr TextPair kEndButton{"В конец", "End"};
// The sign is the same in both languages and is not ASCII: it takes three bytes in UTF-8, so the
// English label needs the same conversion for display as the Russian ones.
inline constexpr TextPair kGoToButton{"№", "№"};
inline constexpr TextPair kNavigationGroup{"НАВИГАЦИЯ", "NAVIGATION"};
inline constexpr TextPair kViewerModelLabel{"Модель камеры", "Camera model"};
inline constexpr TextPair kViewerTimeLabel{"Дата и время создания", "Date and time of"};
inline constexpr TextPair kRestoreButton{"ВОССТАНОВИТЬ", "RESTORE"};
// Both languages hold the same text, so a language switch leaves it unchanged.
inline constexpr TextPair kBadPicture{"BAD picture", "BAD picture"};
// The spaces on both sides are part of the text, so the two numbers are joined to it directly: "3"
// and "120" give "3 of 120".
inline constexpr TextPair kRecordOfCount{" из ", " of "};

// The disk is recognised by its properties because the number Windows gives it can change between
// runs. Since sector 0 is part of the comparison, rewriting the partition table after the search
// is enough for the same disk to be rejected.
inline constexpr MessagePair kViewerSourceMissingMessage{
    {"Исходный диск не найден", "The source disk is not found"},
    {"Ни один из дисков не совпадает с диском, на котором выполнялся поиск \n"
     "(серийный номер, размер и нулевой сектор). Просмотр невозможен.",
     "No disk matches the disk that was searched (serial number, size \n"
     "and sector 0). The photos cannot be viewed."}};

// ---- SN ----

inline constexpr TextPair kRangeTitle{"ДИАПАЗОН ИЗВЛЕКАЕМЫХ ИЗИОБРАЖЕНИЙ", "RANGE of RECOVERABLE IMAGES"};
inline constexpr TextPair kRangeStartLabel{"Начальный номер извлекаемого изобрвжения", "Starting number of the recoverable pictures"};
// This is a count and not the last number: starting at 11 with an amount of 5 means photos 11 to
// 15.
inline constexpr TextPair kRangeAmountLabel{"Число извлекаемых изображений", "Amount of recoverable photos"};
// The folder name comes from the camera name stored in the picture, and Windows does not allow
// characters such as "/" or ":" in a folder name, so it may need changing before use.
inline constexpr TextPair kSubfoldersSwitch{"Создавать субкаталоги с наименованием фотокамеры", "Create folders from camera name"};
inline constexpr TextPair kExtractRangeButton{"Извлечь диапазон", "Extract the range"};
inline constexpr TextPair kExtractAllButton{"Извлечь все", "Extract all"};
// The consultation form has its own cancel text, kConsultCancel. Both headers use the namespace
// vartena::texts, so the same name in both would be a redefinition in a file that includes them
// together.
inline constexpr TextPair kCancelButton{"Отменить ", "Cancel"};

// ---- EXTRACT ----

inline constexpr TextPair kExtractTitle{"ИЗВЛЕЧЕНИЕ НАЙДЕННЫХ ФОТОГРАФИЙ", "EXTRACT FOUND PHOTOGRAPHS"};
inline constexpr TextPair kToExtractLabel{"Надо извлечь", "We must learn"};
inline constexpr TextPair kExtractedLabel{"Извлечено", "Removed"};
// The Russian text equals that of kWaitFotoRemaining but is a separate constant, and the English
// differs, so editing one window's line leaves the other as it was.
inline constexpr TextPair kExtractRemaining{" ЖДИТЕ,  до конца осталось", "WAIT until end of the left"};
// There is no question text for stopping the extraction, in contrast to kStopScanQuestion for the
// scan.
inline constexpr TextPair kExtractStop{"Остановить немедленно", "Stop immediately"};

// ---- outcomes of the extraction ----

inline constexpr MessagePair kExtractionDoneMessage{
    {"ПРОГРАММА ЗАВЕРШИЛА РАБОТУ", "THE PROGRAM HAS FINISHED THE WORK"},
    {"Фотографии успешно извлечены в указанную папку:\n\n", "Photos were successfully extracted to the specified folder:\n\n"}};
// The text ends with a colon and an empty line so that the folder's path can follow directly; the
// disk-lost and folder messages below are built the same way. Shown without a path, the sentence
// would break off.
inline constexpr MessagePair kExtractionIncompleteMessage{
    {"ИЗВЛЕЧЕНИЕ ЗАВЕРШЕНО С ОШИБКАМИ", "EXTRACTION FINISHED WITH ERRORS"},
    {"Не все фотографии записаны полностью. Записанные \nфотографии находятся в папке:\n\n",
     "Not every photo was written whole. The photos \nwritten are in the folder:\n\n"}};
// Here the extraction was cut short by the disk, whereas kExtractionIncompleteMessage describes
// one that reached its end with some photos damaged or not written.
inline constexpr MessagePair kExtractionDiskLostMessage{
    {"Диск потерял готовность", "The disk lost readiness"},
    {"Диск перестал отвечать, извлечение прекращено. Фотографии, \nзаписанные до этого, находятся в папке:\n\n",
     "The disk stopped answering and the extraction has stopped. \nThe photos written up to then are in the folder:\n\n"}};
// The path that follows is the folder that was refused, not a place where photos can be found, so
// this text makes no claim that something was written.
inline constexpr MessagePair kExtractionFolderMessage{
    {"ПАПКА НЕДОСТУПНА", "THE FOLDER CANNOT BE USED"},
    {"В папку нельзя записывать фотографии:\n\n", "Photos cannot be written into the folder:\n\n"}};
// One text covers both a missing and a damaged file, so the user cannot tell from it which of the
// two happened.
inline constexpr MessagePair kResultUnreadableMessage{
    {"Файл VartenaPhotoRecovery.bin не прочитан", "File VartenaPhotoRecovery.bin cannot be read"},
    {"Файл результата поиска фотографий отсутствует или поврежден.",
     "The result file of the photo search is missing or damaged."}};
// Each of the three summary texts ends with a space for its number, as in "Photos written: 118".
// None of them contains a line break, so the caller has to put each on its own line.
inline constexpr TextPair kWrittenSummary{"Записано фотографий: ", "Photos written: "};
inline constexpr TextPair kFailedSummary{"Не записано: ", "Not written: "};
// Writing zeros for an unreadable sector keeps the rest of the photo at its proper offset; leaving
// the sector out would shift all the data after it. With sectors of 512 bytes, a count of 3 means
// 1536 bytes of zeros.
inline constexpr TextPair kUnreadableSummary{"Нечитаемых секторов (записаны нулями): ", "Unreadable sectors (written as zeros): "};

}  // namespace vartena::texts
