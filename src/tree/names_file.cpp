/*
 * Writes the names file beside a result and reads it back only when it belongs to that result. The
 * writer first puts down a blank first line, then one line per record in table order, from the
 * full names while they last and from the records' own name fields after that. The real first
 * line, with the record count and the header hash, goes in at the end, once the other lines are
 * out. The reader checks that line before it takes a name, and a single bad line makes it give up
 * the whole file.
 */
#include "tree/names_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tree/detail/names_writer.h"

namespace vartena::tree {
namespace {

// Written by finish and compared byte for byte by readNamesFile, so a change here makes existing
// names files unreadable.
constexpr std::string_view kMagic = "VartenaDataRecoveryNAMES 1 ";
// Derived names held before they are written: each takes at most 62 characters of up to three
// UTF-8 bytes, escaped to at most four, and its line feed.
constexpr std::size_t kDerivedNames = 1024;
constexpr std::size_t kDerivedNameBytes = 62 * 4 + 1;
// A name of 255 UTF-16 units is at most 1,020 bytes on its line (every unit a control character
// escaped as \xHH), and its line feed.
constexpr std::size_t kLongestLine = 255 * 4 + 1;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Accepts digits only, so the zero-padded fields pass and signs or spaces do not. The limit is
// tested before each multiplication, so value * 10 + 9 cannot overflow.
bool parseDecimal(std::string_view text, std::uint64_t& value) {
  value = 0;
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Exactly 16 lower-case digits, as PRIx64 prints them; four bits each fill the 64-bit value
// without pushing a digit out.
bool parseHex(std::string_view text, std::uint64_t& value) {
  value = 0;
  if (text.size() != 16) return false;
  for (const char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v < 0) return false;
    value = (value << 4) | static_cast<std::uint64_t>(v);
  }
  return true;
}

}  // namespace

// The slash stays with the folder: "/a/r.txt" gives "/a/" and the names file's name, while a bare
// "r.txt" gives the name alone.
std::string namesFilePath(const std::string& resultPath) {
  const std::size_t slash = resultPath.rfind('/');
  return slash == std::string::npos ? std::string(kNamesFileName) : resultPath.substr(0, slash + 1) + kNamesFileName;
}

std::uint64_t resultHeaderHash(const TreeRecordBytes& header) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (const std::uint8_t b : header) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

std::optional<ResultNames> readNamesFile(const std::string& path, const TreeRecordBytes& header, std::size_t records) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  struct stat st {};
  if (::fstat(::fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const auto length = static_cast<std::uint64_t>(st.st_size);
  // The length is checked before memory is taken for it: a file too long for its record count is
  // refused unread.
  if (length < detail::NamesWriter::kHeaderLine ||
      length > detail::NamesWriter::kHeaderLine + std::uint64_t{records} * kLongestLine) {
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  if (std::fread(text.data(), 1, text.size(), file.get()) != text.size()) return std::nullopt;

  // The first line: magic, records, header hash, unreadable records.
  const std::string_view all(text);
  const std::string_view first = all.substr(0, detail::NamesWriter::kHeaderLine);
  if (first.substr(0, kMagic.size()) != kMagic || first.back() != '\n') return std::nullopt;
  const std::string_view fields = first.substr(kMagic.size(), first.size() - kMagic.size() - 1);
  std::uint64_t count = 0;
  std::uint64_t hash = 0;
  ResultNames result;
  // The fields lie at fixed places: 20 digits, a space at 20, 16 hex digits from 21, a space at
  // 37, 20 digits from 38, 59 characters in all.
  if (fields.size() != 20 + 1 + 16 + 1 + 20 || fields[20] != ' ' || fields[37] != ' ' ||
      !parseDecimal(fields.substr(0, 20), count) || !parseHex(fields.substr(21, 16), hash) ||
      !parseDecimal(fields.substr(38, 20), result.notes.unreadableRecords)) {
    return std::nullopt;
  }
  if (count != records || hash != resultHeaderHash(header)) return std::nullopt;

  result.names.reserve(records, text.size() - first.size());
  std::size_t at = first.size();
  for (std::size_t k = 0; k < records; ++k) {
    const std::size_t end = all.find('\n', at);
    // Line feeds inside names are escaped, so a raw one always ends a record's line.
    if (end == std::string_view::npos || !result.names.addLine(all.substr(at, end - at))) return std::nullopt;
    at = end + 1;
  }
  // Bytes after the last record's line mean the file does not match its count.
  if (at != all.size()) return std::nullopt;
  return result;
}

namespace detail {

NamesWriter::NamesWriter(std::string path, const RecordNames* names, TreeForm form)
    : m_path(std::move(path)),
      m_fd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)),
      m_out(m_fd),
      m_names(names),
      m_nameField(form == TreeForm::Fat ? fat_offset::kName : ntfs_offset::kName) {
  m_derived.reserve(kDerivedNames, kDerivedNames * kDerivedNameBytes);
  // A blank line holds the place of the first one. Until finish replaces it the magic is absent,
  // so readNamesFile refuses a file whose writing was broken off.
  m_placeholder.fill(' ');
  m_placeholder.back() = '\n';
  m_out.add(m_placeholder.data(), m_placeholder.size());
  m_bytes = m_placeholder.size();
}

NamesWriter::~NamesWriter() {
  if (m_fd >= 0) ::close(m_fd);
}

void NamesWriter::add(std::size_t first, std::span<const TreeRecordBytes> records) {
  if (m_fd < 0) return;
  const std::size_t named = m_names == nullptr ? 0 : m_names->size();
  const std::size_t count = records.size();
  // With 100 full names, a call for 20 records from index 90 takes 10 from the names and derives
  // 10. Testing first >= named keeps the unsigned subtraction from wrapping.
  const std::size_t fromNames = first >= named ? 0 : std::min(count, named - first);
  addNamed(first, fromNames);
  for (std::size_t k = fromNames; k < count; ++k) addDerived(records[k]);
}

void NamesWriter::addNamed(std::size_t first, std::size_t count) {
  if (count == 0) return;
  const std::vector<RecordNames::Stretch>& stretches = m_names->stretches();
  while (count != 0) {
    // The records go out in table order: the stretch that holds `first` is this one or a later one.
    while (m_run + 1 < stretches.size() && stretches[m_run + 1].first <= first) ++m_run;
    const RecordNames::Stretch& stretch = stretches[m_run];
    const std::size_t inRun = first - stretch.first;
    // A request may cross stretches: with stretches at 0 and 300, 100 names from 250 go out as 50
    // and 50. m_run only moves forward, so calls must come in ascending order.
    const std::size_t n = std::min(count, stretch.count - inRun);
    const std::string_view lines = stretch.lines(inRun, n);
    m_out.add(lines.data(), lines.size());
    m_bytes += lines.size();
    first += n;
    count -= n;
  }
}

void NamesWriter::addDerived(const TreeRecordBytes& record) {
  if (m_derived.size() == kDerivedNames) {
    m_out.flush();  // the pieces that point into the names held are written before they go
    m_derived.clear();
  }
  const auto* start = reinterpret_cast<const char*>(record.data() + m_nameField);
  // A name that fills its field has no NUL, so the search stops at the field's length. An empty
  // name still gives a line, which keeps lines and records in step.
  const auto* end = std::find(start, start + ntfs_offset::kNameLength, '\0');
  m_derived.addCp1251({start, static_cast<std::size_t>(end - start)});
  const std::string_view line = m_derived.lines(m_derived.size() - 1, 1);
  m_out.add(line.data(), line.size());
  m_bytes += line.size();
}

void NamesWriter::abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  // Marks the writer closed, so add, finish and the destructor do nothing more.
  m_fd = -1;
  struct stat left {};
  // lstat does not follow links, so a link or a device at this path is left alone.
  if (::lstat(m_path.c_str(), &left) == 0 && S_ISREG(left.st_mode)) std::remove(m_path.c_str());
}

bool NamesWriter::finish(std::size_t records, const TreeRecordBytes& header, const ScanNotes& notes) {
  if (m_fd < 0) return false;
  m_out.flush();
  int code = m_out.error();
  char line[kHeaderLine + 1];
  std::snprintf(line, sizeof line, "%.*s%020" PRIu64 " %016" PRIx64 " %020" PRIu64 "\n",
                static_cast<int>(kMagic.size()), kMagic.data(), static_cast<std::uint64_t>(records),
                resultHeaderHash(header), notes.unreadableRecords);
  // pwrite at offset 0 replaces the placeholder, without the NUL that snprintf adds. It is skipped
  // after an earlier error, so a file with lost lines never gets a valid first line.
  if (code == 0 && ::pwrite(m_fd, line, kHeaderLine, 0) != static_cast<ssize_t>(kHeaderLine)) code = errno ? errno : EIO;
  struct stat st {};
  if (code == 0 && ::fstat(m_fd, &st) != 0) code = errno;
  // m_bytes counts the placeholder and every line added; a longer file still carries the tail of
  // an earlier one, which the reader would refuse.
  if (code == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) != m_bytes &&
      ::ftruncate(m_fd, static_cast<off_t>(m_bytes)) != 0) {
    code = errno;
  }
  if (::close(m_fd) != 0 && code == 0) code = errno ? errno : EIO;
  m_fd = -1;
  if (code != 0) {
    struct stat left {};
    if (::lstat(m_path.c_str(), &left) == 0 && S_ISREG(left.st_mode)) std::remove(m_path.c_str());
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace vartena::tree
