/*
 * Lets the user choose a disk and a sector on it, typed in one of two address forms. One routine,
 * convert(), reads the form in use, clamps the address to the disk and rewrites both forms; it
 * runs when a disk is chosen, when the form changes and when the view button is pressed. The
 * disk's size in m_total must be set before it, because the geometry and the clamping come from
 * it. A size of 0 means there is no usable disk and keeps the controls disabled.
 */
#include "viewer/ui/vpsector_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "disk/chs.h"
#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer::ui {

VpsectorDialog::VpsectorDialog(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& diskChoice,
                               bool lbaForm, std::function<std::uint64_t(int)> sectorsOf, disk::DiskNumber currentDisk,
                               disk::Lba currentLba, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_sectorsOf(std::move(sectorsOf)), m_lang(lang), m_lastFormLba(lbaForm) {
  setWindowTitle(qtext(texts::kVpsectorTitle, lang));
  auto* layout = new QVBoxLayout(this);
  m_disks = new DiskChoiceList(tables, diskChoice, lang, this);
  layout->addWidget(m_disks);

  auto* address = new QGroupBox(this);
  auto* grid = new QGridLayout(address);
  auto* forms = new QButtonGroup(this);
  m_chsForm = new QRadioButton(qtext(texts::kVpsectorChsForm, lang), address);
  m_lbaForm = new QRadioButton(qtext(texts::kVpsectorLbaForm, lang), address);
  forms->addButton(m_chsForm);
  forms->addButton(m_lbaForm);
  m_cylinder = new NumberEdit(address);
  m_head = new NumberEdit(address);
  m_sector = new NumberEdit(address);
  m_lba = new NumberEdit(address);
  grid->addWidget(m_chsForm, 0, 0, 1, 2);
  grid->addWidget(new QLabel(qtext(texts::kVpsectorCylinder, lang), address), 1, 0);
  grid->addWidget(m_cylinder, 1, 1);
  grid->addWidget(new QLabel(qtext(texts::kVpsectorHead, lang), address), 2, 0);
  grid->addWidget(m_head, 2, 1);
  grid->addWidget(new QLabel(qtext(texts::kVpsectorSector, lang), address), 3, 0);
  grid->addWidget(m_sector, 3, 1);
  grid->addWidget(m_lbaForm, 0, 2, 1, 2);
  grid->addWidget(new QLabel(qtext(texts::kVpsectorLba, lang), address), 1, 2);
  grid->addWidget(m_lba, 1, 3);
  m_allSectors = new QLabel(address);
  m_allSectors->setFont(listFont());
  grid->addWidget(m_allSectors, 3, 2, 1, 2);
  layout->addWidget(address);

  m_view = new QPushButton(qtext(texts::kVpsectorView, lang), this);
  m_view->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_view);
  layout->addLayout(buttons);

  (lbaForm ? m_lbaForm : m_chsForm)->setChecked(true);
  m_lba->setValue(currentLba);
  m_disks->onChosen = [this](int disk) { onDiskChosen(disk); };
  // The two buttons exclude each other, so listening to one of them gives a single call for each
  // change of form.
  connect(m_lbaForm, &QRadioButton::toggled, this, [this] { onFormChanged(); });
  connect(m_view, &QPushButton::clicked, this, [this] {
    const auto disk = m_disks->chosen();
    if (!disk) return;
    // Numbers typed since the last conversion are not clamped yet, so the address is converted
    // once more and the clamped result is stored.
    m_choice = Choice{*disk, convert(m_lbaForm->isChecked())};
    accept();
  });
  enableAll(false);
  // The current disk when it is the one preselected; the address starts at the current LBA.
  if (auto disk = m_disks->chosen()) {
    if (*disk != currentDisk) m_lba->setValue(0);
    onDiskChosen(*disk);
  }
}

bool VpsectorDialog::lbaForm() const { return m_lbaForm->isChecked(); }

// Builds a geometry of 255 heads and 63 sectors per track from the size alone; the disk is not
// asked for its own.
disk::DiskGeometry VpsectorDialog::geometry() const {
  disk::DiskGeometry g;
  g.heads = 255;
  g.sectorsPerTrack = 63;
  g.totalSectors = m_total;
  // Rounded up, so a last cylinder that is only partly filled still counts: 16065 sectors give 1
  // cylinder and 16066 give 2.
  const std::uint64_t cylinders = (m_total + 255 * 63 - 1) / (255 * 63);
  g.cylinders = static_cast<std::uint32_t>(std::min<std::uint64_t>(cylinders, UINT32_MAX));
  g.bytesPerSector = disk::kSectorSize;
  return g;
}

void VpsectorDialog::enableAll(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_chsForm, m_lbaForm, m_cylinder, m_head, m_sector, m_lba, m_view})
    w->setEnabled(on);
  // Everything was switched on above; now the fields of the form not in use go off again, so only
  // one address can be typed at a time.
  if (on) {
    const bool lba = m_lbaForm->isChecked();
    m_cylinder->setEnabled(!lba);
    m_head->setEnabled(!lba);
    m_sector->setEnabled(!lba);
    m_lba->setEnabled(lba);
  }
}

disk::Lba VpsectorDialog::convert(bool fromLbaForm) {
  const disk::DiskGeometry g = geometry();
  disk::Lba lba = 0;
  if (fromLbaForm) {
    lba = m_lba->value();
  } else {
    disk::ChsAddress chs;
    // The fields hold 64-bit numbers. Capping before the cast keeps a huge entry huge: without it
    // 4294967297 would turn into cylinder 1.
    chs.cylinder = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_cylinder->value(), UINT32_MAX));
    chs.head = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_head->value(), UINT32_MAX));
    chs.sector = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_sector->value(), UINT32_MAX));
    lba = disk::chsToLba(chs, g);
  }
  // Both forms show the same, clamped address.
  const disk::LbaChs both = disk::lbaToChs(lba, g);
  m_lba->setValue(both.lba);
  m_cylinder->setValue(both.chs.cylinder);
  m_head->setValue(both.chs.head);
  m_sector->setValue(both.chs.sector);
  return both.lba;
}

// The size is renewed first, then the address is converted from the form in use, so an address
// typed for a larger disk is clamped to the new one. With a size of 0 the typed numbers stay as
// they are.
void VpsectorDialog::onDiskChosen(int disk) {
  const bool fromLba = m_lastFormLba;
  m_total = m_sectorsOf ? m_sectorsOf(disk) : 0;
  m_allSectors->setText(qtext(texts::kVpsectorAllSectors, m_lang) + QString::number(m_total));
  enableAll(m_total != 0);
  if (m_total != 0) convert(fromLba);
}

void VpsectorDialog::onFormChanged() {
  // The button has already changed when this runs, so m_lastFormLba still names the form the user
  // typed in. Converting from the new form would overwrite the typed address with the older one.
  // Only afterwards is the new form remembered.
  if (m_total != 0) convert(m_lastFormLba);
  m_lastFormLba = m_lbaForm->isChecked();
  enableAll(m_total != 0);
}

}  // namespace vartena::viewer::ui
