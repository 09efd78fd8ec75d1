/*
 * Lets the user pick a volume and a number, with OK available only while a volume is known. Both
 * constructors share build; they differ in where the volume comes from: a typed letter looked up
 * in the partition tables, or a virtual disk handed in. Either way it passes through showVolume,
 * which keeps the stored volume, the start values and the OK button in step.
 */
#include "viewer/ui/lsc_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer::ui {

// Keeps a pointer to the tables and searches them at each edit, so they must outlive the dialog.
LscDialog::LscDialog(const disk::PartitionTables& tables, bool clusterScope, char lastLetter, std::uint64_t lastNumber,
                     texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_tables(&tables), m_clusterScope(clusterScope), m_lang(lang) {
  build(false, lastNumber);
  // Has to follow build, which creates the field and connects its signal: setting the text then
  // looks up the volume just as typing does. With letter 0 the field stays empty and OK disabled.
  if (lastLetter != 0) m_letter->setText(QString(QChar::fromLatin1(lastLetter)));
}

LscDialog::LscDialog(const ViewedVolume& virtualDisk, bool clusterScope, std::uint64_t lastNumber,
                     texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_clusterScope(clusterScope), m_lang(lang) {
  // Builds no letter field, so m_letter and m_tables stay null and onLetter is never connected.
  build(true, lastNumber);
  showVolume(virtualDisk);
}

void LscDialog::build(bool virtualDisk, std::uint64_t lastNumber) {
  setWindowTitle(QString::fromUtf8(texts::kLscTitle));
  auto* layout = new QVBoxLayout(this);
  auto* source = new QGroupBox(qtext(virtualDisk ? texts::kLscVirtualSource : texts::kLscSource, m_lang), this);
  auto* row = new QHBoxLayout(source);
  if (!virtualDisk) {
    row->addWidget(new QLabel(qtext(texts::kLscLetter, m_lang), source));
    m_letter = new QLineEdit(source);
    m_letter->setMaxLength(1);
    m_letter->setFixedWidth(m_letter->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 14);
    row->addWidget(m_letter);
  }
  row->addStretch(1);
  layout->addWidget(source);
  m_values = new StartValuesPanel(qtext(texts::kStartValues, m_lang), this);
  layout->addWidget(m_values);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel(qtext(texts::kNumberToShow, m_lang), this));
  m_number = new NumberEdit(this);
  m_number->setValue(lastNumber);
  numberRow->addWidget(m_number);
  layout->addLayout(numberRow);
  m_ok = new QPushButton(qtext(texts::kOk, m_lang), this);
  m_ok->setDefault(true);
  m_ok->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  auto* cancel = new QPushButton(qtext(texts::kCancel, m_lang), this);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Checks the volume again, so the dialog cannot be accepted by this button without one.
  connect(m_ok, &QPushButton::clicked, this, [this] {
    if (m_volume) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  if (m_letter) connect(m_letter, &QLineEdit::textChanged, this, &LscDialog::onLetter);
}

std::uint64_t LscDialog::number() const { return m_number->value(); }

// Runs at each edit. The letter is stored even when no volume belongs to it; an empty or foreign
// character gives 0 and skips the search.
void LscDialog::onLetter(const QString& text) {
  m_letterValue = driveLetterOf(text);
  showVolume(m_letterValue != 0 ? volumeOfLetter(*m_tables, m_letterValue) : std::nullopt);
}

// An empty volume clears the panel and disables OK, so values of an earlier letter cannot linger.
void LscDialog::showVolume(const std::optional<ViewedVolume>& volume) {
  m_volume = volume;
  m_values->show(volume ? viewer::startValues(*volume, m_clusterScope) : std::vector<StartValue>{});
  m_ok->setEnabled(volume.has_value());
}

}  // namespace vartena::viewer::ui
