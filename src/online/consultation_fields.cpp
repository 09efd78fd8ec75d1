/*
 * Turns the texts typed into the request into the cp1251 values that are sent, and judges them.
 * takeFields comes first: it cuts each UTF-8 text by characters, converts it and records the first
 * field that does not convert. checkFields then works on the converted values, where one byte is
 * one character, so its size tests count characters. The last two functions give the message for
 * the problem found.
 */
#include "online/consultation_fields.h"

#include "texts/cp1251.h"
#include "texts/online_texts.h"

namespace vartena::online {
namespace {

// The first `count` characters of a UTF-8 text (whole characters).
std::string firstCharacters(const std::string& utf8, std::size_t count) {
  std::size_t i = 0;
  std::size_t taken = 0;
  // Steps by the length each lead byte announces, so the cut falls between characters: with count
  // 1, "Ёж" gives its first two bytes.
  while (i < utf8.size() && taken < count) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    i += length;
    ++taken;
  }
  return utf8.substr(0, std::min(i, utf8.size()));
}

// cp1251 of a UTF-8 text, or nullopt when a character has no cp1251 byte.
std::optional<std::string> exactCp1251(const std::string& utf8) {
  std::string bytes = texts::utf8ToCp1251(utf8);
  // Converting back and comparing exposes a character that the conversion dropped or replaced.
  if (texts::cp1251ToUtf8(bytes) != utf8) return std::nullopt;
  return bytes;
}

// The unsigned parameter matters: as a signed char, a Cyrillic byte would be negative and count as
// below 0x20.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Takes a cp1251 byte. A space is not in the set, so a name of two words is refused.
bool nameCharacter(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == '.' || c == '-' || c == '_' || c == '@') return true;
  return c >= 0xC0 || c == 0xA8 || c == 0xB8;  // А-я, Ё, ё
}

}  // namespace

TakenFields takeFields(const TypedFields& typed, texts::UiLanguage lang) {
  TakenFields taken;
  taken.fields.language = lang;
  struct Field {
    const std::string& text;
    std::size_t count;
    std::string& into;
    FieldProblem problem;
  };
  const Field fields[] = {{typed.name, kNameTaken, taken.fields.name, FieldProblem::Name},
                          {typed.email, kEmailTaken, taken.fields.email, FieldProblem::Email},
                          {typed.help, kHelpTaken, taken.fields.help, FieldProblem::Help}};
  for (const Field& f : fields) {
    const std::optional<std::string> bytes = exactCp1251(firstCharacters(f.text, f.count));
    if (bytes) {
      f.into = *bytes;
    } else if (taken.unconvertible == FieldProblem::None) {
      // Only the first failure is recorded, but the later fields are still converted; a field that
      // fails stays empty.
      taken.unconvertible = f.problem;
    }
  }
  return taken;
}

FieldProblem checkFields(const ConsultationFields& f) {
  if (f.name.size() < kNameMinimum) return FieldProblem::Name;
  for (char c : f.name)
    if (!nameCharacter(static_cast<unsigned char>(c))) return FieldProblem::Name;
  if (f.email.size() < kEmailMinimum || f.email.find('@') == std::string::npos ||
      f.email.find('.') == std::string::npos)
    return FieldProblem::Email;
  for (char c : f.email)
    if (isControl(static_cast<unsigned char>(c))) return FieldProblem::Email;
  if (f.help.size() < kHelpMinimum) return FieldProblem::Help;
  for (char c : f.help)
    if (isControl(static_cast<unsigned char>(c)) && c != '\r' && c != '\n' && c != '\t') return FieldProblem::Help;
  return FieldProblem::None;
}

std::string fieldProblemTitle(texts::UiLanguage lang) { return texts::kFieldErrorTitle.in(lang); }

std::string fieldProblemText(FieldProblem problem, texts::UiLanguage lang) {
  switch (problem) {
    case FieldProblem::Name: return texts::kNameFieldError.in(lang);
    case FieldProblem::Email: return texts::kEmailFieldError.in(lang);
    case FieldProblem::Help: return texts::kHelpFieldError.in(lang);
    case FieldProblem::None: break;
  }
  return {};
}

}  // namespace vartena::online
