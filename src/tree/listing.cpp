/*
 * Lays out NTFS records as fixed-width lines and writes the listing file. Formatting is separate
 * from the file: formatListingLine fills a caller's buffer at fixed columns, and ListingFile puts
 * such lines, or ready-made bytes, behind one header. The file is opened by the first append that
 * has something to write, so a run without lines leaves an existing file untouched.
 */
#include "tree/listing.h"

#include <cstring>

#include "texts/cp1251.h"

namespace vartena::tree {
namespace {

// A number as 13 digits (four of value / 10^9, nine of the remainder), leading zeros as spaces
// (the last digit stays), the last 11 characters into out.
void putLong11(char* out, std::uint64_t value) {
  char digits[32];
  // 1234 becomes "0000000001234", then nine spaces and "1234", of which the first two characters
  // are dropped. From 100,000,000,000 on leading digits are lost: 123456789012 shows as
  // "23456789012".
  std::snprintf(digits, sizeof digits, "%04llu%09llu",
                static_cast<unsigned long long>(value / 1000000000ULL % 10000ULL),
                static_cast<unsigned long long>(value % 1000000000ULL));
  for (int i = 0; i < 12 && digits[i] == '0'; ++i) digits[i] = ' ';
  std::memcpy(out, digits + 2, 11);
}

// Right-aligned in width; a number that does not fit keeps its last digits.
void putRight(char* out, std::size_t width, std::uint64_t value) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  std::memset(out, ' ', width);
  const auto len = static_cast<std::size_t>(n);
  // In width 3, 1234 gives "234" and 7 gives two spaces and "7".
  if (len >= width) {
    std::memcpy(out, digits + (len - width), width);
  } else {
    std::memcpy(out + (width - len), digits, len);
  }
}

}  // namespace

std::string listingHeaderLine(texts::UiLanguage lang) {
  if (lang == texts::UiLanguage::Russian) {
    return texts::utf8ToCp1251(
        "№ Физ.сект.|Рас|   Длина   | Дата создания  |Дата модификации  |Собств. №|Родитель |П|У|LBA нач.дан|Фр.|"
        " Наименование                  \r\n");
  }
  return "Phys.sector|Ext|   Size    | Date creation  | Date adjustment  | Own ID  |ID parent|F|D|LBA beg.dat|Fr.|"
         " Name                          \r\n";
}

bool formatListingLine(const TreeRecord& record, ListingLine& line) {
  if (record.recordLba() == 0) return false;
  line.fill(' ');
  char* l = line.data();
  const bool folder = record.isFolder();
  putLong11(l + 0, record.recordLba());
  // The bars fix the columns that the copies below must fit between. The modified time has 18
  // columns for 16 characters, so two spaces remain after it.
  for (std::size_t bar : {11, 15, 27, 44, 63, 73, 83, 85, 87, 99, 103}) l[bar] = '|';
  std::memcpy(l + 12, record.extension().data(), 3);
  if (!folder) putLong11(l + 16, record.size());
  std::memcpy(l + 28, record.created().data(), 16);
  std::memcpy(l + 45, record.modified().data(), 16);
  putRight(l + 64, 9, record.recordNumber());
  putRight(l + 74, 9, record.parentNumber());
  l[84] = static_cast<char>(record.bytes()[ntfs_offset::kFolder]);
  l[86] = static_cast<char>(record.bytes()[ntfs_offset::kDeleted]);
  // For a folder the size, data LBA and run count columns stay blank.
  if (!folder) {
    putLong11(l + 88, record.dataLba());
    putRight(l + 100, 3, record.runCount());
  }
  const std::string_view name = record.name();
  // Columns 104 to 166 hold the name, at most 63 bytes; a shorter one keeps the spaces of the
  // fill, as no length is stored.
  std::memcpy(l + 104, name.data(), std::min<std::size_t>(name.size(), 63));
  l[167] = '\0';
  l[168] = '\r';
  l[169] = '\n';
  return true;
}

ListingFile::ListingFile(std::string path, std::string headerLine)
    : m_path(std::move(path)), m_header(std::move(headerLine)) {}

ListingFile::~ListingFile() { close(); }

bool ListingFile::ensureOpen() {
  if (m_file != nullptr) return true;
  // A failed open is remembered, so later appends return at once instead of trying the path again.
  if (m_failed) return false;
  m_file = std::fopen(m_path.c_str(), "wb");
  if (m_file == nullptr) {
    m_failed = true;
    return false;
  }
  std::fwrite(m_header.data(), 1, m_header.size(), m_file);
  return true;
}

void ListingFile::appendListingLine(const TreeRecord& record) {
  ListingLine line;
  // Formatting comes before opening, so a record without a line does not create the file.
  if (!formatListingLine(record, line) || !ensureOpen()) return;
  std::fwrite(line.data(), 1, line.size(), m_file);
  ++m_lines;
}

void ListingFile::appendRaw(std::string_view bytes) {
  if (!ensureOpen()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), m_file);
  // One call counts as one line, whatever line breaks the bytes hold.
  ++m_lines;
}

// May be called twice, as the destructor does after an explicit close. It must follow the last
// append: another one would reopen with "wb" and start the file over from the header.
void ListingFile::close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

}  // namespace vartena::tree
