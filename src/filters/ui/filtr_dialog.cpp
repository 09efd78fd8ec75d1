/*
 * Runs one dialog in two forms, with or without a drive letter, and writes the filter record when
 * the user applies. Both constructors go through build, where a null tables pointer selects the
 * form without a letter. With a letter edit, Apply stays disabled until onLetterChanged gets an
 * accepted decision from decideDrive, and that decision also fills m_choice. The dialog ends
 * either in onApply, which stores everything, or in reject, which sets only dialogCancelled. The
 * settings and the partition tables are not copied, so both must outlive the dialog.
 */
#include "filters/ui/filtr_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/filter_texts.h"
#include "filters/ui/extension_panel.h"
#include "texts/cp1251.h"
#include "widgets/window_fit.h"

namespace vartena::filters::ui {

void showErrorBox(const QString& title, const QString& text) {
  // With no parent the box does not depend on the dialog's lifetime or position; exec returns only
  // once the user has dismissed it.
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, nullptr);
  box.exec();
}

FilterDialog::FilterDialog(FilterSettings& settings, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_lang(lang) {
  build(nullptr);
}

// The address of the tables is kept because onLetterChanged consults them again at each edit, long
// after build has returned.
FilterDialog::FilterDialog(FilterSettings& settings, texts::UiLanguage lang, const disk::PartitionTables& tables,
                           bool unformatMode, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_lang(lang), m_tables(&tables), m_unformatMode(unformatMode) {
  build(&tables);
}

void FilterDialog::build(const disk::PartitionTables* tables) {
  setWindowTitle(qtext(tables ? texts::kFiltrTitle : texts::kFiltvTitle, m_lang));
  auto* layout = new QVBoxLayout(this);
  m_extensions = new ExtensionPanel(ExtensionPanel::Kind::Filtr, m_lang, this);
  layout->addWidget(m_extensions);

  auto* bottom = new QGridLayout;
  m_noExtensionFilter = new QCheckBox(qtext(texts::kNoExtensionFilterBox, m_lang), this);
  m_excludeSystem = new QCheckBox(qtext(texts::kExcludeSystemBox, m_lang), this);
  m_existing = new QCheckBox(qtext(texts::kExistingBox, m_lang), this);
  m_deleted = new QCheckBox(qtext(texts::kDeletedBox, m_lang), this);
  m_analytic = new QCheckBox(qtext(texts::kAnalyticBox, m_lang), this);
  auto* exclude = new QHBoxLayout;
  exclude->addSpacing(24);
  exclude->addWidget(m_excludeSystem);
  exclude->addStretch(1);
  auto* options = new QVBoxLayout;
  options->addWidget(m_noExtensionFilter);
  options->addLayout(exclude);
  options->addWidget(m_existing);
  options->addWidget(m_deleted);
  options->addWidget(m_analytic);
  // The options span both rows of the left column, so the drive frame, when present, and the Apply
  // button can stack beside them on the right.
  bottom->addLayout(options, 0, 0, 2, 1);

  if (tables) {
    auto* frame = new QGroupBox(qtext(texts::kDiskFrame, m_lang), this);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(qtext(texts::kLetterLabel, m_lang), frame));
    m_letter = new QLineEdit(frame);
    m_letter->setMaxLength(1);
    m_letter->setFixedWidth(m_letter->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 14);
    row->addWidget(m_letter);
    row->addStretch(1);
    bottom->addWidget(frame, 0, 1);
  }
  m_apply = new QPushButton(qtext(texts::kApplyButton, m_lang), this);
  // Enter presses Apply (while it is enabled), from any field of the dialog.
  m_apply->setDefault(true);
  auto* applyRow = new QHBoxLayout;
  applyRow->addStretch(1);
  applyRow->addWidget(m_apply);
  bottom->addLayout(applyRow, 1, 1, Qt::AlignBottom);
  bottom->setColumnStretch(0, 1);
  layout->addLayout(bottom);

  // Start values from the record, then the behaviour, so that loading triggers nothing.
  m_extensions->load(m_settings);
  m_noExtensionFilter->setChecked(m_settings.noExtensionFilter);
  m_excludeSystem->setChecked(m_settings.excludeSystemFiles);
  m_existing->setChecked(m_settings.searchExisting);
  m_deleted->setChecked(m_settings.searchDeleted);
  m_analytic->setChecked(m_settings.analyticTextFile);

  // A checked extension box clears "no extension filter", and checking that switch clears the
  // extension boxes. This does not loop: the handler below ignores a cleared switch, and clearAll
  // only clears boxes, which does not run the callback.
  m_extensions->setOnBoxChecked([this] { m_noExtensionFilter->setChecked(false); });
  connect(m_noExtensionFilter, &QCheckBox::toggled, this, [this](bool checked) {
    if (!checked) return;
    // Turning extension filtering off also turns the exclusion of system files on, but the user
    // can clear that box again afterwards.
    m_excludeSystem->setChecked(true);
    m_extensions->clearAll();
  });
  connect(m_apply, &QPushButton::clicked, this, [this] { onApply(); });

  // m_letter exists only when tables were given, so onLetterChanged can dereference m_tables
  // without a test. The edit starts empty, which is why Apply is disabled here and not by a first
  // signal.
  if (m_letter) {
    m_apply->setEnabled(false);
    connect(m_letter, &QLineEdit::textChanged, this, [this](const QString& text) { onLetterChanged(text); });
    m_letter->setFocus();
  }
  widgets::fitDialogToScreen(*this);
}

void FilterDialog::onLetterChanged(const QString& text) {
  // The previous result is dropped before the new letter is judged. The ignored and refused paths
  // can then simply return, and no old choice is left behind while the error box is open.
  m_choice.reset();
  m_apply->setEnabled(false);
  // An empty edit is passed on as code 0. Otherwise the single character the edit allows goes
  // through latinLookalike and then becomes the one-byte cp1251 code that decideDrive takes.
  const std::uint8_t code = text.isEmpty() ? 0 : texts::unicodeToCp1251(texts::latinLookalike(text.at(0).unicode()));
  const DriveDecision decision = decideDrive(code, *m_tables, m_unformatMode);
  switch (decision.verdict) {
    case DriveVerdict::Ignored:
      return;
    case DriveVerdict::Refused: {
      // Message boxes show line feeds; the stored text keeps its carriage returns.
      QString message = QString::fromStdString(driveErrorText(m_lang, m_unformatMode));
      message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      m_errorSink(QString::fromStdString(driveErrorTitle(m_lang)), message);
      return;
    }
    case DriveVerdict::Accepted:
      break;
  }
  // NTFS and FAT-32 scans both find deleted entries.
  m_existing->setChecked(true);
  m_existing->setEnabled(true);
  // An accepted letter replaces the state loaded from the record and any earlier ticks: with
  // searchDeleted true, the box is checked at first but is cleared here. To search for deleted
  // files the user must tick it after entering the letter.
  m_deleted->setChecked(false);
  m_deleted->setEnabled(true);
  m_choice = decision.choice;
  m_apply->setEnabled(true);
}

void FilterDialog::onApply() {
  m_extensions->store(m_settings);
  m_settings.noExtensionFilter = m_noExtensionFilter->isChecked();
  m_settings.excludeSystemFiles = m_excludeSystem->isChecked();
  m_settings.searchExisting = m_existing->isChecked();
  m_settings.searchDeleted = m_deleted->isChecked();
  m_settings.analyticTextFile = m_analytic->isChecked();
  // This resets a 1 left in the record by an earlier cancelled dialog, so the caller does not take
  // this run for a cancelled one.
  m_settings.dialogCancelled = 0;
  accept();
}

void FilterDialog::reject() {
  // The flag is set before the base class ends the dialog, so it is already in place when exec
  // returns to the caller. The other fields keep the values they had on opening.
  m_settings.dialogCancelled = 1;
  QDialog::reject();
}

}  // namespace vartena::filters::ui
