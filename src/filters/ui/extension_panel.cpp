/*
 * Builds the extension boxes and the user slots, copies them from and to a FilterSettings record,
 * and keeps each user box in step with its edit. A box's position in m_builtin is also its index
 * in extensionFlags, so load and store copy by position. load connects the signals as its last
 * step, so it belongs after construction and before the user can act. The owning dialog can
 * register a callback that hears of newly checked boxes. The text helpers at the top serve the
 * dialogs as well.
 */
#include "filters/ui/extension_panel.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "texts/filter_texts.h"
#include "texts/cp1251.h"

namespace vartena::filters::ui {

QString qtextFromCp1251(const std::string& cp1251) {
  return QString::fromStdString(texts::cp1251ToUtf8(cp1251));
}

std::string cp1251FromQtext(const QString& text) { return texts::utf8ToCp1251(text.toStdString()); }

QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

namespace {

// The box labels are aligned in columns with spaces, so they need a fixed-pitch font.
QFont labelFont() {
  QFont font(QStringLiteral("Courier New"));
  // The style hint lets Qt choose another typewriter-style font where Courier New is not
  // installed.
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  return font;
}

}  // namespace

ExtensionPanel::ExtensionPanel(Kind kind, texts::UiLanguage lang, QWidget* parent) : QWidget(parent), m_kind(kind) {
  const QFont font = labelFont();
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  std::array<QVBoxLayout*, 3> columns{};
  for (int c = 0; c < 3; ++c) {
    columns[static_cast<std::size_t>(c)] = new QVBoxLayout;
    grid->addLayout(columns[static_cast<std::size_t>(c)], 0, c);
  }
  // Office, archives and mail on the left; applications and the user slots in the middle;
  // graphics, multimedia and photos on the right.
  constexpr std::array<int, 7> kColumnOfGroup = {0, 0, 0, 1, 2, 2, 2};
  // The groups must together cover every index from 0 to 24, because load, store and
  // connectBehaviour dereference all the m_builtin pointers. A further group would also need its
  // own entry in kColumnOfGroup.
  for (std::size_t g = 0; g < texts::kExtensionGroups.size(); ++g) {
    const texts::ExtensionGroup& group = texts::kExtensionGroups[g];
    auto* box = new QGroupBox(qtext(group.title, lang), this);
    auto* inner = new QVBoxLayout(box);
    for (int i = group.first; i < group.first + group.count; ++i) {
      // Only the label differs for this box; its index, and so the flag it sets, is the same in
      // both kinds.
      const bool wav = kind == Kind::Ailtr && i == texts::kSoundBoxIndex;
      auto* check = new QCheckBox(qtext(wav ? texts::kAiltrSoundBox : texts::kExtensionBoxTexts[static_cast<std::size_t>(i)], lang), box);
      check->setFont(font);
      m_builtin[static_cast<std::size_t>(i)] = check;
      inner->addWidget(check);
    }
    columns[static_cast<std::size_t>(kColumnOfGroup[g])]->addWidget(box);
  }
  auto* user = new QGroupBox(qtext(texts::kUserGroup, lang), this);
  auto* userGrid = new QGridLayout(user);
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    auto* check = new QCheckBox(qtext(texts::kUserBoxTexts[static_cast<std::size_t>(s)], lang), user);
    auto* edit = new QLineEdit(user);
    // Three characters are all a UserExtension holds besides its terminating zero.
    edit->setMaxLength(3);
    edit->setFont(font);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    edit->setEnabled(kind == Kind::Ailtr);
    userGrid->addWidget(check, s, 0);
    userGrid->addWidget(edit, s, 1);
    m_userBoxes[static_cast<std::size_t>(s)] = check;
    m_userEdits[static_cast<std::size_t>(s)] = edit;
  }
  columns[1]->addWidget(user);
  // The stretch takes up the spare height, so columns of unequal length keep their boxes at the
  // top.
  for (QVBoxLayout* column : columns) column->addStretch(1);
}

void ExtensionPanel::load(const FilterSettings& settings) {
  for (int i = 0; i < kBuiltinExtensions; ++i) builtinBox(i)->setChecked(settings.extensionFlags[static_cast<std::size_t>(i)]);
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    const UserExtension& slot = settings.userExtensions[static_cast<std::size_t>(s)];
    userBox(s)->setChecked(slot.enabled);
    userEdit(s)->setText(qtextFromCp1251(userExtensionText(slot)));
  }
  // This must come last: had the signals been connected earlier, the setChecked calls above would
  // move the focus and run the callback. Each call adds a further set of connections, so load a
  // panel only once.
  connectBehaviour();
}

void ExtensionPanel::connectBehaviour() {
  for (QCheckBox* box : m_builtin) {
    connect(box, &QCheckBox::toggled, this, [this](bool checked) {
      // The callback is looked up when the signal arrives, so it may be set after load. Without
      // one the test skips the call, since calling an empty std::function throws.
      if (checked && m_onBoxChecked) m_onBoxChecked();
    });
  }
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    QLineEdit* edit = userEdit(s);
    connect(userBox(s), &QCheckBox::toggled, this, [this, edit](bool checked) {
      if (checked) {
        // The edit has to be enabled before setFocus, because a disabled widget does not take the
        // focus.
        if (m_kind == Kind::Filtr) edit->setEnabled(true);
        edit->setFocus();
        if (m_onBoxChecked) m_onBoxChecked();
      } else {
        edit->clear();
        if (m_kind == Kind::Filtr) edit->setEnabled(false);
      }
    });
  }
}

// Boxes going from checked to clear do not run the callback, so a dialog can call this from its
// own handler without being called back. The edits are emptied and disabled explicitly because a
// user box that was already clear emits no signal.
void ExtensionPanel::clearAll() {
  for (QCheckBox* box : m_builtin) box->setChecked(false);
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    userBox(s)->setChecked(false);
    userEdit(s)->clear();
    userEdit(s)->setEnabled(false);
  }
}

void ExtensionPanel::store(FilterSettings& settings) const {
  for (int i = 0; i < kBuiltinExtensions; ++i) settings.extensionFlags[static_cast<std::size_t>(i)] = builtinBox(i)->isChecked();
  for (int s = 0; s < kUserExtensionSlots; ++s) {
    UserExtension& slot = settings.userExtensions[static_cast<std::size_t>(s)];
    slot.enabled = userBox(s)->isChecked();
    // The text is normalised and stored whether or not the slot is enabled. For example "mp3"
    // becomes "MP3": the letters lose bit 5, while the digit 0x33 lies below 0x3A and stays.
    slot.text = normaliseUserExtension(cp1251FromQtext(userEdit(s)->text()));
  }
}

}  // namespace vartena::filters::ui
