// ExtensionPanel: the extension group boxes shared by FILTR, FILTV and AILTR: the 25 built-in
// extension boxes in their groups and the four user extension slots with their edit boxes.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "filters/filter_settings.h"
#include "texts/language.h"

class QCheckBox;
class QLineEdit;

namespace vartena::filters::ui {

class ExtensionPanel : public QWidget {
 public:
  enum class Kind {
    Filtr,  // user edits start disabled; a checked user box enables its edit, a cleared one disables and empties it
    Ailtr,  // user edits stay enabled; a cleared user box empties its edit; the sound box reads "*.wav"
  };

  ExtensionPanel(Kind kind, texts::UiLanguage lang, QWidget* parent = nullptr);

  // Shows the flags and the user texts of the record; call before connecting behaviour.
  void load(const FilterSettings& settings);
  // Stores the 25 flags and the four user slots (enabled flag and normalised text).
  void store(FilterSettings& settings) const;

  // Called after any of the 25 extension boxes or a user box becomes checked by the user.
  void setOnBoxChecked(std::function<void()> callback) { m_onBoxChecked = std::move(callback); }

  // Clears the 25 boxes and the user boxes, empties and disables the user edits.
  void clearAll();

  QCheckBox* builtinBox(int index) const { return m_builtin[static_cast<std::size_t>(index)]; }
  QCheckBox* userBox(int slot) const { return m_userBoxes[static_cast<std::size_t>(slot)]; }
  QLineEdit* userEdit(int slot) const { return m_userEdits[static_cast<std::size_t>(slot)]; }

 private:
  void connectBehaviour();

  Kind m_kind;
  std::array<QCheckBox*, kBuiltinExtensions> m_builtin{};
  std::array<QCheckBox*, kUserExtensionSlots> m_userBoxes{};
  std::array<QLineEdit*, kUserExtensionSlots> m_userEdits{};
  std::function<void()> m_onBoxChecked;
};

// Qt text of a cp1251 byte string and back (records keep cp1251; widgets show Unicode).
QString qtextFromCp1251(const std::string& cp1251);
std::string cp1251FromQtext(const QString& text);
QString qtext(const texts::TextPair& pair, texts::UiLanguage lang);

}  // namespace vartena::filters::ui
