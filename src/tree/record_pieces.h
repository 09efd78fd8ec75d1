// RecordPieces: a table of tree records held in pieces, the records of each piece following those
// of the piece before it. A scan that decodes its transfers on several threads gets one piece per
// transfer, made by the thread that decoded it, and never copies them into one block; the linking
// pass and the result writer read the pieces in place. Records appended after the pieces (the
// linking pass's "Lost folder" records) are held by the table itself.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "tree/tree_record.h"

namespace vartena::tree {

class RecordPieces {
 public:
  // Appends a piece that the table keeps from now on.
  void adopt(std::unique_ptr<TreeRecordBytes[]> records, std::size_t count);
  // Appends a piece whose records stay the caller's and must outlive the table.
  void view(std::span<TreeRecordBytes> records);
  // Appends one record after everything else (the table's own room, which grows as needed).
  void push_back(const TreeRecordBytes& record);

  std::size_t size() const { return m_pieceRecords + m_tail.size(); }
  // The records in pieces, without those appended after them.
  std::size_t pieceRecords() const { return m_pieceRecords; }
  // The record at index i of the whole table: found among the pieces by a binary search.
  TreeRecordBytes& operator[](std::size_t i);
  const TreeRecordBytes& operator[](std::size_t i) const;
  // Every piece in order, the appended records last.
  std::vector<std::span<const TreeRecordBytes>> pieces() const;
  // Frees every record the table holds.
  void clear();

 private:
  std::vector<std::span<TreeRecordBytes>> m_pieces;
  std::vector<std::size_t> m_starts;  // index of each piece's first record
  std::vector<std::unique_ptr<TreeRecordBytes[]>> m_owned;
  std::size_t m_pieceRecords = 0;
  std::vector<TreeRecordBytes> m_tail;
};

}  // namespace vartena::tree
