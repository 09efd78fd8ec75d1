/*
 * Builds the disk-choice dialog and turns what is typed into a checked scan request. Each change
 * of the drive field first drops the previous disk, then asks decideDriveField about the new
 * character, and either fills the range and enables the analysis button or warns and empties the
 * field. The analysis button checks the range against the chosen disk's highest sector and stores
 * the choice before accepting. A visit to the folder button, whatever its outcome, also drops the
 * disk, because the decision depends on the folder.
 */
#include "diagnostics/ui/vdn_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "diagnostics/disk_choice_picture.h"
#include "diagnostics/drive_field.h"
#include "diagnostics/ui/disk_table_view.h"
#include "diagnostics/ui/screen_fit.h"
#include "disk/number_text.h"
#include "filters/ui/ailtr_dialog.h"
#include "state/termination.h"
#include "texts/cp1251.h"
#include "texts/diagnostic_texts.h"
#include "widgets/message_box.h"

namespace vartena::diagnostics::ui {
namespace {

QString text(const texts::TextPair& pair, texts::UiLanguage lang) { return QString::fromUtf8(pair.in(lang)); }

// Only an absolute path to an existing directory passes. The empty test must come before front(),
// which is undefined on an empty string. stat follows symbolic links, so a link to a directory
// passes too.
bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The dialog keeps a reference to app, which must outlive it, but works on its own copy of the
// program folder, so choosing another folder here leaves app.programFolder unchanged.
VdnDialog::VdnDialog(app::AppState& app, QWidget* owner, std::string sysRoot)
    : QDialog(owner), m_app(app), m_sysRoot(std::move(sysRoot)), m_folder(app.programFolder) {
  const texts::UiLanguage lang = app.language;
  setModal(true);
  setWindowTitle(text(texts::kVdnTitle, lang));
  // Both modal steps go through replaceable functions, so a caller can run the dialog without the
  // real folder and filter windows.
  m_chooser = [](QWidget* w, const QString& current) { return QFileDialog::getExistingDirectory(w, QString(), current); };
  m_ailtr = [](filters::ui::AiltrDialog& d) { d.exec(); };

  // The disk table lies at the window's own origin, as its picture's positions say.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("vdnContent"));
  auto* page = new QVBoxLayout(content);
  page->setContentsMargins(0, 0, 0, 0);
  m_table = new DiskTableView(diskChoicePicture(app.partitions, lang), content);
  page->addWidget(m_table);
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(10, 0, 10, 10);
  page->addLayout(layout);

  auto* row = new QHBoxLayout;
  auto* driveGroup = new QGroupBox(text(texts::kVdnDriveGroup, lang), content);
  auto* driveGrid = new QGridLayout(driveGroup);
  driveGrid->addWidget(new QLabel(text(texts::kVdnLetterLabel, lang), driveGroup), 0, 0);
  driveGrid->addWidget(new QLabel(text(texts::kVdnOr, lang), driveGroup), 1, 0);
  driveGrid->addWidget(new QLabel(text(texts::kVdnNumberLabel, lang), driveGroup), 2, 0);
  m_drive = new QLineEdit(driveGroup);
  m_drive->setObjectName(QStringLiteral("vdnDrive"));
  m_drive->setMaxLength(1);
  m_drive->setFixedWidth(36);
  // One field serves both the letter and the number, so it spans the three label rows.
  driveGrid->addWidget(m_drive, 0, 1, 3, 1, Qt::AlignVCenter);
  row->addWidget(driveGroup);

  auto* rangeGroup = new QGroupBox(text(texts::kVdnRangeGroup, lang), content);
  auto* rangeGrid = new QGridLayout(rangeGroup);
  // Up to 13 digits, matching the parseDecimal13 calls in onAnalyze. The pattern also accepts an
  // empty field, which is what noDisk leaves behind.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,13}")), this);
  m_first = new QLineEdit(rangeGroup);
  m_first->setObjectName(QStringLiteral("vdnFirst"));
  m_last = new QLineEdit(rangeGroup);
  m_last->setObjectName(QStringLiteral("vdnLast"));
  for (QLineEdit* e : {m_first, m_last}) {
    e->setMaxLength(13);
    e->setValidator(digits);
    e->setMinimumWidth(130);
  }
  rangeGrid->addWidget(new QLabel(text(texts::kVdnBeginning, lang), rangeGroup), 0, 0);
  rangeGrid->addWidget(m_first, 0, 1);
  rangeGrid->addWidget(new QLabel(text(texts::kVdnEnding, lang), rangeGroup), 1, 0);
  rangeGrid->addWidget(m_last, 1, 1);
  row->addWidget(rangeGroup);

  auto* searchGroup = new QGroupBox(text(texts::kVdnSearchGroup, lang), content);
  auto* searchLayout = new QVBoxLayout(searchGroup);
  m_ntfs = new QCheckBox(text(texts::kVdnNtfs, lang), searchGroup);
  m_fat = new QCheckBox(text(texts::kVdnFat, lang), searchGroup);
  m_ntfs->setChecked(true);
  m_fat->setChecked(false);
  m_filter = new QPushButton(text(texts::kVdnFilter, lang), searchGroup);
  // Push buttons in a QDialog are auto-default and would take Enter when focused. Switching that
  // off here and on the folder button leaves Enter to the analysis button.
  m_filter->setAutoDefault(false);
  searchLayout->addWidget(m_ntfs);
  searchLayout->addWidget(m_fat);
  searchLayout->addWidget(m_filter);
  row->addWidget(searchGroup);
  layout->addLayout(row);

  auto* folderGroup = new QGroupBox(text(texts::kVdnFolderGroup, lang), content);
  auto* folderLayout = new QHBoxLayout(folderGroup);
  m_folderButton = new QPushButton(folderGroup);
  m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  m_folderButton->setAutoDefault(false);
  m_folderLabel = new QLabel(QString::fromStdString(m_folder), folderGroup);
  m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  folderLayout->addWidget(m_folderButton);
  folderLayout->addWidget(m_folderLabel, 1);
  layout->addWidget(folderGroup);

  m_analyze = new QPushButton(text(texts::kVdnAnalyze, lang), content);
  m_analyze->setDefault(true);
  m_analyze->setEnabled(false);
  layout->addWidget(m_analyze, 0, Qt::AlignHCenter);

  // The dialog never opens larger than the screen: what does not fit scrolls.
  fitToScreen(this, content);

  // Connected only after every widget exists, since the drive handler writes to both range fields
  // and the analysis button.
  connect(m_drive, &QLineEdit::textChanged, this, [this](const QString& t) { onDriveChanged(t); });
  connect(m_analyze, &QPushButton::clicked, this, [this] { onAnalyze(); });
  connect(m_folderButton, &QPushButton::clicked, this, [this] { onFolder(); });
  connect(m_filter, &QPushButton::clicked, this, [this] { onFilter(); });
  m_drive->setFocus();
}

// Forgets the disk but leaves the typed character alone. m_target and m_highest keep their old
// values, which is harmless as onAnalyze reads them only while m_chosen is set.
void VdnDialog::noDisk() {
  m_chosen = false;
  m_analyze->setEnabled(false);
  m_first->clear();
  m_last->clear();
}

// Clearing a filled drive field emits textChanged and re-enters onDriveChanged with an empty text,
// which stops right after noDisk. An already empty field emits nothing, hence the direct noDisk
// call first.
void VdnDialog::reset() {
  noDisk();
  m_drive->clear();
  m_drive->setFocus();
}

void VdnDialog::onDriveChanged(const QString& typed) {
  // Runs before any decision, so a refused or erased character can't leave the previous disk's
  // range ready to start.
  noDisk();
  if (typed.isEmpty()) return;
  const std::uint8_t code = texts::unicodeToCp1251(texts::latinLookalike(typed.at(0).unicode()));
  // m_app.disks is dereferenced here and must be set before anything is typed.
  const DriveFieldDecision d = decideDriveField(code, m_app.partitions, *m_app.disks, m_folder, m_sysRoot);
  if (const texts::MessagePair* m = driveFieldMessage(d.verdict)) {
    widgets::showMessage(*m, m_app.language, widgets::MessageIcon::Warning);
    reset();
    return;
  }
  // This verdict has no message: the typed character stays, with no disk chosen.
  if (d.verdict == DriveFieldVerdict::Empty) return;
  m_target = {d.driveLetter, d.disk};
  // Kept apart from the range field, which the user may edit, as the limit for onAnalyze.
  m_highest = d.highestLba;
  m_first->setText(QString::fromStdString(disk::formatDecimal64(d.firstLba)));
  m_last->setText(QString::fromStdString(disk::formatDecimal64(d.highestLba)));
  m_chosen = true;
  m_analyze->setEnabled(true);
}

void VdnDialog::onAnalyze() {
  if (!m_chosen) return;
  bool corrected = false;
  disk::Lba first = disk::parseDecimal13(m_first->text().toStdString());
  // A first sector beyond the disk goes back to 0, not to the nearest valid sector. With a highest
  // sector of 999, a typed range of 1500 to 2000 becomes 0 to 999.
  if (first > m_highest) {
    first = 0;
    m_first->setText(QStringLiteral("0"));
    corrected = true;
  }
  const disk::Lba last = disk::parseDecimal13(m_last->text().toStdString());
  if (last > m_highest) {
    m_last->setText(QString::fromStdString(disk::formatDecimal64(m_highest)));
    corrected = true;
  }
  // A corrected range is only shown; the user has to press the button again to accept the new
  // numbers.
  if (corrected) return;
  // Equal ends pass, giving a range of one sector.
  if (first > last) {
    widgets::showMessage(texts::kReversedRangeMessage, m_app.language, widgets::MessageIcon::Warning);
    return;
  }
  // The only place that fills m_choice, so choice() stays empty until a range has passed every
  // check above.
  m_choice = VdnChoice{m_target, first, last, m_folder, m_ntfs->isChecked(), m_fat->isChecked()};
  accept();
}

void VdnDialog::onFolder() {
  const std::string remembered = m_folder;
  const std::string chosen = m_chooser(this, QString::fromStdString(m_folder)).toStdString();
  // A cancelled chooser returns an empty string, which fails this test as well: the warning
  // appears and the old folder stays.
  if (!isFolder(chosen)) {
    widgets::showMessage(texts::kWrongFolderMessage, m_app.language, widgets::MessageIcon::Warning);
    m_folder = remembered;
  } else {
    m_folder = chosen;
  }
  m_folderLabel->setText(QString::fromStdString(m_folder));
  // The disk is chosen again against the new folder.
  reset();
}

void VdnDialog::onFilter() {
  // The filter dialog lives on this stack frame, so a replaced runner must be done with it before
  // returning.
  filters::ui::AiltrDialog dialog(m_app.filter, m_app.language, this);
  m_ailtr(dialog);
}

void VdnDialog::closeEvent(QCloseEvent* event) {
  // An ignored close event keeps QDialog from closing the window by itself; the run is ended
  // explicitly instead.
  event->ignore();
  state::endProcess();
}

// QDialog sends Escape here, and the empty body swallows it.
void VdnDialog::reject() {
  // Escape does not leave the dialog; its close box ends the run.
}

}  // namespace vartena::diagnostics::ui
