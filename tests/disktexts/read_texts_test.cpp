/*
 * Pins the read-error texts and the names of GPT partition types in both languages. The tests call
 * the text functions directly and compare whole strings, padding and line ends included.
 */
#include <gtest/gtest.h>

#include <string>

#include "disktexts/gpt_type_names.h"
#include "disktexts/read_texts.h"
#include "texts/cp1251.h"

namespace vartena::disktexts {
namespace {

using texts::UiLanguage;

TEST(ReadTexts, ErrorLogHeaderInBothLanguages) {
  EXPECT_EQ(errorLogHeader(UiLanguage::English), "    LBA    |Physical address|   Command   |Error code\r\n");
  EXPECT_EQ(errorLogHeader(UiLanguage::Russian),
            texts::utf8ToCp1251("    LBA    |Физический адрес|   Команда   |Код ошибки\r\n"));
  // Counts cp1251 bytes: cells of 11, 16, 13 and 10, three bars and the CR LF.
  EXPECT_EQ(errorLogHeader(UiLanguage::Russian).size(), 55u);
}

TEST(ReadTexts, ReadRunMessageInBothLanguages) {
  const MessageText en = readRunErrorMessage(UiLanguage::English, 5);
  EXPECT_EQ(en.title, "I/O  error.");
  EXPECT_EQ(en.text, "Error reading     5 ");
  // The number is right-aligned in five places, which 12345 fills. This message is compared as
  // UTF-8, unlike the log header.
  const MessageText ru = readRunErrorMessage(UiLanguage::Russian, 12345);
  EXPECT_EQ(ru.title, "Ошибка ввода-вывода.");
  EXPECT_EQ(ru.text, "Ошибка чтения 12345 ");
}

// The key is the first 32-bit field of the type GUID. Known names are padded to 30 bytes; an
// unknown type gives an empty string, not blanks.
TEST(GptTypeNames, KnownTypesInBothLanguagesAndNothingElse) {
  EXPECT_EQ(gptTypeName(0xEBD0A0A2, UiLanguage::English), "Basic data partition          ");
  EXPECT_EQ(gptTypeName(0xC12A7328, UiLanguage::English), "Extensible Firmware Interface ");
  EXPECT_EQ(gptTypeName(0xE3C9E316, UiLanguage::English), "Microsoft reserved partition  ");
  EXPECT_EQ(gptTypeName(0xDE94BBA4, UiLanguage::Russian),
            texts::utf8ToCp1251("Раздел восстановления") + std::string(9, ' '));
  EXPECT_EQ(gptTypeName(0xEBD0A0A2, UiLanguage::Russian).size(), 30u);
  EXPECT_EQ(gptTypeName(0x0FC63DAF, UiLanguage::English), "");  // Linux file system: not named
  EXPECT_EQ(gptTypeName(0, UiLanguage::English), "");
}

}  // namespace
}  // namespace vartena::disktexts
