// The texts of the consultation request: the form of the closing window of the diagnostics, the
// field checks, the archive and sending messages and the server's answer, in both languages. The
// laboratory's e-mail address follows the texts that end with "- " (a setting); the archive's name
// "VartenaDiskAnalyzer.rar" in them stands for the archive the scan made (".7z" with 7-Zip).
#pragma once

#include "texts/language.h"

namespace vartena::texts {

// Being inline constexpr, each text here is one object shared by all the source files that include
// the header. A Russian letter takes two bytes in UTF-8, so buffers must be sized by bytes: "Ваше
// имя" is 8 characters but 15 bytes.
inline constexpr TextPair kConsultGroup{"ОТПРАВИТЬ ЗАПРОС НА БЕСПЛАТНУЮ КОНСУЛЬТАЦИЮ В VARTENA ",
                                        "SEND A REQUEST FOR A FREE CONSULTATION TO VARTENA."};
inline constexpr TextPair kConsultName{"Ваше имя", "Your name"};
inline constexpr TextPair kConsultEmail{"E-mail", "E-mail"};
// The 500 here is plain text in both languages; a different limit on the field means editing both
// strings.
inline constexpr TextPair kConsultProblem{"Краткое описание проблемы (до 500 знаков):",
                                          "Brief description of the problem (up to 500 characters):"};
inline constexpr TextPair kConsultButton{"ЗАПРОСИТЬ БЕСПЛАТНУЮ КОНСУЛЬТАЦИЮ", "REQUEST FOR CONSULTING"};
// The server is a setting the user gives: nothing is sent before there is one.
inline constexpr TextPair kConsultServer{"Сервер лаборатории (https://...)", "Laboratory server (https://...)"};
inline constexpr TextPair kConsultSending{"Отправка запроса...", "Sending the request..."};
inline constexpr TextPair kConsultCancel{"Отменить", "Cancel"};

// The three field messages below are bare TextPairs without a title of their own, so this caption
// serves them.
inline constexpr TextPair kFieldErrorTitle{"Ошибка ввода данных.", "Data entry error."};
// Neighbouring literals join into one string, and the single comma between the Russian and the
// English part is what separates the languages. Without it, ru would hold both texts and en would
// be null. The lines are broken and hyphenated by hand, so rewording means placing the \r\n again.
inline constexpr TextPair kNameFieldError{
    "Поле \"Ваше имя\" не заполнено или содержит недопустимые \r\nданные.\r\n\r\nДопускаются только цифры, латинские или "
    "русские бук- \r\nвы, символы точка, минус, подчеркивание или \"@\". ",
    "Field \"Your name is blank or  contains invalid \r\ndata.\r\n\r\nis Allowed only digits, Latin or  Russian let- \r\nters, "
    "symbols point, minus, underline, or \"@\". "};
inline constexpr TextPair kEmailFieldError{
    "Поле \"E-mail\" не заполнено, содержит ошибочные \r\nданные или имеет неверный формат. ",
    "The field \"E-mail\" is blank, contains erroneous \r\ndata or has the wrong format. "};
inline constexpr TextPair kHelpFieldError{
    "Поле описания проблемы не заполнено или содержит \r\nнедопустимые символы.",
    "The problem description field is blank, or contains \r\ninvalid characters."};

// The .rar name occurs once in each language and can be replaced as a whole. Matching just the
// part before the extension would also hit the USER.txt name further down, which is a different
// file.
inline constexpr MessagePair kArchiveMissingMessage{
    {"ФАТАЛЬНАЯ ОШИБКА", "FATAL ERROR"},
    {"          В текущей папке не найден файл архива \r\n\r\n                    VartenaDiskAnalyzer.rar \r\n\r\n"
     "Это может быть следствием ошибок в работе внешней \r\nпрограммы-архиватора или нехватки свободного места на "
     "диске \r\nдля этого файла. \r\nУстраните причину и запустите программу снова.\r\n\r\n"
     "Если это невозможно, упакуйте файл \r\n\r\n                    VartenaDiskAnalyzerUSER.txt \r\n\r\n"
     "любым другим архиватором и отправьте архив на адрес \r\nэлектронной почты лаборатории - ",
     "          In the current directory not found the archive file \r\n\r\n                    VartenaDiskAnalyzer.rar \r\n\r\n"
     "This may be the result of errors functioning of the external \r\napplication archiver or a lack of free space on "
     "your disk to \r\nlocate this file. \r\nEliminate the cause and run the program again.\r\n\r\n"
     "If this is not possible, zip the file \r\n\r\n                    VartenaDiskAnalyzerUSER.txt \r\n\r\n"
     "any other archiver, and send the archive to the email \r\naddress of the laboratory - "}};
// The text stops after a line break and not after "- ": the laboratory's address goes on the new
// line, and kArchiveTooLargeEnd continues the sentence behind it. The 9 MB limit is written out in
// both languages and must agree with the limit that triggers the message.
inline constexpr MessagePair kArchiveTooLargeMessage{
    {"ПРЕВЫШЕНИЕ ДОПУСТИМОГО РАЗМЕРА ФАЙЛА", "EXCEEDING THE ALLOWABLE FILE SIZE"},
    {"Программа не может передать в лабораторию  Vartena \r\nфайл размером более 9 МБ. \r\n\r\n"
     "Поэтому архив VartenaDiskAnalyzer.rar нужно разделить \r\nна несколько частей и отправить их на почтовый  адрес \r\n",
     "The program cannot transfer to the  laboratory  Vartena \r\nfile is more than 9 MB. \r\n\r\n"
     "Therefore, the  VartenaDiskAnalyzer.rar must be divided \r\ninto several parts and send them to  the  postal  "
     "address \r\n"}};
// Follows the laboratory's address in the size message.
inline constexpr TextPair kArchiveTooLargeEnd{
    "   или   изменить   настройки   фильтра, \r\nвыбрав нужные файлы. \r\n\r\n            Согласуйте с лабораторией Vartena. ",
    "   or   change   the   filtering   settings \r\nselecting custom files. \r\n\r\n            Coordinate in the "
    "laboratory Vartena. "};
// The closing "- " leaves the sentence open for the laboratory's address, or for
// kNoLaboratoryAddress when there is none.
inline constexpr MessagePair kInternetProblemMessage{
    {"Проблема с интернет", "The problem with the Internet"},
    {"При попытке передачи данных возникла фатальная проблема!\r\n\r\n"
     "Передайте файл архива анализа в лабораторию Vartena другим способом. \n"
     "Например, по электронной почте - ",
     "When attempting to transfer data, there was a fatal problem!\r\n\r\n"
     "Transfer the analysis archive to Vartena lab in another way. \n"
     "For example, by e-mail - "}};
// This is a caption alone; the body of the box is the server's own answer, so it has no pair here.
inline constexpr TextPair kAnswerTitle{"Ответ сервера Лаборатории Vartena ", "Response server Laboratory Vartena"};
// In place of the laboratory's address when none is set.
inline constexpr TextPair kNoLaboratoryAddress{"(адрес указан на сайте лаборатории) ",
                                               "(the address is on the laboratory's site) "};

// Covers a server field left empty, whereas kBadServerMessage covers an address that was given in
// the wrong form.
inline constexpr MessagePair kNoServerMessage{
    {"НЕ УКАЗАН СЕРВЕР", "NO SERVER GIVEN"},
    {"Укажите адрес сервера лаборатории (https://...). Без него запрос не отправляется.",
     "Give the address of the laboratory's server (https://...). Nothing is sent without it."}};
// The form described is a scheme, a name and an optional port, with no path. If the address check
// accepts more or less than that, this wording has to change with it.
inline constexpr MessagePair kBadServerMessage{
    {"НЕВЕРНЫЙ АДРЕС СЕРВЕРА", "INVALID SERVER ADDRESS"},
    {"Адрес сервера должен иметь вид https://имя[:порт] (http:// только если это задано явно), \r\n"
     "без имени пользователя и пароля.",
     "The server's address must have the form https://name[:port] (http:// only when given so), \r\n"
     "with no user name or password."}};
// The text ends in a colon without a line break, so the list of what will be sent has to be added
// by the caller, starting with its own break.
inline constexpr MessagePair kSendQuestion{
    {"ОТПРАВИТЬ ЗАПРОС?", "SEND THE REQUEST?"},
    {"На сервер будут отправлены:", "These will be sent to the server:"}};
// The leading space belongs to the text, so a number is joined directly: "2048" gives "2048
// bytes".
inline constexpr TextPair kBytesWord{" байт", " bytes"};

}  // namespace vartena::texts
