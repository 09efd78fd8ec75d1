// The three fields of a consultation request and their checks: what is taken of each (at most 39,
// 58 and 499 characters) and what each must hold. Values are cp1251, sent as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "texts/language.h"

namespace vartena::online {

constexpr std::size_t kNameTaken = 39;
constexpr std::size_t kEmailTaken = 58;
constexpr std::size_t kHelpTaken = 499;
constexpr std::size_t kNameMinimum = 3;
constexpr std::size_t kEmailMinimum = 7;
constexpr std::size_t kHelpMinimum = 20;

struct ConsultationFields {
  std::string name;   // cp1251
  std::string email;
  std::string help;
  texts::UiLanguage language = texts::UiLanguage::English;  // sent as "R" or "E"
};

// The first field that fails its check, in the order name, e-mail, description.
enum class FieldProblem { None, Name, Email, Help };

// The typed texts (UTF-8) as they are sent: each cut to its length. A character that code page
// 1251 cannot hold makes its field fail (nullopt in that member's place is reported by check).
struct TypedFields {
  std::string name;
  std::string email;
  std::string help;
};
struct TakenFields {
  ConsultationFields fields;
  FieldProblem unconvertible = FieldProblem::None;  // the first field with such a character
};
TakenFields takeFields(const TypedFields& typed, texts::UiLanguage lang);

// Name: 3 characters or more, only digits, Latin and Russian letters, ".", "-", "_" and "@".
// E-mail: 7 or more, an "@" and a "." anywhere, no control character. Description: 20 or more,
// no control character but line breaks and tabs.
FieldProblem checkFields(const ConsultationFields& fields);

// The message title and text of a failed field (UTF-8).
std::string fieldProblemTitle(texts::UiLanguage lang);
std::string fieldProblemText(FieldProblem problem, texts::UiLanguage lang);

}  // namespace vartena::online
