/*
 * Flattens a message into one line in a single pass over its text.
 */
#include "operations/job_message.h"

namespace vartena::operations {

std::string oneLine(const JobMessage& message) {
  std::string out = message.title;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty()) out += ": ";
  bool blank = false;
  for (const char c : message.text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      blank = true;
      continue;
    }
    // The space waits for a further character, so line breaks at the end vanish.
    if (blank && !out.empty() && out.back() != ' ') out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace vartena::operations
