/*
 * Keeps one handler per command number in a hash map and runs it when the number is dispatched.
 */
#include "widgets/command_table.h"

#include <algorithm>

namespace vartena::widgets {
void CommandTable::add(int id, CommandHandler handler) { m_handlers[id] = std::move(handler); }

void CommandTable::remove(int id) { m_handlers.erase(id); }

bool CommandTable::contains(int id) const { return m_handlers.count(id) != 0; }

bool CommandTable::dispatch(int id) const {
  auto it = m_handlers.find(id);
  // An empty handler counts as present for contains() but is reported here as not run.
  if (it == m_handlers.end() || !it->second) return false;
  // A handler may replace table entries (its own included); run a copy.
  CommandHandler handler = it->second;
  handler();
  return true;
}

std::vector<int> CommandTable::ids() const {
  std::vector<int> list;
  for (const auto& entry : m_handlers) list.push_back(entry.first);
  // The hash map has no order of its own.
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace vartena::widgets
