// FINDS, FINDK and FINDC: the disk, the region and the pattern of a sector search. The disk's
// choice sets the region to the whole disk; the start and end are typed as cylinder, head and
// sector or as an LBA. The mask and context searches take a 512-byte section of a sample file
// (its number, the offset of the string in it, decimal or "1FFh", and its length); the keyboard
// search takes typed text, placed at an offset or looked for anywhere. Bad values are corrected
// with the messages of the original; SEARCH hands the choice to the command.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "disk/disk_catalogue.h"
#include "service/search_pattern.h"
#include "service/search_region_form.h"
#include "service/sector_search.h"
#include "service/ui/service_environment.h"
#include "texts/language.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vartena::service::ui {

class DiskRows;

enum class SearchKind { Mask, Context, Keyboard };  // the commands 2801, 2802, 2803

struct SearchChoice {
  disk::DiskNumber disk = -1;
  SearchEngine engine = SearchEngine::FixedOffset;
  SearchPattern pattern;
  SearchRegion region;
};

class SearchDialog final : public QDialog {
 public:
  // programFolder is the run's: choosing a sample file makes its folder the program folder.
  SearchDialog(SearchKind kind, const std::array<disk::DiskRecord, disk::kMaxDisks>& records, std::string& programFolder,
               texts::UiLanguage lang, ServiceEnvironment env, QWidget* parent);

  // The mask and context searches: the file dialog for the sample file. False when it was
  // cancelled or the file cannot be read (the search dialog then closes, or is not opened).
  bool chooseSample();
  // SEARCH: the choice goes to the hook; true when the search started (the dialog closes).
  void setSearchHook(std::function<bool(const SearchChoice& choice)> hook) { m_searchHook = std::move(hook); }
  // What SEARCH does (also for tests).
  void search();
  void chooseDisk(disk::DiskNumber n);

  SearchKind kind() const { return m_kind; }
  DiskRows* rows() const { return m_rows; }
  const SearchRegionForm& region() const { return m_region; }
  QLineEdit* startLbaEdit() const { return m_lba[0]; }
  QLineEdit* endLbaEdit() const { return m_lba[1]; }
  QLineEdit* chsEdit(int index) const { return m_chs[static_cast<std::size_t>(index)]; }  // 0-2 start, 3-5 end
  QRadioButton* startChsForm() const { return m_chsForm[0]; }
  QRadioButton* endChsForm() const { return m_chsForm[1]; }
  QLabel* sampleName() const { return m_sampleName; }
  QLineEdit* sectionEdit() const { return m_section; }
  QLineEdit* offsetEdit() const { return m_offset; }
  QLineEdit* lengthEdit() const { return m_length; }
  QLineEdit* textEdit() const { return m_text; }
  QRadioButton* fromOffset() const { return m_fromOffset; }
  QRadioButton* inSector() const { return m_inSector; }
  QPushButton* sampleButton() const { return m_sampleButton; }
  QPushButton* searchButton() const { return m_searchButton; }

 private:
  void buildRegion(QWidget* parent);
  void buildSample(QWidget* parent);
  void buildKeyboard(QWidget* parent);
  void regionEdited(QLineEdit* field);
  void refreshRegion();
  void setRegionEnabled(bool on);
  // The pattern from the fields, or nothing after the correction message.
  std::optional<SearchPattern> pattern();

  SearchKind m_kind;
  std::array<disk::DiskRecord, disk::kMaxDisks> m_records;
  std::string& m_programFolder;
  texts::UiLanguage m_lang;
  ServiceEnvironment m_env;
  std::function<bool(const SearchChoice&)> m_searchHook;
  disk::DiskNumber m_disk = -1;
  SearchRegionForm m_region;
  std::string m_samplePath;
  std::uint64_t m_sampleSections = 1;
  bool m_refreshing = false;

  DiskRows* m_rows = nullptr;
  std::array<QRadioButton*, 2> m_chsForm{};
  std::array<QRadioButton*, 2> m_lbaForm{};
  std::array<QLineEdit*, 6> m_chs{};
  std::array<QLineEdit*, 2> m_lba{};
  QLabel* m_sampleName = nullptr;
  QPushButton* m_sampleButton = nullptr;
  QLineEdit* m_section = nullptr;
  QLineEdit* m_offset = nullptr;
  QLineEdit* m_length = nullptr;
  QLineEdit* m_text = nullptr;
  QRadioButton* m_fromOffset = nullptr;
  QRadioButton* m_inSector = nullptr;
  QPushButton* m_searchButton = nullptr;
};

}  // namespace vartena::service::ui
