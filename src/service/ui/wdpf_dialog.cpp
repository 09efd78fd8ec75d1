/*
 * Collects the disk, the sector range, the folder and the file name of a dump and passes them to
 * the record hook as a DumpChoice. The number fields hold the range as text; normalise() brings
 * them into agreement, first limiting the start to m_lastLba and then letting normaliseDumpRange()
 * work out the end and the count by the mode in m_state. The state and the program folder are
 * references to the caller's objects, so changes outlast the dialog and both objects must outlive
 * it.
 */
#include "service/ui/wdpf_dialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include "disk/number_text.h"
#include "service/ui/disk_rows.h"
#include "texts/dump_texts.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

QLineEdit* numberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(13);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,13}")), edit));
  edit->setFont(diskRowFont());
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
  return edit;
}

std::uint64_t parsed(const QLineEdit* edit) { return disk::parseDecimal13(edit->text().toStdString()); }

}  // namespace

// The environment is completed here, so chooseFile() can call its hook even when the caller passed
// an empty one.
WdpfDialog::WdpfDialog(const std::array<disk::DiskRecord, disk::kMaxDisks>& records, DumpDialogState& state,
                       std::string& programFolder, disk::Lba startLba, texts::UiLanguage lang, ServiceEnvironment env,
                       QWidget* parent)
    : QDialog(parent), m_records(records), m_state(state), m_programFolder(programFolder), m_lang(lang),
      m_env(completed(std::move(env))) {
  setWindowTitle(q(texts::kWdpfTitle, lang));
  auto* layout = new QVBoxLayout(this);

  auto* source = new QGroupBox(q(texts::kWdpfSourceGroup, lang), this);
  auto* sourceRow = new QHBoxLayout(source);
  auto* startGroup = new QGroupBox(q(texts::kWdpfStartGroup, lang), source);
  auto* startRow = new QHBoxLayout(startGroup);
  m_start = numberEdit(startGroup);
  m_startApply = new QPushButton(q(texts::kWdpfApply, lang), startGroup);
  startRow->addWidget(m_start);
  startRow->addWidget(m_startApply);
  auto* endGroup = new QGroupBox(q(texts::kWdpfEndGroup, lang), source);
  auto* endGrid = new QGridLayout(endGroup);
  m_end = numberEdit(endGroup);
  m_count = numberEdit(endGroup);
  m_endApply = new QPushButton(q(texts::kWdpfApply, lang), endGroup);
  m_countApply = new QPushButton(q(texts::kWdpfApply, lang), endGroup);
  endGrid->addWidget(new QLabel(q(texts::kWdpfEndLabel, lang), endGroup), 0, 0);
  endGrid->addWidget(m_end, 0, 1);
  endGrid->addWidget(m_endApply, 0, 2);
  endGrid->addWidget(new QLabel(q(texts::kWdpfCountLabel, lang), endGroup), 1, 0);
  endGrid->addWidget(m_count, 1, 1);
  endGrid->addWidget(m_countApply, 1, 2);
  sourceRow->addWidget(startGroup);
  sourceRow->addWidget(endGroup);
  layout->addWidget(source);

  auto* nameGroup = new QGroupBox(q(texts::kWdpfNameGroup, lang), this);
  auto* nameRow = new QHBoxLayout(nameGroup);
  m_name = new QLineEdit(nameGroup);
  // setText() cuts a longer name to this limit as well. record() reads the name back from the
  // field, so the name shown is the one used.
  m_name->setMaxLength(static_cast<int>(kDumpNameLength));
  nameRow->addWidget(m_name);
  auto* folderGroup = new QGroupBox(q(texts::kWdpfFolderGroup, lang), this);
  auto* folderRow = new QHBoxLayout(folderGroup);
  m_folderButton = new QPushButton(folderGroup);
  m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  m_folder = new QLabel(folderGroup);
  m_folder->setMinimumWidth(360);
  folderRow->addWidget(m_folderButton);
  folderRow->addWidget(m_folder, 1);
  layout->addWidget(nameGroup);
  layout->addWidget(folderGroup);

  auto* disks = new QGroupBox(q(texts::kWdpfDisksGroup, lang), this);
  auto* disksLayout = new QVBoxLayout(disks);
  // One column of radio buttons, which is why the later calls on m_rows pass column 0.
  m_rows = new DiskRows(DiskRows::Choice::Radio, {QString()}, q(texts::kWdpfListHeader, lang), lang, disks);
  disksLayout->addWidget(m_rows);
  layout->addWidget(disks);
  m_recordButton = new QPushButton(q(texts::kWdpfRecord, lang), this);
  m_recordButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_recordButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // Opening: the folder and the name, the disks, the remembered disk, the viewer's sector as start.
  m_folder->setText(QString::fromStdString(m_programFolder));
  m_name->setText(QString::fromStdString(m_state.fileName));
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& r = m_records[static_cast<std::size_t>(n)];
    m_rows->setRecord(n, r);
    m_rows->button(0, n)->setEnabled(r.present);
  }
  // The remembered number is checked for range before it is used as an index, and for presence
  // because that disk may be gone by now. setChecked() does not emit clicked, so choose() would
  // not run and m_lastLba is worked out here.
  if (disk::validDiskNumber(m_state.disk) && m_records[static_cast<std::size_t>(m_state.disk)].present) {
    m_rows->button(0, m_state.disk)->setChecked(true);
    const std::uint64_t sectors = m_records[static_cast<std::size_t>(m_state.disk)].sizeBytes / disk::kSectorSize;
    // With 512-byte sectors, 1048576 bytes are 2048 sectors and the last LBA is 2047. A size of 0
    // is kept apart because 0 - 1 would wrap to the largest unsigned value.
    m_lastLba = sectors == 0 ? 0 : sectors - 1;
  }
  m_start->setText(QString::fromStdString(disk::formatDecimal64(startLba)));
  m_count->setText(QString::number(m_state.count));
  // Without a disk there is no last sector to correct against yet; choosing one corrects the start.
  if (m_rows->checked(0) >= 0) normalise();

  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n)
    connect(m_rows->button(0, n), &QAbstractButton::clicked, this, [this, n] { choose(n); });
  connect(m_startApply, &QPushButton::clicked, this, [this] { normalise(); });
  // The mode is set before normalise() so that the range is worked out by the field just applied.
  // It stays in m_state, so the start's button and record() go on using it.
  connect(m_endApply, &QPushButton::clicked, this, [this] {
    m_state.mode = DumpRangeMode::End;
    normalise();
  });
  connect(m_countApply, &QPushButton::clicked, this, [this] {
    m_state.mode = DumpRangeMode::Count;
    normalise();
  });
  connect(m_folderButton, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(m_recordButton, &QPushButton::clicked, this, [this] { record(); });
}

// Corrects only the start. The end and the count keep their text, possibly from a larger disk,
// until normalise() runs from one of the apply buttons or from record().
void WdpfDialog::choose(disk::DiskNumber n) {
  m_state.disk = n;
  // The real last sector, not cylinders x 255 x 63 - 1: no sector past the last cylinder is lost.
  const std::uint64_t sectors = m_records[static_cast<std::size_t>(n)].sizeBytes / disk::kSectorSize;
  m_lastLba = sectors == 0 ? 0 : sectors - 1;
  correctStart();
}

// A start of 5000 on a disk whose last LBA is 2047 becomes 2047. A start in range is written back
// too, which gives it the common number format.
void WdpfDialog::correctStart() {
  disk::Lba start = parsed(m_start);
  if (start > m_lastLba) start = m_lastLba;
  m_start->setText(QString::fromStdString(disk::formatDecimal64(start)));
}

// The start has to be corrected first because it is read back from its field for the range. The
// count is kept in m_state and shown at the next opening; the end is not kept, as it is derived
// again.
void WdpfDialog::normalise() {
  correctStart();
  const DumpRange r = normaliseDumpRange(parsed(m_start), parsed(m_end), parsed(m_count), m_state.mode, m_lastLba);
  m_count->setText(QString::fromStdString(disk::formatDecimal64(r.count)));
  m_end->setText(QString::fromStdString(disk::formatDecimal11(r.end)));
  m_state.count = r.count;
}

// Splits the path at its last slash: "/tmp/a.bin" gives the folder "/tmp" and the name "a.bin".
// For "/a.bin" the slash is at 0 and the part before it is empty, so the root is written out. A
// cancelled dialog returns before anything is changed.
void WdpfDialog::chooseFile() {
  QString filters = q(texts::kWdpfJpgFilter, m_lang) + QStringLiteral(";;") + q(texts::kWdpfAllFilter, m_lang);
  const QString path = m_env.chooseFile(this, q(texts::kWdpfFileDialogTitle, m_lang),
                                        QString::fromStdString(m_programFolder), filters);
  if (path.isEmpty()) return;
  const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
  if (slash < 0) return;
  // The folder becomes the program folder: later result and report files go there too.
  m_programFolder = slash == 0 ? std::string("/") : path.left(slash).toStdString();
  m_state.fileName = path.mid(slash + 1).toStdString();
  m_folder->setText(QString::fromStdString(m_programFolder));
  m_name->setText(QString::fromStdString(m_state.fileName));
}

// Normalises first, so the fields show the corrected range before the hook runs, then reads the
// range from those same fields. The name is taken from its field because it may have been typed
// over since chooseFile(). The dialog is not closed here, and without a hook only the state and
// the fields are updated.
void WdpfDialog::record() {
  normalise();
  m_state.fileName = m_name->text().toStdString();
  DumpChoice choice;
  choice.disk = m_rows->checked(0);
  choice.range = normaliseDumpRange(parsed(m_start), parsed(m_end), parsed(m_count), m_state.mode, m_lastLba);
  choice.folder = m_programFolder;
  choice.fileName = m_state.fileName;
  if (m_recordHook) m_recordHook(choice);
}

}  // namespace vartena::service::ui
