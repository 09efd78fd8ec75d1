/*
 * Collects the settings of a photo scan and hands them over as one PhotoScanRequest. Typing an
 * identifier looks up the source, fills the size and region fields and enables FIND; a refused
 * source or a visit to the folder chooser disables it again. The filter handlers write straight
 * into m_search, while numbers and dates stay in the edits until onFind() reads them, then either
 * shows corrected values or stores m_request and accepts. m_disk, m_letter and m_upperLimit are
 * set together once a source has passed its checks, so onFind() relies on FIND being disabled
 * until then.
 */
#include "photo/ui/search_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "disk/number_text.h"
#include "recovery/output_guard.h"
#include "photo/photo_classifier.h"
#include "photo/search_form.h"
#include "photo/ui/ui_text.h"
#include "state/termination.h"
#include "texts/cp1251.h"
#include "texts/photo_texts.h"

namespace vartena::photo::ui {
namespace {

QString defaultFolderChooser(QWidget* parent, const QString& caption, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, caption, start);
}

QString defaultFileChooser(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

// The pattern admits any number of digits and spaces, so setMaxLength() is what bounds the length.
// The validator is owned by the edit and dies with it.
QLineEdit* numberEdit(QWidget* parent, int digits, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(digits);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), edit));
  edit->setMinimumWidth(width);
  return edit;
}

std::uint32_t numberIn(const QLineEdit* edit) { return disk::parseDecimal(edit->text().trimmed().toStdString()); }

QString absolute(const std::string& folder) { return QFileInfo(QString::fromStdString(folder)).absoluteFilePath(); }

}  // namespace

// The app state is kept by reference and read again later for the disks, the partitions and the
// program folder, so it must outlive the dialog. m_folder has to be set before build(), which
// shows it.
SearchDialog::SearchDialog(app::AppState& app, QWidget* owner)
    : QDialog(owner), m_app(app), m_lang(app.language), m_folder(absolute(app.programFolder).toStdString()),
      m_chooseFolder(defaultFolderChooser), m_chooseFile(defaultFileChooser) {
  setModal(true);
  setWindowTitle(qtext(texts::kSearchDialogTitle, m_lang));
  build();
}

void SearchDialog::build() {
  auto* layout = new QVBoxLayout(this);

  auto* source = new QGridLayout;
  m_identifier = new QLineEdit(this);
  // Two characters are allowed although one is wanted: the second must reach onIdentifier() for
  // its message to appear.
  m_identifier->setMaxLength(2);
  m_identifier->setMaximumWidth(48);
  source->addWidget(new QLabel(qtext(texts::kDiskIdLabel, m_lang), this), 0, 0);
  source->addWidget(m_identifier, 0, 1, Qt::AlignLeft);
  layout->addLayout(source);

  auto* limits = new QGroupBox(qtext(texts::kFileSizeLabel, m_lang), this);
  auto* limitRow = new QHBoxLayout(limits);
  m_min = numberEdit(this, 7, 80);
  m_max = numberEdit(this, 8, 90);
  limitRow->addWidget(new QLabel(qtext(texts::kMinimumLabel, m_lang), this));
  limitRow->addWidget(m_min);
  limitRow->addSpacing(16);
  limitRow->addWidget(new QLabel(qtext(texts::kMaximumLabel, m_lang), this));
  limitRow->addWidget(m_max);
  limitRow->addStretch();
  auto* region = new QGroupBox(qtext(texts::kRegionLabel, m_lang), this);
  auto* regionRow = new QHBoxLayout(region);
  m_start = numberEdit(this, 13, 120);
  m_end = numberEdit(this, 13, 120);
  regionRow->addWidget(new QLabel(qtext(texts::kStartLbaLabel, m_lang), this));
  regionRow->addWidget(m_start);
  regionRow->addSpacing(16);
  regionRow->addWidget(new QLabel(qtext(texts::kEndLbaLabel, m_lang), this));
  regionRow->addWidget(m_end);
  regionRow->addStretch();
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(limits);
  numbers->addWidget(region, 1);
  layout->addLayout(numbers);

  auto* folder = new QGroupBox(qtext(texts::kAnalysisFolderLabel, m_lang), this);
  auto* folderRow = new QHBoxLayout(folder);
  m_folderText = new QLabel(QString::fromStdString(m_folder), this);
  m_folderText->setFrameShape(QFrame::StyledPanel);
  m_folderText->setMinimumWidth(360);
  m_folderButton = new QPushButton(qtext(texts::kChooseFolderButton, m_lang), this);
  folderRow->addWidget(m_folderText, 1);
  folderRow->addWidget(m_folderButton);
  layout->addWidget(folder);

  auto* dates = new QGroupBox(this);
  auto* dateGrid = new QGridLayout(dates);
  m_dateBox = new QCheckBox(qtext(texts::kDateFilterSwitch, m_lang), this);
  dateGrid->addWidget(m_dateBox, 0, 0, 1, 7);
  const texts::TextPair* heads[] = {&texts::kYearLabel, &texts::kMonthLabel, &texts::kDayLabel};
  for (int k = 0; k < 3; ++k) dateGrid->addWidget(new QLabel(qtext(*heads[k], m_lang), this), 1, 1 + k);
  for (int k = 0; k < 3; ++k) dateGrid->addWidget(new QLabel(qtext(*heads[k], m_lang), this), 1, 5 + k);
  dateGrid->addWidget(new QLabel(qtext(texts::kDateFromLabel, m_lang), this), 2, 0);
  dateGrid->addWidget(new QLabel(qtext(texts::kDateToLabel, m_lang), this), 2, 4);
  // Fields 0 to 2 hold the start date and 3 to 5 the end date, each as year, month, day; k % 3 ==
  // 0 marks a year, with four digits instead of two. Column 4 is taken by the second label, so
  // field 4, the end month, lands in column 2 + 4 = 6.
  for (int k = 0; k < 6; ++k) {
    m_date[static_cast<std::size_t>(k)] = numberEdit(this, k % 3 == 0 ? 4 : 2, k % 3 == 0 ? 60 : 40);
    m_date[static_cast<std::size_t>(k)]->setMaximumWidth(k % 3 == 0 ? 70 : 50);
    dateGrid->addWidget(m_date[static_cast<std::size_t>(k)], 2, k < 3 ? 1 + k : 2 + k);
  }
  dateGrid->setColumnMinimumWidth(4, 40);
  dateGrid->setColumnStretch(8, 1);
  layout->addWidget(dates);

  auto* sample = new QGroupBox(this);
  auto* sampleGrid = new QGridLayout(sample);
  m_templateButton = new QPushButton(qtext(texts::kTemplateButton, m_lang), this);
  m_model = new QLineEdit(this);
  m_model->setReadOnly(true);
  m_model->setMinimumWidth(280);
  m_allJpeg = new QCheckBox(qtext(texts::kAllJpegSwitch, m_lang), this);
  sampleGrid->addWidget(m_templateButton, 0, 0);
  sampleGrid->addWidget(new QLabel(qtext(texts::kTemplateModelLabel, m_lang), this), 0, 1);
  sampleGrid->addWidget(m_model, 0, 2);
  sampleGrid->addWidget(m_allJpeg, 1, 0, 1, 3);
  layout->addWidget(sample);

  m_find = new QPushButton(qtext(texts::kFindButton, m_lang), this);
  m_find->setEnabled(false);
  m_find->setMinimumWidth(160);
  layout->addWidget(m_find, 0, Qt::AlignHCenter);
  // Push buttons in a QDialog are automatic defaults unless told otherwise, and a focused one
  // would take Enter away from FIND.
  for (QPushButton* b : {m_folderButton, m_templateButton, m_find}) b->setAutoDefault(false);
  m_find->setDefault(true);  // Enter starts the search once it can start

  connect(m_identifier, &QLineEdit::textChanged, this, [this](const QString& text) { onIdentifier(text); });
  connect(m_find, &QPushButton::clicked, this, [this] { onFind(); });
  connect(m_folderButton, &QPushButton::clicked, this, [this] { onFolder(); });
  connect(m_templateButton, &QPushButton::clicked, this, [this] { onTemplate(); });
  // clicked, unlike toggled, is not emitted by setChecked(), so the handlers can correct their own
  // box, and onTemplate() can set the all-JPEG one, without the question coming up again.
  connect(m_dateBox, &QCheckBox::clicked, this, [this](bool on) { onDateSwitch(on); });
  connect(m_allJpeg, &QCheckBox::clicked, this, [this](bool on) { onAllJpegSwitch(on); });
  setDates(false);
}

void SearchDialog::message(const texts::MessagePair& pair, widgets::MessageIcon icon) const {
  widgets::showMessage(messageRequest(pair, m_lang, icon));
}

bool SearchDialog::ask(const texts::MessagePair& pair, widgets::MessageIcon icon) const {
  return widgets::showMessage(messageRequest(pair, m_lang, icon, true)) == widgets::MessageAnswer::Yes;
}

// Passes the entire disk as the area to guard, not just one volume. Only an AccessDenied result is
// read as a hit; success and other errors give false.
bool SearchDialog::folderOnDisk(disk::DiskNumber n) const {
  const disk::Outcome guard = recovery::checkOutputFolder(m_folder, recovery::wholeDiskArea(m_app.disks->pathOf(n)));
  return !guard && guard.error().status == disk::Status::AccessDenied;
}

// Runs on each change of the identifier, also one made by code unless signals are blocked.
// takePhysicalDisk() and takeLetter() show their own message when they refuse, and a refusal ends
// in resetSource().
void SearchDialog::onIdentifier(const QString& text) {
  if (text.isEmpty()) return;
  if (text.size() >= 2) {
    message(texts::kTwoCharacterIdMessage, widgets::MessageIcon::Warning);
    resetSource();
    return;
  }
  // A Cyrillic letter that looks like a Latin one is taken as that letter.
  const std::uint8_t code = texts::unicodeToCp1251(texts::latinLookalike(text.at(0).unicode()));
  bool taken = false;
  // Clearing bit 0x20 folds the codes 0x20 to 0x3F onto 0x00 to 0x1F, so every code below 0x40 is
  // treated as a disk number and the letters, from 0x41 up, go to the other branch. For "3", 0x33
  // becomes 0x13, digit is 3 and disk 2 is opened.
  if ((code & ~0x20u) <= 0x2B) {
    const int digit = code - '0';
    taken = digit >= 1 && digit <= disk::kMaxDisks && takePhysicalDisk(digit - 1);
    // Only a number out of range is reported here, since takePhysicalDisk() has already shown a
    // message for a disk it refused.
    if (!taken && (digit < 1 || digit > disk::kMaxDisks)) message(texts::kPhysicalDiskMissingMessage, widgets::MessageIcon::Error);
  } else {
    // Lower case letters lie 0x20 above their capitals: "d", 0x64, becomes "D", 0x44.
    const char upper = code >= 'a' && code <= 'z' ? static_cast<char>(code - 0x20) : static_cast<char>(code);
    if (upper == 'A' || upper == 'B') {
      message(texts::kLogicalDriveMissingMessage, widgets::MessageIcon::Error);
    } else {
      taken = takeLetter(upper);
    }
  }
  if (!taken) {
    resetSource();
    return;
  }
  m_min->setText(QString::number(kDefaultMinSectors));
  m_max->setText(QString::number(kDefaultMaxSectors));
  m_find->setEnabled(true);
}

bool SearchDialog::takePhysicalDisk(disk::DiskNumber n) {
  auto device = m_app.disks->open(n, disk::OpenMode::Read);
  if (!device) {
    message(texts::kPhysicalDiskMissingMessage, widgets::MessageIcon::Error);
    return false;
  }
  const std::uint64_t sectors = device.value()->sizeBytes() / disk::kSectorSize;
  device.value().reset();
  if (folderOnDisk(n)) {
    message(texts::kPhysicalDiskHoldsFolderMessage, widgets::MessageIcon::Error);
    return false;
  }
  // The source changes only after both checks. The end is the sector count, one past the last
  // sector: a disk of 1000 sectors shows 0 and 1000.
  m_disk = n;
  m_letter = 0;
  m_upperLimit = sectors;
  m_start->setText(QStringLiteral("0"));
  m_end->setText(QString::number(sectors));
  return true;
}

bool SearchDialog::takeLetter(char letter) {
  const disk::MountedVolume* volume = m_app.partitions.volumeOf(letter);
  if (volume == nullptr || !disk::validDiskNumber(volume->diskNumber)) {
    message(texts::kLogicalDriveMissingMessage, widgets::MessageIcon::Error);
    return false;
  }
  // Any folder on the volume's disk is refused: writing there could overwrite what is searched.
  if (folderOnDisk(volume->diskNumber)) {
    message(texts::kLogicalDriveHoldsFolderMessage, widgets::MessageIcon::Error);
    return false;
  }
  m_disk = volume->diskNumber;
  m_letter = letter;
  // The limit is exclusive, as for a whole disk: a volume with sectors 2048 to 4095 shows 2048 and
  // 4096.
  m_upperLimit = volume->endLba + 1;  // the volume's last sector is its own
  m_start->setText(QString::number(volume->startLba));
  m_end->setText(QString::number(m_upperLimit));
  return true;
}

void SearchDialog::resetSource() {
  m_find->setEnabled(false);
  m_disk = -1;
  m_letter = 0;
  // Without the blocker, clearing the identifier would call onIdentifier() again from inside
  // itself.
  const QSignalBlocker block(m_identifier);
  for (QLineEdit* e : {m_min, m_max, m_start, m_end, m_identifier}) e->clear();
  m_identifier->setFocus();
}

void SearchDialog::onFind() {
  SearchForm form;
  form.minSectors = numberIn(m_min);
  form.maxSectors = numberIn(m_max);
  form.startLba = disk::parseDecimal13(m_start->text().toStdString());
  form.endLba = disk::parseDecimal13(m_end->text().toStdString());
  form.upperLimit = m_upperLimit;
  form.dateFilter = m_search.dateFilter;
  form.from = {numberIn(m_date[0]), numberIn(m_date[1]), numberIn(m_date[2])};
  form.to = {numberIn(m_date[3]), numberIn(m_date[4]), numberIn(m_date[5])};
  // A true result means form was changed in place. The new values are written back and the dialog
  // stays open, so the user sees them and must press FIND again before a request is made.
  if (correctSearchForm(form, currentYear())) {
    m_min->setText(QString::number(form.minSectors));
    m_max->setText(QString::number(form.maxSectors));
    m_start->setText(QString::number(form.startLba));
    m_end->setText(QString::number(form.endLba));
    if (form.dateFilter) {
      const std::uint32_t values[] = {form.from.year, form.from.month, form.from.day, form.to.year, form.to.month, form.to.day};
      for (std::size_t k = 0; k < 6; ++k) m_date[k]->setText(QString::number(values[k]));
    }
    message(texts::kSearchCorrectedMessage, widgets::MessageIcon::Warning);
    return;
  }
  operations::PhotoScanRequest request;
  request.disk = m_disk;
  request.driveLetter = m_letter;
  request.folder = m_folder;
  request.language = m_lang;
  request.settings.startLba = form.startLba;
  request.settings.endLba = form.endLba;
  request.settings.minSectors = form.minSectors;
  request.settings.maxSectors = form.maxSectors;
  // m_search never receives the typed dates, so they are laid over its copy here; capture, which
  // onTemplate() turns on to read a sample, is off for the scan.
  request.settings.search = m_search;
  request.settings.search.from = form.from;
  request.settings.search.to = form.to;
  request.settings.search.capture = false;
  m_request = request;
  accept();
}

// A cancelled choice arrives as an empty string and is handled like a missing folder: m_folder
// returns to the program folder, not to the one chosen before.
void SearchDialog::onFolder() {
  const QString chosen = m_chooseFolder(this, qtext(texts::kAnalysisFolderCaption, m_lang), QString::fromStdString(m_folder));
  const QFileInfo info(chosen);
  if (chosen.isEmpty() || !info.isDir()) {
    message(texts::kBadAnalysisFolderMessage, widgets::MessageIcon::Warning);
    m_folder = absolute(m_app.programFolder).toStdString();
  } else {
    m_folder = info.absoluteFilePath().toStdString();
  }
  m_folderText->setText(QString::fromStdString(m_folder));
  // The disk must be named again: it is checked against the new folder.
  m_find->setEnabled(false);
  // Keeps this clearing from running onIdentifier(). The size limits stay as typed, but the next
  // accepted identifier puts the defaults back.
  const QSignalBlocker block(m_identifier);
  for (QLineEdit* e : {m_start, m_end, m_identifier}) e->clear();
}

// Classifies only the first kPhotoWindowBytes of the sample. A usable model becomes the filter;
// failing that, the answer to the question sets the all-JPEG switch and any earlier template is
// dropped. A file that cannot be opened leaves the settings as they were.
void SearchDialog::onTemplate() {
  const QString path = m_chooseFile(this, qtext(texts::kTemplateButton, m_lang), QString::fromStdString(m_folder),
                                    qtext(texts::kTemplateFileFilter, m_lang));
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    message(texts::kSampleNotFoundMessage, widgets::MessageIcon::Error);
    return;
  }
  std::array<std::uint8_t, kPhotoWindowBytes> window{};
  const qint64 got = file.read(reinterpret_cast<char*>(window.data()), static_cast<qint64>(window.size()));
  (void)got;  // a shorter file counts as zeros behind its end
  // capture is set in a copy, so the settings kept for the scan are not touched by reading a
  // sample.
  PhotoSearchSettings capture = m_search;
  capture.capture = true;
  PhotoInfo info;
  const PhotoVerdict verdict = classifyPhotoWindow(window, capture, info);
  // An accepted photo may still carry no model, or only kOtherJpegModel; neither is taken as a
  // template.
  if (verdict.accepted && !info.modelText().empty() && info.modelText() != kOtherJpegModel) {
    m_search.setTemplate(info.modelText());
    m_model->setText(QString::fromStdString(texts::cp1251ToUtf8(m_search.templateText())));
    return;
  }
  const bool yes = ask(texts::kTemplateWithoutModelMessage, widgets::MessageIcon::Error);
  m_search.allJpeg = yes;
  m_allJpeg->setChecked(yes);
  m_search.setTemplate({});
  m_model->clear();
}

// Switching off discards typed dates, and switching on again starts from the range that
// fillWidestDates() gives for the current year.
void SearchDialog::setDates(bool filled) {
  if (!filled) {
    for (QLineEdit* e : m_date) e->clear();
  } else {
    SearchForm widest;
    fillWidestDates(widest, currentYear());
    const std::uint32_t values[] = {widest.from.year, widest.from.month, widest.from.day, widest.to.year, widest.to.month, widest.to.day};
    for (std::size_t k = 0; k < 6; ++k) m_date[k]->setText(QString::number(values[k]));
  }
  for (QLineEdit* e : m_date) e->setEnabled(filled);
}

// The box has already changed when clicked arrives, so a declined question must untick it through
// setChecked(). Switching off asks nothing.
void SearchDialog::onDateSwitch(bool on) {
  if (on && !ask(texts::kDateFilterQuestion, widgets::MessageIcon::Warning)) on = false;
  m_search.dateFilter = on;
  m_dateBox->setChecked(on);
  setDates(on);
}

void SearchDialog::onAllJpegSwitch(bool on) {
  if (on && !ask(texts::kAllJpegQuestion, widgets::MessageIcon::Warning)) on = false;
  m_search.allJpeg = on;
  m_allJpeg->setChecked(on);
}

void SearchDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  state::endProcess();
}

// QDialog sends Escape here; with an empty body, accept() in onFind() is the only call in this
// class that closes the dialog.
void SearchDialog::reject() {}

}  // namespace vartena::photo::ui
