// Pieces the viewer's start-address dialogs share: texts as Qt takes them, the list of the eight
// disks with their radio buttons, the block of labelled start values and a number field.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "disk/partition_scan.h"
#include "texts/language.h"
#include "viewer/viewed_volume.h"

class QDialog;
class QGridLayout;
class QLabel;
class QRadioButton;

namespace vartena::viewer::ui {

inline QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }
QString fromCp1251(const std::string& cp1251);
// The drive letter typed in a one-character field, upper case; a Cyrillic letter that looks like a
// Latin one counts as that letter. 0 for an empty field or a character that is no Latin letter.
char driveLetterOf(const QString& text);
// The fixed-pitch font of the disk lines and values.
QFont listFont();

// Runs a dialog to its end: exec() unless a test installed its own runner.
using DialogRunner = std::function<void(QDialog& dialog)>;
DialogRunner setDialogRunner(DialogRunner runner);
void runDialog(QDialog& dialog);

// The eight disks under the list heading: a radio button per disk with its line (type, serial
// number, capacity, write state); absent disks are disabled.
class DiskChoiceList final : public QWidget {
 public:
  DiskChoiceList(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& choice,
                 texts::UiLanguage lang, QWidget* parent);
  std::optional<int> chosen() const;
  void choose(int disk);
  QRadioButton* button(int disk) const { return m_buttons[static_cast<std::size_t>(disk)]; }
  std::function<void(int disk)> onChosen;

 private:
  std::array<QRadioButton*, disk::kMaxDisks> m_buttons{};
};

// A decimal field (digits only, up to 20 of them).
class NumberEdit final : public QLineEdit {
 public:
  explicit NumberEdit(QWidget* parent);
  std::uint64_t value() const;  // 0 for an empty field; saturates at the top of the range
  void setValue(std::uint64_t value);
};

// The labelled start values of L_SC and R_SC ("BOOT", "MFT", ... with their numbers).
class StartValuesPanel final : public QWidget {
 public:
  StartValuesPanel(const QString& caption, QWidget* parent);
  void show(const std::vector<StartValue>& values);
  // The shown values as "LABEL value" lines (tests).
  std::vector<QString> lines() const;

 private:
  std::array<QLabel*, 4> m_labels{};
  std::array<QLabel*, 4> m_values{};
};

}  // namespace vartena::viewer::ui
