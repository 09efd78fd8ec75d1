/*
 * Collects what to search for and where: a disk, a region of it and a sample from a file or typed
 * text. Choosing a disk creates the region form in m_region; edits go into that form and
 * refreshRegion() writes all fields back from it, so the CHS and LBA fields show the same region.
 * search() then has pattern() check the sample and passes the whole choice to the search hook.
 * With a sample file, chooseSample() must succeed before the dialog is run.
 */
#include "service/ui/search_dialog.h"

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
#include "service/ui/disk_rows.h"
#include "texts/disk_texts.h"
#include "texts/search_texts.h"
#include "widgets/message_box.h"

namespace vartena::service::ui {
namespace {

// The texts use CR LF; labels need plain line feeds.
QString q(const texts::TextPair& pair, texts::UiLanguage lang) {
  return QString::fromUtf8(pair.in(lang)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Accepts digits only, and may be left empty. The width fits the full number of digits in the row
// font, plus 16 pixels for the frame.
QLineEdit* numberEdit(QWidget* parent, int digits) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(digits);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->setFont(diskRowFont());
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 16);
  return edit;
}

std::uint64_t number(const QLineEdit* edit) { return disk::parseDecimal13(edit->text().toStdString()); }
// The cylinder field takes ten digits, more than 32 bits can hold, so the value is capped rather
// than wrapped: 9999999999 becomes 4294967295.
std::uint32_t small(const QLineEdit* edit) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(number(edit), UINT32_MAX)); }

void warn(const texts::MessagePair& pair, texts::UiLanguage lang) {
  widgets::showMessage(pair, lang, widgets::MessageIcon::Warning);
}

}  // namespace

SearchDialog::SearchDialog(SearchKind kind, const std::array<disk::DiskRecord, disk::kMaxDisks>& records,
                           std::string& programFolder, texts::UiLanguage lang, ServiceEnvironment env, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_records(records), m_programFolder(programFolder), m_lang(lang), m_env(completed(std::move(env))) {
  const texts::TextPair& title = kind == SearchKind::Mask      ? texts::kFindsTitle
                                 : kind == SearchKind::Context ? texts::kFindkTitle
                                                               : texts::kFindcTitle;
  setWindowTitle(q(title, lang));
  auto* layout = new QVBoxLayout(this);
  auto* disks = new QGroupBox(q(texts::kSearchDisksGroup, lang), this);
  auto* disksLayout = new QVBoxLayout(disks);
  m_rows = new DiskRows(DiskRows::Choice::Radio, {QString()}, q(texts::kDiskListHeaderWithWrite, lang), lang, disks);
  disksLayout->addWidget(m_rows);
  layout->addWidget(disks);
  for (disk::DiskNumber n = 0; n < disk::kMaxDisks; ++n) {
    const disk::DiskRecord& r = m_records[static_cast<std::size_t>(n)];
    m_rows->setRecord(n, r);
    QAbstractButton* b = m_rows->button(0, n);
    b->setEnabled(r.present);
    // clicked is used, not toggled: chooseDisk() may check the button itself, and setChecked()
    // does not emit clicked, so it is not entered again.
    connect(b, &QAbstractButton::clicked, this, [this, n] { chooseDisk(n); });
  }
  buildRegion(this);
  // A keyboard search gets a text field, the other two kinds get the sample file fields. The
  // widgets of the part not built do not exist, so later code must look at m_kind before using
  // them.
  if (kind == SearchKind::Keyboard) {
    buildKeyboard(this);
  } else {
    buildSample(this);
  }
  m_searchButton = new QPushButton(q(texts::kSearchButton, lang), this);
  m_searchButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_searchButton);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
  // Nothing can be edited or searched until a disk is chosen. This has to follow the creation of
  // the search button, which setRegionEnabled() also switches.
  setRegionEnabled(false);
}

void SearchDialog::buildRegion(QWidget* parent) {
  auto* box = new QGroupBox(q(texts::kSearchRegionGroup, m_lang), parent);
  auto* boxLayout = new QVBoxLayout(box);
  const QString chsLabels[3] = {q(texts::kSearchCylinder, m_lang), q(texts::kSearchHead, m_lang), q(texts::kSearchSector, m_lang)};
  // The first pass builds the start of the region, the second its end. Each has its own button
  // group, so the start may be entered as CHS and the end as LBA.
  for (int end = 0; end < 2; ++end) {
    auto* group = new QGroupBox(q(end == 0 ? texts::kSearchStartGroup : texts::kSearchEndGroup, m_lang), box);
    auto* grid = new QGridLayout(group);
    auto* forms = new QButtonGroup(group);
    m_chsForm[static_cast<std::size_t>(end)] = new QRadioButton(q(texts::kSearchChsForm, m_lang), group);
    m_lbaForm[static_cast<std::size_t>(end)] = new QRadioButton(q(texts::kSearchLbaForm, m_lang), group);
    forms->addButton(m_chsForm[static_cast<std::size_t>(end)]);
    forms->addButton(m_lbaForm[static_cast<std::size_t>(end)]);
    grid->addWidget(m_chsForm[static_cast<std::size_t>(end)], 0, 0);
    for (int i = 0; i < 3; ++i) {
      grid->addWidget(new QLabel(chsLabels[i], group), 0, 1 + 2 * i);
      // One array holds both addresses: 0 to 2 are the cylinder, head and sector of the start, 3
      // to 5 those of the end. For the end's sector, 3 * 1 + 2 gives 5.
      QLineEdit*& edit = m_chs[static_cast<std::size_t>(3 * end + i)];
      edit = numberEdit(group, i == 0 ? 10 : 3);
      grid->addWidget(edit, 0, 2 + 2 * i);
      // editingFinished comes on Enter or when the field loses focus, so a half-typed number does
      // not rewrite the other fields.
      connect(edit, &QLineEdit::editingFinished, this, [this, edit] { regionEdited(edit); });
    }
    grid->addWidget(m_lbaForm[static_cast<std::size_t>(end)], 1, 0);
    QLineEdit*& lba = m_lba[static_cast<std::size_t>(end)];
    lba = numberEdit(group, 13);
    // The LBA field spans columns 2 to 6, the width of the three CHS fields with the labels
    // between them.
    grid->addWidget(lba, 1, 2, 1, 5);
    connect(lba, &QLineEdit::editingFinished, this, [this, lba] { regionEdited(lba); });
    // Checked before toggled is connected: setRegionEnabled() touches both ends and the search
    // button, which are not all built yet.
    m_lbaForm[static_cast<std::size_t>(end)]->setChecked(true);
    for (QRadioButton* b : {m_chsForm[static_cast<std::size_t>(end)], m_lbaForm[static_cast<std::size_t>(end)]})
      connect(b, &QRadioButton::toggled, this, [this] { setRegionEnabled(m_disk >= 0); });
    boxLayout->addWidget(group);
  }
  parent->layout()->addWidget(box);
}

// Builds the sample file's fields and sets the defaults: section 0, offset 0 and the length of a
// whole block.
void SearchDialog::buildSample(QWidget* parent) {
  auto* box = new QGroupBox(q(texts::kSearchMaskGroup, m_lang), parent);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(q(texts::kSearchSampleName, m_lang), box), 0, 0);
  m_sampleName = new QLabel(box);
  m_sampleName->setTextFormat(Qt::PlainText);
  m_sampleName->setMinimumWidth(360);
  grid->addWidget(m_sampleName, 0, 1);
  m_sampleButton = new QPushButton(q(texts::kSearchChooseFile, m_lang), box);
  m_sampleButton->setAutoDefault(false);
  grid->addWidget(m_sampleButton, 0, 2);
  m_section = numberEdit(box, 12);
  m_section->setText(QStringLiteral("0"));
  // Unlike its neighbours this field has no digit validator; pattern() leaves it to
  // parseSearchOffset() to accept or refuse the text.
  m_offset = new QLineEdit(QStringLiteral("0"), box);
  m_offset->setMaxLength(4);
  m_offset->setFont(diskRowFont());
  m_length = numberEdit(box, 3);
  m_length->setText(QString::number(kSearchBlockSize));
  const std::array<std::pair<QLineEdit*, const texts::TextPair*>, 3> fields = {
      {{m_section, &texts::kSearchSectionText}, {m_offset, &texts::kSearchOffsetText}, {m_length, &texts::kSearchLengthText}}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    grid->addWidget(fields[i].first, static_cast<int>(i) + 1, 0);
    grid->addWidget(new QLabel(q(*fields[i].second, m_lang), box), static_cast<int>(i) + 1, 1, 1, 2);
  }
  parent->layout()->addWidget(box);
  connect(m_sampleButton, &QPushButton::clicked, this, [this] {
    // Cancelling the file choice here closes the whole dialog, even if an earlier sample had been
    // loaded.
    if (!chooseSample()) reject();
  });
}

void SearchDialog::buildKeyboard(QWidget* parent) {
  auto* box = new QGroupBox(q(texts::kSearchKeyboardGroup, m_lang), parent);
  auto* grid = new QGridLayout(box);
  m_text = new QLineEdit(box);
  m_text->setMaxLength(static_cast<int>(kSearchTextMaxChars));
  m_text->setFont(diskRowFont());
  // Sized for half the maximum length in wide letters; longer text scrolls within the field.
  m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QString(static_cast<int>(kSearchTextMaxChars), QLatin1Char('W'))) / 2);
  grid->addWidget(m_text, 0, 0, 1, 3);
  auto* engines = new QButtonGroup(box);
  m_fromOffset = new QRadioButton(q(texts::kSearchFromOffset, m_lang), box);
  m_inSector = new QRadioButton(q(texts::kSearchInSector, m_lang), box);
  engines->addButton(m_fromOffset);
  engines->addButton(m_inSector);
  // m_offset is the same member that the sample form uses, but here it takes up to three decimal
  // digits. pattern() reads it according to m_kind.
  m_offset = numberEdit(box, 3);
  m_offset->setText(QStringLiteral("0"));
  grid->addWidget(m_fromOffset, 1, 0);
  grid->addWidget(m_offset, 1, 1);
  grid->addWidget(m_inSector, 2, 0);
  m_fromOffset->setChecked(true);
  // Either choice starts again from offset 0.
  for (QRadioButton* b : {m_fromOffset, m_inSector}) {
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // Switching toggles both buttons, one off and one on; acting on the one switched on resets
      // the offset once.
      if (!on) return;
      m_offset->setText(QStringLiteral("0"));
      // The offset has a meaning only for a match at a fixed place, so it is locked for the search
      // within the sector.
      m_offset->setEnabled(m_fromOffset->isChecked());
    });
  }
  parent->layout()->addWidget(box);
}

// Asks for the sample file and returns whether there is one to work with; a keyboard search needs
// none. The members change only after the file's sections could be counted, so a failed choice
// leaves the earlier sample in place.
bool SearchDialog::chooseSample() {
  if (m_kind == SearchKind::Keyboard) return true;
  const QString filters = q(texts::kSearchJpgFilter, m_lang) + QStringLiteral(";;") + q(texts::kSearchAllFilter, m_lang);
  const QString path = m_env.openFile(this, QString(), QString::fromStdString(m_programFolder), filters);
  if (path.isEmpty()) return false;
  const std::optional<std::uint64_t> sections = sampleFileSections(path.toStdString());
  if (!sections) return false;
  m_samplePath = path.toStdString();
  m_sampleSections = *sections;
  const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
  // The next file choice opens in this folder. "/data/a.jpg" gives "/data" and the name "a.jpg";
  // for "/a.jpg" the part before the slash would be empty, so "/" is stored.
  if (slash >= 0) m_programFolder = slash == 0 ? std::string("/") : path.left(slash).toStdString();
  // With no slash the index is -1, and mid(0) gives the whole path as the name.
  m_sampleName->setText(path.mid(slash + 1));
  return true;
}

// Makes the disk the current one and starts a new region form from its size and geometry, so edits
// made for the disk before are dropped. An invalid number or an absent disk changes nothing.
void SearchDialog::chooseDisk(disk::DiskNumber n) {
  if (!disk::validDiskNumber(n) || !m_records[static_cast<std::size_t>(n)].present) return;
  m_disk = n;
  const disk::DiskRecord& r = m_records[static_cast<std::size_t>(n)];
  // The integer division counts whole sectors; a partial one at the end of the disk is left out.
  m_region = SearchRegionForm(r.sizeBytes / disk::kSectorSize, r.geometry.heads, r.geometry.sectorsPerTrack);
  if (!m_rows->button(0, n)->isChecked()) m_rows->button(0, n)->setChecked(true);
  setRegionEnabled(true);
  refreshRegion();
}

// Switches both ends of the region and the search button together. Of each end's two forms only
// the checked one accepts input; the other still shows the same address.
void SearchDialog::setRegionEnabled(bool on) {
  for (int end = 0; end < 2; ++end) {
    const bool chs = m_chsForm[static_cast<std::size_t>(end)]->isChecked();
    m_chsForm[static_cast<std::size_t>(end)]->setEnabled(on);
    m_lbaForm[static_cast<std::size_t>(end)]->setEnabled(on);
    for (int i = 0; i < 3; ++i) m_chs[static_cast<std::size_t>(3 * end + i)]->setEnabled(on && chs);
    m_lba[static_cast<std::size_t>(end)]->setEnabled(on && !chs);
  }
  m_searchButton->setEnabled(on);
}

void SearchDialog::regionEdited(QLineEdit* field) {
  // m_disk is negative until a disk is chosen, and there is no region to edit then. The other flag
  // ignores edits reported while refreshRegion() is filling the fields.
  if (m_refreshing || m_disk < 0) return;
  // The edited field decides which end and which form is taken over. A CHS edit passes all three
  // parts, as the address is set as a whole.
  if (field == m_lba[0]) m_region.setStartLba(number(field));
  else if (field == m_lba[1]) m_region.setEndLba(number(field));
  else if (field == m_chs[0] || field == m_chs[1] || field == m_chs[2])
    m_region.setStartChs({small(m_chs[0]), small(m_chs[1]), small(m_chs[2])});
  else
    m_region.setEndChs({small(m_chs[3]), small(m_chs[4]), small(m_chs[5])});
  // All fields are rewritten, so the other form follows the edit and the edited field shows the
  // value the region form now holds.
  refreshRegion();
}

void SearchDialog::refreshRegion() {
  m_refreshing = true;
  const disk::ChsAddress s = m_region.startChs();
  const disk::ChsAddress e = m_region.endChs();
  // The order must match the layout of m_chs: start first, then end.
  const std::uint32_t values[6] = {s.cylinder, s.head, s.sector, e.cylinder, e.head, e.sector};
  for (std::size_t i = 0; i < 6; ++i) m_chs[i]->setText(QString::number(values[i]));
  m_lba[0]->setText(QString::fromStdString(disk::formatDecimal64(m_region.start())));
  m_lba[1]->setText(QString::fromStdString(disk::formatDecimal64(m_region.end())));
  m_refreshing = false;
}

// Turns the fields into a checked pattern, or warns, resets the offending fields and returns
// nothing. A sample is tested in order for placement, section and file contents, and the first
// failure decides the message.
std::optional<SearchPattern> SearchDialog::pattern() {
  SearchPattern p;
  if (m_kind == SearchKind::Keyboard) {
    const bool anywhere = m_inSector->isChecked();
    // A search within the sector has no fixed place, so its offset is 0. The other is capped at
    // 999 before it is narrowed to 32 bits.
    const std::uint32_t offset = anywhere ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(number(m_offset), 999));
    const PatternCheck check = patternFromText(m_text->text().toStdString(), offset, p);
    if (check == PatternCheck::Valid) return p;
    warn(texts::kSearchPlacementError, m_lang);
    m_offset->setText(QStringLiteral("0"));
    return std::nullopt;
  }
  const std::optional<std::uint32_t> offset = parseSearchOffset(m_offset->text().trimmed().toStdString());
  const std::optional<std::uint32_t> length = parseSearchLength(m_length->text().trimmed().toStdString());
  const std::uint64_t section = number(m_section);
  // An offset or length that could not be parsed counts as a bad placement. The condition also
  // keeps the empty optionals from being dereferenced, here and in the steps below, which need
  // Valid.
  PatternCheck check = !offset || !length ? PatternCheck::PastBlock : checkPlacement(*offset, *length);
  // Sections count from 0: a file with 4 sections accepts 0 to 3, and 4 is refused.
  if (check == PatternCheck::Valid && section >= m_sampleSections) check = PatternCheck::SectionPastFile;
  if (check == PatternCheck::Valid) check = patternFromFile(m_samplePath, section, *offset, *length, p);
  switch (check) {
    case PatternCheck::Valid: return p;
    case PatternCheck::SectionPastFile:
      warn(texts::kSearchSectionError, m_lang);
      m_section->setText(QStringLiteral("0"));
      return std::nullopt;
    case PatternCheck::FileUnreadable:
      // A file that can no longer be read ends the dialog without a warning.
      reject();
      return std::nullopt;
    case PatternCheck::EmptyString:
    case PatternCheck::PastBlock:
    case PatternCheck::TextTooLong: break;
  }
  // A length of 0 is refused like a string that leaves the block: the defaults come back.
  warn(texts::kSearchPlacementError, m_lang);
  m_offset->setText(QStringLiteral("0"));
  m_length->setText(QString::number(kSearchBlockSize));
  return std::nullopt;
}

// Gathers the choice and offers it to the hook. Without a disk or a valid pattern the dialog just
// stays open.
void SearchDialog::search() {
  if (m_disk < 0) return;
  const std::optional<SearchPattern> p = pattern();
  if (!p) return;
  SearchChoice choice;
  choice.disk = m_disk;
  choice.pattern = *p;
  choice.region = m_region.region();
  // A context search looks anywhere and a mask search at a fixed offset; for typed text the radio
  // button decides.
  const bool anywhere = m_kind == SearchKind::Context || (m_kind == SearchKind::Keyboard && m_inSector->isChecked());
  choice.engine = anywhere ? SearchEngine::Anywhere : SearchEngine::FixedOffset;
  // The dialog closes only when the hook reports that the search has started; after a refusal the
  // entries stay for correction.
  if (m_searchHook && m_searchHook(choice)) accept();
}

}  // namespace vartena::service::ui
