// The command line and environment of the GUI: '/' or --lang for the language (otherwise the
// locale variables), --disk PATH / --disk N=PATH for the disks as in vartena-cli, --site URL for
// the help pages, --folder DIR for the program folder, --server URL and --lab-email ADDRESS for the
// consultation request.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "texts/language.h"

namespace vartena::shell {

inline constexpr const char* kDefaultSite = "https://vartena.example";

struct ShellOptions {
  texts::UiLanguage language = texts::UiLanguage::English;
  std::vector<std::string> diskArguments;  // empty: the machine's disks from /sys/block
  std::string site = kDefaultSite;
  std::optional<std::string> folder;
  std::string server;    // --server URL: the laboratory server of the consultation request
  std::string labEmail;  // --lab-email ADDRESS: named in the consultation's messages
  std::vector<std::string> qtArguments;    // what is left for QApplication (argv[0] first)
  std::string error;                       // a usage error; empty when the line was understood
};

using EnvLookup = std::function<const char*(const char* name)>;

// The language without '/' or --lang: Russian when the first set of LC_ALL, LC_MESSAGES, LANG
// begins with "ru", else English.
texts::UiLanguage languageFromEnvironment(const EnvLookup& env);

// argv[0] is the program name. An argument that is exactly "/" selects English.
ShellOptions parseShellOptions(const std::vector<std::string>& argv, const EnvLookup& env);

}  // namespace vartena::shell
