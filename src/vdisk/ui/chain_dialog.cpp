/*
 * Lets the user describe a virtual disk by its MFT chains and hands the result over through the
 * VirtualDiskParams reference it was given. Choosing a disk empties and unlocks the fields; the
 * table is then filled by an import, which reads the disk, stores into m_params.chains and shows
 * that table, or by typing. Typed values stay in the widgets until run() collects them, has
 * checkTable() judge them and, if they pass, stores them and accepts. The chosen disk's sector
 * count goes into the import and the checks, so both return at once while no disk is set.
 */
#include "vdisk/ui/chain_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "texts/chain_texts.h"
#include "vdisk/ui/disk_choice_list.h"
#include "widgets/message_box.h"

namespace vartena::vdisk::ui {
namespace {

constexpr int kMaxLbaDigits = 19;  // every 64-bit LBA

QString qtext(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

QFont fixedFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// The validator is a child of the edit and goes with it. An empty text matches the pattern too, so
// Enter in an empty field still emits returnPressed. The pattern's 19 and kMaxLbaDigits have to
// change together.
QLineEdit* numberEdit(QWidget* parent, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,19}")), edit));
  edit->setMaxLength(kMaxLbaDigits);
  edit->setMinimumWidth(width);
  edit->setFont(fixedFont());
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

// The digits of a field as a number; nothing when it is empty or too large.
std::optional<std::uint64_t> numberOf(const QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  // Nineteen nines are still below 2^64 (about 1.8e19), so a full field converts without overflow.
  const qulonglong value = text.toULongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

// Has a text for a failed import. Imported shares the "not found" ending with NoChain just to
// complete the switch: applyImport() asks for a message after a failure only.
const texts::MessagePair& importMessage(ChainImportStatus status) {
  switch (status) {
    case ChainImportStatus::Imported:
    case ChainImportStatus::NoChain: break;
    case ChainImportStatus::Unreadable: return texts::kChainUnreadableMessage;
    case ChainImportStatus::NotBootSector: return texts::kChainNotBootMessage;
    case ChainImportStatus::NotMft: return texts::kChainNotMftMessage;
    case ChainImportStatus::NotFileRecord: return texts::kChainNotRecordMessage;
  }
  return texts::kChainNotFoundMessage;
}

}  // namespace

// Keeps references to params, disks and tables, so all three must outlive the dialog. The widgets
// have to be built before anything else, since the restoring of the disk below already works on
// them.
ChainDialog::ChainDialog(VirtualDiskParams& params, disk::DiskProvider& disks, const disk::PartitionTables& tables,
                         texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_params(params), m_provider(disks), m_tables(tables), m_lang(lang) {
  build(tables);
  // The dialog opens with empty fields; a disk chosen before is chosen again.
  m_params.chains = {};
  // The stored number is used as an index as it stands, so it must lie within tables.disks. A disk
  // that has since gone absent is treated like none.
  if (m_params.disk && tables.disks[static_cast<std::size_t>(*m_params.disk)].record.present) {
    // setChosen() does not call the chosen hook, so the parameters stored for this disk are not
    // set up anew.
    m_disks->setChosen(m_params.disk);
    setEnabledFields(true);
  } else {
    // With the number gone, applyImport() and run() return at once, in step with the disabled
    // fields.
    m_params.disk.reset();
    setEnabledFields(false);
  }
}

void ChainDialog::build(const disk::PartitionTables& tables) {
  setWindowTitle(qtext(texts::kChainTitle, m_lang));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* calc = new QGroupBox(qtext(texts::kChainCalculationData, m_lang), this);
  auto* dataRow = new QHBoxLayout(calc);
  auto* imports = new QGroupBox(qtext(texts::kChainImportLbas, m_lang), calc);
  auto* importGrid = new QGridLayout(imports);
  const texts::TextPair* labels[3] = {&texts::kChainImportBoot, &texts::kChainImportMft, &texts::kChainImportRecord};
  const char* names[3] = {"importBoot", "importMft", "importRecord"};
  // The index i serves three purposes: the label goes to grid row 2i, the field and its button to
  // row 2i + 1, and i itself is the import kind. For i = 1 the label is in row 2 and the field in
  // row 3.
  for (std::size_t i = 0; i < 3; ++i) {
    const int r = static_cast<int>(i);
    importGrid->addWidget(new QLabel(qtext(*labels[i], m_lang), imports), 2 * r, 0, 1, 2);
    m_imports[i] = numberEdit(imports, 170);
    m_imports[i]->setObjectName(QString::fromLatin1(names[i]));
    importGrid->addWidget(m_imports[i], 2 * r + 1, 0);
    m_importButtons[i] = new QPushButton(qtext(texts::kChainApply, m_lang), imports);
    // Push buttons in a QDialog are auto-default, so Enter in a field would also click one of
    // them. Here Enter applies the import of its own field through returnPressed.
    m_importButtons[i]->setAutoDefault(false);
    importGrid->addWidget(m_importButtons[i], 2 * r + 1, 1);
    // Relies on the enumerators running 0, 1, 2 in the order of labels and names; index() in the
    // header makes the reverse conversion.
    const auto kind = static_cast<ChainImportKind>(i);
    connect(m_importButtons[i], &QPushButton::clicked, this, [this, kind] { applyImport(kind); });
    connect(m_imports[i], &QLineEdit::returnPressed, this, [this, kind] { applyImport(kind); });
  }
  dataRow->addWidget(imports);
  m_disks = new DiskChoiceList(qtext(texts::kChainSourceDisk, m_lang), tables, m_lang, calc);
  dataRow->addWidget(m_disks, 1);
  layout->addWidget(calc);

  auto* virtualParams = new QGroupBox(qtext(texts::kChainVirtualParams, m_lang), this);
  auto* virtualRow = new QHBoxLayout(virtualParams);
  virtualRow->addWidget(new QLabel(qtext(texts::kChainVirtualStart, m_lang), virtualParams));
  m_start = numberEdit(virtualParams, 170);
  m_start->setObjectName(QStringLiteral("virtualStart"));
  virtualRow->addWidget(m_start);
  virtualRow->addSpacing(24);
  virtualRow->addWidget(new QLabel(qtext(texts::kChainClusterSize, m_lang), virtualParams));
  m_cluster = numberEdit(virtualParams, 60);
  m_cluster->setObjectName(QStringLiteral("clusterSize"));
  // Replaces the 19-digit limit set by numberEdit(), so 999 is the largest cluster size that fits.
  m_cluster->setMaxLength(3);
  virtualRow->addWidget(m_cluster);
  virtualRow->addStretch(1);
  layout->addWidget(virtualParams);

  auto* fragments = new QGroupBox(qtext(texts::kChainFragments, m_lang), this);
  auto* rows = new QGridLayout(fragments);
  auto* heading = new QLabel(qtext(texts::kChainRowsHeading, m_lang), fragments);
  heading->setFont(fixedFont());
  rows->addWidget(heading, 0, 0, 1, 8);
  // The rows stand in two halves side by side, the second starting at grid column 4. With eight
  // rows, i = 5 gives column 4 and grid row 1 + 5 % 4 = 2, next to the row of i = 1.
  for (std::size_t i = 0; i < kChainRows; ++i) {
    const int column = i < kChainRows / 2 ? 0 : 4;
    const int r = 1 + static_cast<int>(i % (kChainRows / 2));
    m_boxes[i] = new QCheckBox(QString::number(i + 1), fragments);
    m_boxes[i]->setFont(fixedFont());
    m_rowStarts[i] = numberEdit(fragments, 150);
    m_rowEnds[i] = numberEdit(fragments, 150);
    rows->addWidget(m_boxes[i], r, column);
    rows->addWidget(m_rowStarts[i], r, column + 1);
    rows->addWidget(m_rowEnds[i], r, column + 2);
    if (column == 0) rows->setColumnMinimumWidth(3, 24);
    // toggled also fires when the program changes a box, so code that does this blocks the box's
    // signals first. Clearing a box needs no check.
    connect(m_boxes[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (on) rowBoxSet(i);
    });
  }
  layout->addWidget(fragments);

  auto* runRow = new QHBoxLayout;
  runRow->addStretch(1);
  m_run = new QPushButton(qtext(texts::kChainRun, m_lang), this);
  m_run->setObjectName(QStringLiteral("run"));
  m_run->setAutoDefault(false);
  runRow->addWidget(m_run);
  runRow->addStretch(1);
  layout->addLayout(runRow);

  m_disks->setChosenHook([this](disk::DiskNumber n) {
    chooseDisk(n, m_tables.disks[static_cast<std::size_t>(n)].record);
  });
  connect(m_run, &QPushButton::clicked, this, [this] { run(); });
}

// The qualified call is needed because this method hides the free function of the same name. The
// old fields are emptied since their LBAs were meant for the disk chosen before; a click on the
// disk already chosen empties them as well.
void ChainDialog::chooseDisk(disk::DiskNumber n, const disk::DiskRecord& record) {
  vdisk::chooseDisk(m_params, n, record);
  for (QLineEdit* e : m_imports) e->clear();
  m_start->clear();
  m_cluster->clear();
  clearRowFields();
  setEnabledFields(true);
}

// Leaves the disk list out, so a disk can still be chosen while the rest is locked.
void ChainDialog::setEnabledFields(bool enabled) {
  for (QLineEdit* e : m_imports) e->setEnabled(enabled);
  for (QPushButton* b : m_importButtons) b->setEnabled(enabled);
  m_start->setEnabled(enabled);
  m_cluster->setEnabled(enabled);
  for (std::size_t i = 0; i < kChainRows; ++i) {
    m_boxes[i]->setEnabled(enabled);
    m_rowStarts[i]->setEnabled(enabled);
    m_rowEnds[i]->setEnabled(enabled);
  }
  m_run->setEnabled(enabled);
}

void ChainDialog::clearRowFields() {
  for (std::size_t i = 0; i < kChainRows; ++i) {
    const QSignalBlocker block(m_boxes[i]);
    m_boxes[i]->setChecked(false);
    m_rowStarts[i]->clear();
    m_rowEnds[i]->clear();
  }
}

// Writes m_params.chains into the fields. A row that is not set is shown blank, not as two zeros,
// while the start and cluster size are shown even when zero.
void ChainDialog::showTable() {
  const ChainTable& t = m_params.chains;
  m_start->setText(QString::number(t.virtualStart));
  m_cluster->setText(QString::number(t.sectorsPerCluster));
  for (std::size_t i = 0; i < kChainRows; ++i) {
    // Without the block, setChecked(true) would run rowBoxSet() before the two fields below are
    // filled. It would check the old texts and could empty the row with a message.
    const QSignalBlocker block(m_boxes[i]);
    m_boxes[i]->setChecked(t.rows[i].set);
    m_rowStarts[i]->setText(t.rows[i].set ? QString::number(t.rows[i].start) : QString());
    m_rowEnds[i]->setText(t.rows[i].set ? QString::number(t.rows[i].end) : QString());
  }
}

// The extra text is appended as it is, so a caller that wants it on its own line brings the line
// breaks.
void ChainDialog::message(const texts::MessagePair& pair, bool warning, const std::string& extra) {
  widgets::showMessage(widgets::MessageRequest{warning ? widgets::MessageIcon::Warning : widgets::MessageIcon::Error,
                                               pair.title.in(m_lang), std::string(pair.text.in(m_lang)) + extra, false});
}

// Goes from the typed LBA to a filled table: clear what the import replaces, read the disk, store,
// then show. An empty field counts as LBA 0.
void ChainDialog::applyImport(ChainImportKind kind) {
  if (!m_params.disk) return;
  // Each import empties the other two fields and every row.
  for (std::size_t i = 0; i < m_imports.size(); ++i)
    if (i != index(kind)) m_imports[i]->clear();
  clearRowFields();
  const disk::Lba input = numberOf(m_imports[index(kind)]).value_or(0);
  const std::uint64_t sectors = m_params.geometry.totalSectors;
  ChainImport imported;
  // Set beforehand for the case that the disk does not open: importChains() is then skipped and
  // this status picks the message.
  imported.status = ChainImportStatus::Unreadable;
  if (auto opened = m_provider.open(*m_params.disk, disk::OpenMode::Read))
    imported = importChains(*opened.value(), kind, input, sectors);
  storeImport(imported, m_params.chains);
  // With input 0 the field keeps its text, so one left empty does not turn into "0".
  if (input != 0) m_imports[index(kind)]->setText(QString::number(imported.inputLba));
  // An unreadable sector gets the error icon; the other failures, where the sector is not what was
  // asked for, get the warning icon.
  if (imported.status != ChainImportStatus::Imported) {
    // The rows stay empty and open for typing.
    message(importMessage(imported.status), imported.status != ChainImportStatus::Unreadable);
    return;
  }
  showTable();
  // Leaving fragments out does not undo the import: the table is already on screen, and the
  // warning adds how many did not get in.
  if (m_params.chains.fragmentsLeftOut != 0) {
    const std::string text =
        texts::kChainFragmentsLeftOutLead.in(m_lang) + std::to_string(m_params.chains.fragmentsLeftOut);
    widgets::showMessage(widgets::MessageRequest{widgets::MessageIcon::Warning,
                                                 texts::kChainFragmentsLeftOutTitle.in(m_lang), text, false});
  }
}

// Reads the numbers whether or not the box is set; an empty field gives 0.
ChainRow ChainDialog::typedRow(std::size_t row) const {
  ChainRow r;
  r.set = m_boxes[row]->isChecked();
  r.start = numberOf(m_rowStarts[row]).value_or(0);
  r.end = numberOf(m_rowEnds[row]).value_or(0);
  return r;
}

ChainTable ChainDialog::typedTable() const {
  // Starts from the stored table so that what has no field here, such as fragmentsLeftOut from the
  // last import, is carried over.
  ChainTable t = m_params.chains;
  t.virtualStart = numberOf(m_start).value_or(0);
  const std::uint64_t spc = numberOf(m_cluster).value_or(0);
  // A plain cast would keep the low 32 bits and turn 4294967297 into 1; such a value becomes 0
  // instead. With three digits in the field it cannot occur, so this matters only if the field
  // gets longer.
  t.sectorsPerCluster = spc > 0xFFFFFFFFULL ? 0 : static_cast<std::uint32_t>(spc);
  for (std::size_t i = 0; i < kChainRows; ++i) t.rows[i] = typedRow(i);
  return t;
}

// Runs after the box has changed, so typedRow() already sees the row as set. The row is judged
// against the start field as it is now, with 0 for an empty one. Later edits to a set row are not
// checked here; run() checks the whole table again.
void ChainDialog::rowBoxSet(std::size_t row) {
  const ChainRow r = typedRow(row);
  if (checkRow(r, numberOf(m_start).value_or(0), m_params.geometry.totalSectors) == RowCheck::Valid) return;
  const QSignalBlocker block(m_boxes[row]);
  m_boxes[row]->setChecked(false);
  m_rowStarts[row]->clear();
  m_rowEnds[row]->clear();
  message(texts::kChainBadRowMessage, false);
}

void ChainDialog::run() {
  if (!m_params.disk) return;
  // Collected into a local table first: when the check refuses it, m_params.chains and the fields
  // stay as they were and the user can correct them.
  const ChainTable table = typedTable();
  const ChainTableVerdict verdict = checkTable(table, m_params.geometry.totalSectors);
  switch (verdict.check) {
    case ChainTableCheck::Ready:
      m_params.chains = table;
      accept();
      return;
    case ChainTableCheck::BadCluster: message(texts::kChainBadClusterMessage, false); return;
    case ChainTableCheck::NoRows: message(texts::kChainNoRowsMessage, false); return;
    case ChainTableCheck::BadRow:
      // verdict.row counts from 0 and the boxes are labelled from 1, so row 2 is reported as 3.
      message(texts::kChainBadRowMessage, false,
              std::string("\r\n\r\n") + texts::kChainRowLead.in(m_lang) + std::to_string(verdict.row + 1));
      return;
  }
}

}  // namespace vartena::vdisk::ui
