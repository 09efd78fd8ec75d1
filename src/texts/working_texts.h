// The texts a language load replaces: fixed-width working buffers that the screens draw
// (each with a Russian and an English source and a width), and free-length text pointers
// (window title, slogan, start-screen paragraphs).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "texts/language.h"

namespace vartena::texts {

// The working buffers, in the order a language load copies them. Later screens add theirs here
// and a row to the source table.
enum class WorkingText : std::size_t {
  StatusFolderLabel,   // "  Program  folder - "
  DiskTableHeading1,   // the three lines of the disk-table heading, 124 columns each
  DiskTableHeading2,
  DiskTableHeading3,
  IoErrorTitle,        // title of the input/output error box
  ReadErrorWord,       // "Error reading"
  NavigationHeading,   // " NAVIGATION:"
  Count
};
constexpr std::size_t kWorkingTextCount = static_cast<std::size_t>(WorkingText::Count);

// One buffer's sources. width is the buffer's length in characters; a source shorter than it
// is padded with spaces. Both sources are at most width characters long.
struct WorkingSource {
  WorkingText id;
  std::size_t width;
  TextPair source;
};
std::span<const WorkingSource> workingSources();

struct LanguageTexts {
  UiLanguage language = UiLanguage::English;
  std::array<std::string, kWorkingTextCount> buffers;  // UTF-8
  const char* windowTitle = "";
  const char* slogan = "";
  const char* startParagraph1 = "";  // product description, drawn at (230, 52)
  const char* startParagraph2 = "";  // advice to the user, drawn at (12, 340)
  const char* aboutBlock = "";       // product name, version, contact lines, drawn at (26, 205)

  const std::string& buffer(WorkingText id) const { return buffers[static_cast<std::size_t>(id)]; }
  std::string& buffer(WorkingText id) { return buffers[static_cast<std::size_t>(id)]; }
};

// Sets the language, points the text pointers at its texts and copies every working buffer
// from the language's source (values written into the buffers are overwritten).
void loadLanguageTexts(LanguageTexts& texts, UiLanguage lang);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(const char* text);

}  // namespace vartena::texts
