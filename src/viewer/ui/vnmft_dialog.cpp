/*
 * Asks for a drive letter and a record number, and accepts only while the letter stands for an
 * NTFS volume in the partition tables. The found volume, its letter and the enabled state of the
 * record field and OK change together, for the preset letter as well as for each edit.
 */
#include "viewer/ui/vnmft_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/message_box.h"
#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer::ui {

// The tables are kept by reference and searched again after an edit, so they must outlive the
// dialog.
VnmftDialog::VnmftDialog(const disk::PartitionTables& tables, char lastLetter, std::uint64_t lastRecord,
                         texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_tables(tables), m_lang(lang) {
  setWindowTitle(qtext(texts::kVnmftTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  m_letter = new QLineEdit(this);
  m_letter->setMaxLength(1);
  m_letter->setFixedWidth(m_letter->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 14);
  m_record = new NumberEdit(this);
  m_record->setValue(lastRecord);
  grid->addWidget(new QLabel(qtext(texts::kVnmftLetter, lang), this), 0, 0);
  grid->addWidget(m_letter, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel(qtext(texts::kVnmftRecord, lang), this), 1, 0);
  grid->addWidget(m_record, 1, 1);
  layout->addLayout(grid);
  m_ok = new QPushButton(qtext(texts::kOk, lang), this);
  m_ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  layout->addLayout(buttons);
  m_record->setEnabled(false);
  m_ok->setEnabled(false);
  connect(m_ok, &QPushButton::clicked, this, [this] {
    // OK closes the dialog only with a volume, so an accepted dialog has one to give.
    if (m_volume) accept();
  });
  // Checked once the letter is typed, not before: the preset letter opens without a message.
  if (lastLetter != 0) {
    m_letter->setText(QString(QChar::fromLatin1(lastLetter)));
    const auto volume = volumeOfLetter(m_tables, lastLetter);
    if (volume && volume->fsKind == disk::FsKind::Ntfs) {
      m_volume = volume;
      m_letterValue = lastLetter;
      m_record->setEnabled(true);
      m_ok->setEnabled(true);
    }
  }
  // textEdited comes from the user's typing and not from setText, so filling the field in code
  // raises no error message.
  connect(m_letter, &QLineEdit::textEdited, this, &VnmftDialog::onLetter);
}

std::uint64_t VnmftDialog::record() const { return m_record->value(); }

void VnmftDialog::onLetter(const QString& text) {
  // The old volume goes before the new letter is tested, so an emptied field or a refused letter
  // leaves nothing to accept. An empty field then returns without a message, which lets the user
  // delete one letter and type another.
  m_volume.reset();
  m_letterValue = 0;
  m_record->setEnabled(false);
  m_ok->setEnabled(false);
  if (text.isEmpty()) return;
  const char letter = driveLetterOf(text);
  const auto volume = letter != 0 ? volumeOfLetter(m_tables, letter) : std::nullopt;
  if (!volume || volume->fsKind != disk::FsKind::Ntfs) {
    widgets::showMessage(texts::kNotNtfsDiskMessage, m_lang, widgets::MessageIcon::Error);
    return;
  }
  m_volume = volume;
  m_letterValue = letter;
  m_record->setEnabled(true);
  m_ok->setEnabled(true);
}

}  // namespace vartena::viewer::ui
