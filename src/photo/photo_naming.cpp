/*
 * Turns a photograph's model, time and start sector into folder and file names. firstName chooses
 * the kind of name, nextName advances that kind's counter, and both build the text through
 * currentName. The smartphone and suffix counters run on from one photograph to the next, while
 * the LBA counter starts anew with each.
 */
#include "photo/photo_naming.h"

#include <cstdio>

#include "recovery/safe_path.h"
#include "disk/number_text.h"
#include "texts/cp1251.h"

namespace vartena::photo {

std::string modelFolderName(std::string_view model) {
  std::string cut(model.substr(0, std::min(model.size(), kFolderModelChars)));
  for (char& c : cut) {
    if (c == '/' || c == '\\') c = '-';
    if (c == '<' || c == '>') c = ' ';
  }
  if (cut.empty()) return {};
  return recovery::safeName(texts::cp1251ToUtf8(cut));
}

std::string PhotoNamer::firstName(const PhotoInfo& info, disk::Lba lba) {
  m_lba = lba;
  m_lbaCounter = 0;
  // Tested before the time, so a smartphone picture is numbered even when it has a date.
  if (info.modelText().starts_with("Smar")) {
    m_kind = Kind::Smartphone;
  } else if (info.hasTime()) {
    m_kind = Kind::Timed;
    m_time = info.timeText();
  } else {
    m_kind = Kind::ByLba;
  }
  return currentName();
}

std::string PhotoNamer::nextName() {
  switch (m_kind) {
    case Kind::Smartphone: ++m_smartphone; break;
    case Kind::Timed: ++m_suffix; break;
    case Kind::ByLba: ++m_lbaCounter; break;
  }
  return currentName();
}

std::string PhotoNamer::currentName() const {
  char number[32];
  switch (m_kind) {
    case Kind::Smartphone:
      std::snprintf(number, sizeof number, "%5llu", static_cast<unsigned long long>(m_smartphone + 1));
      return "Smartphone" + std::string(number) + ".jpg";
    case Kind::Timed:
      std::snprintf(number, sizeof number, "%03llu", static_cast<unsigned long long>(m_suffix));
      return m_time + "_" + number + ".jpg";
    case Kind::ByLba:
      // The plain name is tried first; if File123456.jpg is taken, the next is File123456_001.jpg.
      if (m_lbaCounter == 0) return "File" + disk::formatDecimal64(m_lba) + ".jpg";
      std::snprintf(number, sizeof number, "%03llu", static_cast<unsigned long long>(m_lbaCounter));
      return "File" + disk::formatDecimal64(m_lba) + "_" + number + ".jpg";
  }
  return {};
}

}  // namespace vartena::photo
