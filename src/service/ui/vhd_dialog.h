// VHD: the disk to zero, typed as its number, and the range of it as CHS, LBA or a count, each
// form kept in agreement with the others. A disk the run may not zero is refused with its message
// as soon as its number is typed. In resume mode the range is the resume record's and the number
// can no longer be changed. CLEAR closes the dialog with the choice.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "disk/disk_catalogue.h"
#include "disk/system_disks.h"
#include "service/zero_form.h"
#include "texts/language.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vartena::service::ui {

struct ZeroChoice {
  disk::DiskNumber disk = -1;
  disk::Lba first = 0;
  std::uint64_t count = 0;
  bool resume = false;
};

class VhdDialog final : public QDialog {
 public:
  VhdDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, const disk::SystemDisks& system,
            texts::UiLanguage lang, QWidget* parent);

  // Resume mode: the disk and the range of a resume record; the number field no longer reacts.
  void setResume(disk::DiskNumber disk, disk::Lba next, disk::Lba last);

  const std::optional<ZeroChoice>& choice() const { return m_choice; }

  // Shows the refusals of a typed number; by default a message box.
  using ErrorSink = std::function<void(const std::string& title, const std::string& text)>;
  void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }

  QLineEdit* diskEdit() const { return m_disk; }
  QRadioButton* startChsButton() const { return m_startChs; }
  QRadioButton* startLbaButton() const { return m_startLba; }
  QRadioButton* endChsButton() const { return m_endChs; }
  QRadioButton* endLbaButton() const { return m_endLba; }
  QRadioButton* endCountButton() const { return m_endCount; }
  // Cylinder, head, sector of the start (0-2) and the end (3-5).
  QLineEdit* chsEdit(int index) const { return m_chs[static_cast<std::size_t>(index)]; }
  QLineEdit* startLbaEdit() const { return m_startLbaEdit; }
  QLineEdit* endLbaEdit() const { return m_endLbaEdit; }
  QLineEdit* countEdit() const { return m_count; }
  QPushButton* clearButton() const { return m_clear; }
  const ZeroRangeForm& form() const { return m_form; }

 private:
  void onDiskTyped(const QString& text);
  void choose(disk::DiskNumber n);
  void fieldEdited(QLineEdit* field);
  void refresh();
  void setRangeEnabled(bool on);

  std::array<disk::DiskRecord, disk::kMaxDisks> m_records;
  disk::SystemDisks m_system;
  texts::UiLanguage m_lang;
  ErrorSink m_errorSink;
  std::optional<ZeroChoice> m_choice;
  disk::DiskNumber m_chosen = -1;
  bool m_resume = false;
  bool m_refreshing = false;
  ZeroRangeForm m_form;
  QLineEdit* m_disk = nullptr;
  QRadioButton* m_startChs = nullptr;
  QRadioButton* m_startLba = nullptr;
  QRadioButton* m_endChs = nullptr;
  QRadioButton* m_endLba = nullptr;
  QRadioButton* m_endCount = nullptr;
  std::array<QLineEdit*, 6> m_chs{};
  QLineEdit* m_startLbaEdit = nullptr;
  QLineEdit* m_endLbaEdit = nullptr;
  QLineEdit* m_count = nullptr;
  QPushButton* m_clear = nullptr;
};

}  // namespace vartena::service::ui
