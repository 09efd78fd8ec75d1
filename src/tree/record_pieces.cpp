/*
 * Keeps the pieces as spans with their starting indices, owned or not, and the appended records in
 * a separate vector that is indexed after them.
 */
#include "tree/record_pieces.h"

#include <algorithm>

namespace vartena::tree {

void RecordPieces::adopt(std::unique_ptr<TreeRecordBytes[]> records, std::size_t count) {
  if (count == 0) return;
  // The span stays good after the move below, since moving a unique_ptr leaves its array in place.
  view({records.get(), count});
  m_owned.push_back(std::move(records));
}

void RecordPieces::view(std::span<TreeRecordBytes> records) {
  if (records.empty()) return;
  m_pieces.push_back(records);
  m_starts.push_back(m_pieceRecords);
  m_pieceRecords += records.size();
}

void RecordPieces::push_back(const TreeRecordBytes& record) { m_tail.push_back(record); }

TreeRecordBytes& RecordPieces::operator[](std::size_t i) {
  if (i >= m_pieceRecords) return m_tail[i - m_pieceRecords];
  // Finds the first piece that starts after i; the one before it holds i. With starts 0, 100 and
  // 250, index 100 gives piece 1, record 0.
  const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), i);
  const auto piece = static_cast<std::size_t>(after - m_starts.begin()) - 1;
  return m_pieces[piece][i - m_starts[piece]];
}

const TreeRecordBytes& RecordPieces::operator[](std::size_t i) const {
  return const_cast<RecordPieces&>(*this)[i];
}

std::vector<std::span<const TreeRecordBytes>> RecordPieces::pieces() const {
  std::vector<std::span<const TreeRecordBytes>> all(m_pieces.begin(), m_pieces.end());
  if (!m_tail.empty()) all.emplace_back(m_tail);
  return all;
}

void RecordPieces::clear() {
  m_pieces.clear();
  m_starts.clear();
  m_owned.clear();
  m_pieceRecords = 0;
  m_tail.clear();
  m_tail.shrink_to_fit();
}

}  // namespace vartena::tree
