/*
 * Shows the disks as radio buttons in one exclusive group and passes a click on to a hook. The
 * disk number doubles as button id and array index, so no mapping between them is kept. Setting
 * the choice from code goes past the hook.
 */
#include "vdisk/ui/disk_choice_list.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "disktexts/disk_rows.h"
#include "texts/cp1251.h"
#include "texts/disk_texts.h"

namespace vartena::vdisk::ui {
namespace {

// The kind, serial and capacity columns of the catalogue's disk row.
constexpr std::size_t kRowColumns = 38;

QFont fixedFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace

DiskChoiceList::DiskChoiceList(const QString& title, const disk::PartitionTables& tables, texts::UiLanguage lang,
                               QWidget* parent)
    : QGroupBox(title, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QString::fromUtf8(texts::kDiskListHeader.in(lang)), this);
  heading->setFont(fixedFont());
  heading->setIndent(24);
  layout->addWidget(heading);
  m_group = new QButtonGroup(this);
  m_group->setExclusive(true);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& record = tables.disks[static_cast<std::size_t>(n)].record;
    // The row is cut while still in cp1251, where one byte is one column; in UTF-8 the cut could
    // fall inside a Cyrillic letter.
    const std::string row = disktexts::diskRow(record, lang).substr(0, kRowColumns);
    auto* button = new QRadioButton(QString::fromStdString(texts::cp1251ToUtf8(row)), this);
    button->setObjectName(QStringLiteral("disk%1").arg(n));
    button->setFont(fixedFont());
    button->setEnabled(record.present);
    m_group->addButton(button, n);
    layout->addWidget(button);
    m_buttons[static_cast<std::size_t>(n)] = button;
  }
  // idClicked comes from clicks, not from setChecked(), which keeps setChosen() silent.
  connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
    if (m_hook) m_hook(id);
  });
}

void DiskChoiceList::setChosen(std::optional<disk::DiskNumber> n) {
  // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
  // meanwhile.
  m_group->setExclusive(false);
  for (QRadioButton* b : m_buttons) b->setChecked(false);
  m_group->setExclusive(true);
  if (n && *n >= 0 && *n < disk::kMaxDisks) m_buttons[static_cast<std::size_t>(*n)]->setChecked(true);
}

std::optional<disk::DiskNumber> DiskChoiceList::chosen() const {
  // checkedId() is -1 when no button is checked.
  const int id = m_group->checkedId();
  if (id < 0) return std::nullopt;
  return id;
}

}  // namespace vartena::vdisk::ui
