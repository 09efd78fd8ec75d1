/*
 * Works out where a lost volume lies from one sector the user points at: a boot sector, the start
 * of the MFT or a FILE record, depending on the dialog kind. apply() reads the typed LBA, computes
 * from the disk, stores the result in m_params and then shows it. Showing ends in setCompliance(),
 * which refreshes the buttons from m_params, so storing has to come first. RUN RECONSTRUCTION
 * builds the fragment table, and the dialog closes with a follow-up command for its caller to
 * carry out.
 */
#include "vdisk/ui/virtual_disk_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "disk/number_text.h"
#include "texts/tree_texts.h"
#include "texts/vdisk_texts.h"
#include "vdisk/fragment_table.h"
#include "vdisk/ui/disk_choice_list.h"
#include "widgets/command_ids.h"
#include "widgets/message_box.h"

namespace vartena::vdisk::ui {
namespace {

// Twelve digits stay below 2^40, so the sum in typedLba() cannot overflow.
constexpr int kMaxInputDigits = 12;

QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

QFont fixedFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// A framed label rather than an edit: the computed values can be read but not changed.
QLabel* valueField(QWidget* parent, int width = 140) {
  auto* label = new QLabel(parent);
  label->setFrameShape(QFrame::StyledPanel);
  label->setMinimumWidth(width);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(fixedFont());
  return label;
}

// The formatter works to a fixed width; trimming drops the spaces at the ends and keeps those
// between the groups.
QString grouped(disk::Lba lba) { return QString::fromStdString(disk::formatGrouped13(lba)).trimmed(); }
// An LBA a computation could not place: negative, or past 64 bits.
const QString kUnplaced = QStringLiteral("? ??? ??? ???");

}  // namespace

// Keeps references to params, disks and tables, which must outlive the dialog. The widgets are
// built first because both branches below write to them.
VirtualDiskDialog::VirtualDiskDialog(DialogKind kind, VirtualDiskParams& params, disk::DiskProvider& disks,
                                     const disk::PartitionTables& tables, texts::UiLanguage lang,
                                     CommandAvailable available, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_params(params), m_provider(disks), m_tables(tables), m_lang(lang),
      m_available(std::move(available)) {
  build(tables);
  // A disk chosen before: the stored input and its computation again; none: empty fields.
  if (m_params.disk && tables.disks[static_cast<std::size_t>(*m_params.disk)].record.present) {
    // Set without the chosen hook, so the stored parameters survive. The LBA must be in its field
    // before apply(), which reads it from there.
    m_disks->setChosen(m_params.disk);
    m_lba->setText(grouped(storedInput()));
    apply();
  } else {
    // Forgetting the absent disk makes updateButtons(), reached through clearShown(), lock the
    // input and the commands.
    m_params.disk.reset();
    clearShown();
  }
}

// Each kind has its own LBA in the parameters, so the input of one dialog does not overwrite that
// of another. The value is returned by reference, and the last return only closes the function for
// the compiler.
disk::Lba& VirtualDiskDialog::storedInput() {
  switch (m_kind) {
    case DialogKind::Boot: return m_params.bootLba;
    case DialogKind::Mft: return m_params.mftLba;
    case DialogKind::Record: return m_params.recordLba;
  }
  return m_params.bootLba;
}

// Builds the common top and bottom of the dialog around a middle part that depends on the kind.
// The order in which m_values is filled here fixes the indices that the show methods use.
void VirtualDiskDialog::build(const disk::PartitionTables& tables) {
  const texts::TextPair& title =
      m_kind == DialogKind::Boot ? texts::kVBootTitle : m_kind == DialogKind::Mft ? texts::kVMftTitle : texts::kVFrTitle;
  setWindowTitle(qtext(title, m_lang));
  auto* layout = new QVBoxLayout(this);

  // The initial data: the input LBA with APPLY, and the disk.
  auto* initial = new QGroupBox(qtext(texts::kVInitialData, m_lang), this);
  auto* initialLayout = new QVBoxLayout(initial);
  auto* inputRow = new QHBoxLayout;
  const texts::TextPair& inputLabel =
      m_kind == DialogKind::Boot ? texts::kVBootStart : m_kind == DialogKind::Mft ? texts::kVMftLba : texts::kVFrLba;
  inputRow->addWidget(new QLabel(qtext(inputLabel, m_lang), initial));
  m_lba = new QLineEdit(initial);
  m_lba->setObjectName(QStringLiteral("lba"));
  m_lba->setFont(fixedFont());
  // Twelve digits in groups of three, such as "123 456 789 012", take 15 characters, which fits in
  // the 16 allowed.
  m_lba->setMaxLength(kMaxInputDigits + 4);  // room for the group spaces of the grouped form
  // Spaces are accepted because apply() writes the number back in groups; typedLba() skips them.
  m_lba->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_lba));
  m_lba->setMinimumWidth(150);
  inputRow->addWidget(m_lba);
  m_apply = new QPushButton(qtext(texts::kVApply, m_lang), initial);
  m_apply->setObjectName(QStringLiteral("apply"));
  // Keeps Enter in the LBA field from also clicking a button; returnPressed already applies the
  // input.
  m_apply->setAutoDefault(false);
  inputRow->addWidget(m_apply);
  inputRow->addStretch(1);
  initialLayout->addLayout(inputRow);
  m_disks = new DiskChoiceList(qtext(texts::kVSourceDisk, m_lang), tables, m_lang, initial);
  initialLayout->addWidget(m_disks);
  layout->addWidget(initial);

  // The value rows of V_BOOT and V_FR (V_MFT has its own group).
  auto* values = m_kind == DialogKind::Mft ? nullptr : new QGridLayout;
  // Each logical column takes two grid columns, label and field, so column 1 lands in grid columns
  // 2 and 3. The field is appended to m_values, which makes the order of calls its index. V_MFT
  // has no such grid and must not call this.
  const auto addValue = [&](const texts::TextPair& label, int row, int column) {
    values->addWidget(new QLabel(qtext(label, m_lang), this), row, column * 2);
    QLabel* field = valueField(this);
    values->addWidget(field, row, column * 2 + 1);
    m_values.push_back(field);
  };
  if (m_kind == DialogKind::Boot) {
    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(qtext(texts::kVFileSystemType, m_lang), this));
    auto* group = new QButtonGroup(this);
    // All three buttons must be clearable at once for a sector of no known type, which an
    // exclusive group prevents. Without a group, radio buttons of one parent would be exclusive by
    // themselves.
    group->setExclusive(false);
    const char* names[] = {"NTFS", "FAT32", "FAT16"};
    for (std::size_t i = 0; i < 3; ++i) {
      m_fileSystems[i] = new QRadioButton(QString::fromLatin1(names[i]), this);
      m_fileSystems[i]->setEnabled(false);  // shows what the sector is; not a choice
      group->addButton(m_fileSystems[i]);
      types->addWidget(m_fileSystems[i]);
    }
    types->addStretch(1);
    layout->addLayout(types);
    // The null entry keeps the indices in step with the rows: the six fields below become 1 to 6
    // and the calculated MFT start 7. valueText() answers row 0 from the buttons instead.
    m_values.push_back(nullptr);  // row 0 is the type buttons
    addValue(texts::kVClusterSize, 0, 0);
    addValue(texts::kVMftClusterNumber, 0, 1);
    addValue(texts::kVReservedSectors, 1, 0);
    addValue(texts::kVFatSize, 1, 1);
    addValue(texts::kVRootCluster, 2, 0);
    addValue(texts::kVRootEntries, 2, 1);
    layout->addLayout(values);
    auto* mft = new QHBoxLayout;
    mft->addWidget(new QLabel(qtext(texts::kVCalculatedMft, m_lang), this));
    QLabel* field = valueField(this);
    mft->addWidget(field);
    m_values.push_back(field);
    mft->addStretch(1);
    layout->addLayout(mft);
    m_copyNote = new QLabel(this);
    layout->addWidget(m_copyNote);
  } else if (m_kind == DialogKind::Mft) {
    auto* computed = new QGroupBox(qtext(texts::kVCalculatedParams, m_lang), this);
    auto* grid = new QGridLayout(computed);
    const texts::TextPair* labels[] = {&texts::kVMftStart3, &texts::kVMftCluster4, &texts::kVMftFirstCluster5};
    // The indices here are 0 for the volume's start, 1 for the cluster size and 2 for the MFT's
    // cluster, as showMft() fills them.
    for (int r = 0; r < 3; ++r) {
      grid->addWidget(new QLabel(qtext(*labels[r], m_lang), computed), r, 0);
      QLabel* field = valueField(computed);
      grid->addWidget(field, r, 1);
      m_values.push_back(field);
    }
    layout->addWidget(computed);
  } else {
    auto* diagnostics = new QGroupBox(qtext(texts::kVFrDiagnostics, m_lang), this);
    auto* lines = new QVBoxLayout(diagnostics);
    for (std::size_t i = 0; i < kRecordLines; ++i) {
      m_lines[i] = new QLabel(diagnostics);
      m_lines[i]->setFont(fixedFont());
      m_lines[i]->setMinimumWidth(560);
      m_lines[i]->setFrameShape(QFrame::StyledPanel);
      lines->addWidget(m_lines[i]);
    }
    layout->addWidget(diagnostics);
    // Index 0 is the volume's start and index 1 the start of the MFT; showRecord() depends on this
    // order.
    addValue(texts::kVFrStart3, 0, 0);
    addValue(texts::kVFrMft4, 1, 0);
    values->setColumnStretch(2, 1);
    layout->addLayout(values);
  }

  auto* compliance = new QHBoxLayout;
  compliance->addWidget(new QLabel(qtext(texts::kVCompliance, m_lang), this));
  m_compliancePane = new QLabel(this);
  m_compliancePane->setObjectName(QStringLiteral("compliance"));
  m_compliancePane->setFrameShape(QFrame::StyledPanel);
  m_compliancePane->setMinimumWidth(280);
  compliance->addWidget(m_compliancePane);
  compliance->addStretch(1);
  layout->addLayout(compliance);

  auto* run = new QHBoxLayout;
  run->addWidget(new QLabel(qtext(texts::kVToReconstruct, m_lang), this));
  m_run = new QPushButton(qtext(texts::kVRunReconstruction, m_lang), this);
  m_run->setObjectName(QStringLiteral("run"));
  m_run->setAutoDefault(false);
  run->addWidget(m_run);
  run->addStretch(1);
  m_sector = new QPushButton(qtext(texts::kVViewSector, m_lang), this);
  m_cluster = new QPushButton(qtext(texts::kVViewCluster, m_lang), this);
  m_mftRecord = new QPushButton(qtext(texts::kVViewMftRecord, m_lang), this);
  for (QPushButton* b : {m_sector, m_cluster, m_mftRecord}) {
    b->setAutoDefault(false);
    run->addWidget(b);
  }
  layout->addLayout(run);

  // The record is looked up at the moment of the click, through the reference to the tables the
  // dialog was given.
  m_disks->setChosenHook([this](disk::DiskNumber n) {
    chooseDisk(n, m_tables.disks[static_cast<std::size_t>(n)].record);
  });
  connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
  connect(m_lba, &QLineEdit::returnPressed, this, [this] { apply(); });
  connect(m_run, &QPushButton::clicked, this, [this] { runReconstruction(); });
  // The view buttons open nothing themselves: they close the dialog and leave their command as the
  // follow-up.
  connect(m_sector, &QPushButton::clicked, this, [this] { closeWith(widgets::cmd::kVirtualSector); });
  connect(m_cluster, &QPushButton::clicked, this, [this] { closeWith(widgets::cmd::kVirtualCluster); });
  connect(m_mftRecord, &QPushButton::clicked, this, [this] { closeWith(widgets::cmd::kVirtualMftRecord); });
}

// The parameters change first, because clearShown() ends by setting the buttons from them. The
// typed LBA is left alone, so the same number can be applied to another disk.
void VirtualDiskDialog::chooseDisk(disk::DiskNumber n, const disk::DiskRecord& record) {
  vdisk::chooseDisk(m_params, n, record);
  clearShown();
}

// Takes the first twelve digits and skips the rest: "1 234 567" gives 1234567, and an empty field
// gives 0.
disk::Lba VirtualDiskDialog::typedLba() const {
  disk::Lba lba = 0;
  int digits = 0;
  for (const QChar c : m_lba->text()) {
    if (!c.isDigit() || digits == kMaxInputDigits) continue;
    lba = lba * 10 + static_cast<disk::Lba>(c.digitValue());
    ++digits;
  }
  return lba;
}

// Computes again from the typed LBA, on the user's request or when the dialog opens with a disk
// already chosen.
void VirtualDiskDialog::apply() {
  if (!m_params.disk) return;
  const disk::Lba input = typedLba();
  const std::uint64_t sectors = m_params.geometry.totalSectors;
  auto opened = m_provider.open(*m_params.disk, disk::OpenMode::Read);
  if (!opened) {
    // clearShown() sets the compliance to Empty, so the real reason has to be set after it.
    clearShown();
    setCompliance(Compliance::Unreadable);
    return;
  }
  disk::SectorDevice& device = *opened.value();
  switch (m_kind) {
    case DialogKind::Boot: {
      const BootComputation c = computeFromBoot(device, input, sectors);
      // Stored before it is shown: showBoot() ends in updateButtons(), which reads m_params. The
      // other two kinds keep the same order.
      storeBoot(c, m_params);
      showBoot(c);
      break;
    }
    case DialogKind::Mft: {
      const MftComputation c = computeFromMft(device, input, sectors);
      storeMft(c, m_params);
      showMft(c);
      break;
    }
    case DialogKind::Record: {
      const RecordComputation c = computeFromRecord(device, input, sectors);
      storeRecord(c, m_params);
      showRecord(c);
      break;
    }
  }
  // Shows the input as it was stored, now in groups. After a failed opening this is not reached
  // and the typed text stays.
  m_lba->setText(grouped(storedInput()));
}

// Clears all values first, since NTFS and FAT fill different fields and those of the previous
// sector would remain. A sector with no file system type gets just its compliance text.
void VirtualDiskDialog::showBoot(const BootComputation& c) {
  clearShown();
  const BootValues& v = c.values;
  m_fileSystems[0]->setChecked(v.fsType == FsType::Ntfs);
  m_fileSystems[1]->setChecked(v.fsType == FsType::Fat32);
  m_fileSystems[2]->setChecked(v.fsType == FsType::Fat16);
  if (v.fsType == FsType::Ntfs) {
    m_values[1]->setText(QString::number(v.sectorsPerCluster));
    m_values[2]->setText(QString::number(v.mftCluster));
    // With bad boot values the MFT start stays blank, as there is nothing to compute it from;
    // question marks mean it was computed but falls outside what an LBA can hold.
    if (c.compliance != Compliance::BadBootValues) m_values[7]->setText(c.mftPlaced ? grouped(c.mftStart) : kUnplaced);
    if (c.copyAtEnd) m_copyNote->setText(qtext(texts::kVBootCopy, m_lang));
  } else if (v.fsType != FsType::None) {
    m_values[1]->setText(QString::number(v.fat.sectorsPerCluster));
    m_values[3]->setText(QString::number(v.fat.reservedSectors));
    m_values[4]->setText(QString::number(v.fat.fatSectors));
    // The same stored number is the root cluster for FAT32, field 5, and the count of root entries
    // for FAT16, field 6.
    m_values[v.fsType == FsType::Fat32 ? 5 : 6]->setText(QString::number(v.fat.rootClusterOrEntries));
  }
  setCompliance(c.compliance);
}

// Fills the values only when the sector was recognised as the MFT; otherwise the compliance text
// alone gives the result.
void VirtualDiskDialog::showMft(const MftComputation& c) {
  clearShown();
  if (c.isMft) {
    m_values[0]->setText(c.startPlaced ? grouped(c.volumeStart) : kUnplaced);
    // A cluster size of 0 means it could not be found, and the MFT's cluster number has no meaning
    // without it, so both fields stay blank.
    if (c.sectorsPerCluster != 0) {
      m_values[1]->setText(QString::number(c.sectorsPerCluster));
      m_values[2]->setText(QString::number(c.mftCluster));
    }
  }
  setCompliance(c.compliance);
}

void VirtualDiskDialog::showRecord(const RecordComputation& c) {
  clearShown();
  // The diagnostic lines are written for a record that failed as well, since they show how far the
  // computation got.
  for (std::size_t i = 0; i < kRecordLines; ++i)
    m_lines[i]->setText(QString::fromStdString(recordLineText(c, i, m_lang)));
  // The volume's start is worked out by way of the MFT's, so without a placed MFT both fields stay
  // blank. With the MFT placed but the start not, the first shows question marks.
  if (c.mftPlaced) {
    m_values[0]->setText(c.startPlaced ? grouped(c.volumeStart) : kUnplaced);
    m_values[1]->setText(grouped(c.mftStart));
  }
  setCompliance(c.compliance);
}

// Serves all three kinds, which is why it tests for null: each kind creates only its own widgets.
// It leaves the LBA field alone and ends with the compliance at Empty, so a caller sets its own
// compliance afterwards.
void VirtualDiskDialog::clearShown() {
  for (QLabel* v : m_values)
    if (v != nullptr) v->clear();
  for (QLabel* l : m_lines)
    if (l != nullptr) l->clear();
  for (QRadioButton* b : m_fileSystems)
    if (b != nullptr) b->setChecked(false);
  if (m_copyNote != nullptr) m_copyNote->clear();
  setCompliance(Compliance::Empty);
}

// Keeps the value, its text and the buttons in step. updateButtons() reads m_compliance, so the
// value is set before that call.
void VirtualDiskDialog::setCompliance(Compliance c) {
  m_compliance = c;
  m_compliancePane->setText(QString::fromUtf8(vdisk::complianceText(c, m_lang)));
  updateButtons();
}

// Derives the state of the buttons from m_params and m_compliance alone. It must run again after
// either changes, through setCompliance() or directly.
void VirtualDiskDialog::updateButtons() {
  m_apply->setEnabled(m_params.disk.has_value());
  m_lba->setEnabled(m_params.disk.has_value());
  // Needs both the stored consistency flag and the compliance of the last computation: a FAT boot
  // sector can be placed and viewed, yet has no MFT to reconstruct from.
  m_run->setEnabled(m_params.disk.has_value() && m_params.consistent && m_compliance == Compliance::Mft);
  // The caller tells which commands exist; with no function given, none is offered and the view
  // buttons stay off.
  const auto offered = [this](int command) { return m_available && m_available(command); };
  const bool placed = m_params.disk.has_value() && m_params.placed;
  m_sector->setEnabled(placed && offered(widgets::cmd::kVirtualSector));
  m_cluster->setEnabled(placed && offered(widgets::cmd::kVirtualCluster));
  // Reads the state of m_run set a few lines above, so it has to come after it.
  m_mftRecord->setEnabled(m_run->isEnabled() && offered(widgets::cmd::kVirtualMftRecord));
}

// Builds the MFT's fragment table while the dialog is still open, so a failure is shown here and
// can be answered with another LBA. The conditions are tested again because the method can be
// called without the button.
void VirtualDiskDialog::runReconstruction() {
  if (!m_run->isEnabled() || !m_params.disk) return;
  auto opened = m_provider.open(*m_params.disk, disk::OpenMode::Read);
  if (!opened) {
    setCompliance(Compliance::Unreadable);
    return;
  }
  switch (buildFragmentTable(*opened.value(), m_params)) {
    case FragmentTableStatus::Built: closeWith(widgets::cmd::kVirtualDiskTree); return;
    // The flag is cleared before setCompliance(), whose refresh of the buttons then switches RUN
    // RECONSTRUCTION off.
    case FragmentTableStatus::NotConsistent: m_params.consistent = false; setCompliance(Compliance::Empty); return;
    case FragmentTableStatus::NoMft: m_params.consistent = false; setCompliance(Compliance::NoMft); return;
    case FragmentTableStatus::EmptyMft: m_params.consistent = false; setCompliance(Compliance::EmptyMft); return;
    case FragmentTableStatus::AttributeListInMft:
      // As the tree scan of a logical disk says it: the MFT's runs lie partly in other records.
      m_params.consistent = false;
      // The compliance is not changed in this case, so the buttons are refreshed directly, and
      // before the message, so that they are already right behind it.
      updateButtons();
      widgets::showMessage(texts::kAttributeListMessage, m_lang, widgets::MessageIcon::Error);
      return;
  }
}

// The command is noted before accept() ends the modal loop; VirtualDiskCommand::openDialog() then
// reads it and posts it.
void VirtualDiskDialog::closeWith(int command) {
  m_followUp = command;
  accept();
}

QString VirtualDiskDialog::complianceText() const { return m_compliancePane->text(); }

// A null entry exists only as row 0 of V_BOOT, where the answer is the name of the checked file
// system, or empty when none is checked. A row out of range gives an empty string.
QString VirtualDiskDialog::valueText(int row) const {
  if (row < 0 || row >= valueRows()) return {};
  const QLabel* v = m_values[static_cast<std::size_t>(row)];
  if (v != nullptr) return v->text();
  for (std::size_t i = 0; i < 3; ++i)
    if (m_fileSystems[i] != nullptr && m_fileSystems[i]->isChecked()) return m_fileSystems[i]->text();
  return {};
}

// The lines exist in the FILE record dialog only; for the other kinds, as for a number out of
// range, the result is empty.
QString VirtualDiskDialog::lineText(int line) const {
  if (line < 0 || line >= static_cast<int>(kRecordLines) || m_lines[static_cast<std::size_t>(line)] == nullptr) return {};
  return m_lines[static_cast<std::size_t>(line)]->text();
}

// Uses the order in which build() creates the buttons. The result is null for None, and in the
// dialogs that have no such buttons.
QRadioButton* VirtualDiskDialog::fileSystemButton(FsType type) const {
  switch (type) {
    case FsType::Ntfs: return m_fileSystems[0];
    case FsType::Fat32: return m_fileSystems[1];
    case FsType::Fat16: return m_fileSystems[2];
    case FsType::None: break;
  }
  return nullptr;
}

}  // namespace vartena::vdisk::ui
