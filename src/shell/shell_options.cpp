/*
 * Sorts the command line into ShellOptions and settles the start language. Parsing goes on after a
 * usage error and keeps the first message, so the caller has to look at the error field.
 */
#include "shell/shell_options.h"

namespace vartena::shell {

texts::UiLanguage languageFromEnvironment(const EnvLookup& env) {
  // The first variable that is set and not empty decides, as the C library's locale lookup does.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A set variable ends the search even when it is not Russian: LC_ALL "C" with LANG
    // "ru_RU.UTF-8" gives English.
    const char* value = env(name);
    if (value && *value)
      return std::string(value).rfind("ru", 0) == 0 ? texts::UiLanguage::Russian : texts::UiLanguage::English;
  }
  return texts::UiLanguage::English;
}

ShellOptions parseShellOptions(const std::vector<std::string>& argv, const EnvLookup& env) {
  ShellOptions options;
  std::optional<texts::UiLanguage> chosen;
  bool slash = false;
  if (!argv.empty()) options.qtArguments.push_back(argv[0]);
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Takes the next argument and moves i past it, so it is not read again as an option. The value
    // is not examined here: in "--site --lang" the site becomes "--lang".
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argv.size()) {
        if (options.error.empty()) options.error = std::string(a) + " needs " + what;
        return std::nullopt;
      }
      return argv[++i];
    };
    if (a == "/") {
      slash = true;
    } else if (a == "--lang") {
      auto v = value("en or ru");
      if (!v) continue;
      if (*v == "en") chosen = texts::UiLanguage::English;
      else if (*v == "ru") chosen = texts::UiLanguage::Russian;
      else if (options.error.empty()) options.error = "--lang takes en or ru";
    } else if (a == "--disk") {
      if (auto v = value("a path")) options.diskArguments.push_back(*v);
    } else if (a == "--site") {
      if (auto v = value("a URL")) options.site = *v;
    } else if (a == "--folder") {
      if (auto v = value("a directory")) options.folder = *v;
    } else if (a == "--server") {
      if (auto v = value("a URL")) options.server = *v;
    } else if (a == "--lab-email") {
      if (auto v = value("an address")) options.labEmail = *v;
    } else {
      // Unknown arguments are no error here; they stay in order for Qt.
      options.qtArguments.push_back(a);
    }
  }
  // "/" wins over --lang wherever the two stand, and the environment counts only when neither
  // chose a language.
  if (slash) options.language = texts::UiLanguage::English;
  else if (chosen) options.language = *chosen;
  else options.language = languageFromEnvironment(env);
  return options;
}

}  // namespace vartena::shell
