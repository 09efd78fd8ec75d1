/*
 * Lets the user edit part of a FilterSettings record and writes the edits back only when Apply is
 * clicked. The constructor builds the widgets, copies the record into them and only then connects
 * the signals, so that loading cannot set off the handlers that clear boxes and edits. After that,
 * the "no name filter" box and the prefix boxes switch each other off. onApply copies the widgets
 * into the record held by reference, which must therefore outlive the dialog; the ExtensionPanel
 * loads and stores its own share.
 */
#include "filters/ui/ailtr_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <limits>

#include "texts/filter_texts.h"
#include "filters/ui/extension_panel.h"
#include "widgets/window_fit.h"

namespace vartena::filters::ui {

// Before each step value is at most 4294967295, so value * 10 + 9 cannot overflow 64 bits. Parsing
// stops at the first character that is not a digit, so "12a3" gives 12. With "4294967296" the
// first nine digits give 429496729, the tenth takes value past the 32-bit limit, and the result is
// 4294967295.
std::uint32_t parseChainLength(const QString& digits) {
  std::uint64_t value = 0;
  for (const QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + static_cast<std::uint64_t>(c.unicode() - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

AiltrDialog::AiltrDialog(FilterSettings& settings, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setWindowTitle(qtext(texts::kAiltrTitle, lang));
  auto* layout = new QVBoxLayout(this);

  auto* extGroup = new QGroupBox(qtext(texts::kAiltrExtensionGroup, lang), this);
  auto* extLayout = new QVBoxLayout(extGroup);
  m_extensions = new ExtensionPanel(ExtensionPanel::Kind::Ailtr, lang, extGroup);
  extLayout->addWidget(m_extensions);
  layout->addWidget(extGroup);

  auto* lower = new QGridLayout;
  auto* prefixGroup = new QGroupBox(qtext(texts::kAiltrPrefixGroup, lang), this);
  auto* prefixGrid = new QGridLayout(prefixGroup);
  m_noNameFilter = new QCheckBox(qtext(texts::kNoNameFilterBox, lang), prefixGroup);
  prefixGrid->addWidget(m_noNameFilter, 0, 0, 1, 2);
  for (int i = 0; i < kNamePrefixes; ++i) {
    auto* box = new QCheckBox(qtext(texts::kPrefixBox, lang), prefixGroup);
    auto* edit = new QLineEdit(prefixGroup);
    edit->setMaxLength(static_cast<int>(kMaxPrefixLength));
    prefixGrid->addWidget(box, i + 1, 0);
    prefixGrid->addWidget(edit, i + 1, 1);
    m_prefixBoxes[static_cast<std::size_t>(i)] = box;
    m_prefixEdits[static_cast<std::size_t>(i)] = edit;
  }
  prefixGrid->setColumnStretch(1, 1);
  lower->addWidget(prefixGroup, 0, 0, 2, 1);

  auto* stateGroup = new QGroupBox(qtext(texts::kAiltrStateGroup, lang), this);
  auto* stateLayout = new QVBoxLayout(stateGroup);
  m_existing = new QCheckBox(qtext(texts::kAiltrExistingBox, lang), stateGroup);
  m_deleted = new QCheckBox(qtext(texts::kAiltrDeletedBox, lang), stateGroup);
  stateLayout->addWidget(m_existing);
  stateLayout->addWidget(m_deleted);
  lower->addWidget(stateGroup, 0, 1);

  auto* chainBox = new QWidget(this);
  auto* chainGrid = new QGridLayout(chainBox);
  chainGrid->setContentsMargins(0, 0, 0, 0);
  chainGrid->addWidget(new QLabel(qtext(texts::kAiltrChainLabel, lang), chainBox), 0, 0, 1, 2);
  chainGrid->addWidget(new QLabel(qtext(texts::kAiltrChainLabel2, lang), chainBox), 1, 0);
  m_chain = new QLineEdit(chainBox);
  // Ten digits are enough for the largest 32-bit value, but they also admit entries up to
  // 9999999999, which parseChainLength clamps. The validator accepts an empty edit, which is
  // stored as 0.
  m_chain->setMaxLength(10);
  m_chain->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_chain));
  m_chain->setFixedWidth(m_chain->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 14);
  chainGrid->addWidget(m_chain, 1, 1);
  m_apply = new QPushButton(qtext(texts::kApplyButton, lang), chainBox);
  m_apply->setDefault(true);  // Enter presses Apply
  chainGrid->addWidget(m_apply, 2, 1, Qt::AlignRight);
  lower->addWidget(chainBox, 1, 1);
  lower->setColumnStretch(0, 1);
  layout->addLayout(lower);

  // Start values, then the behaviour.
  m_extensions->load(settings);
  m_chain->setText(QString::number(settings.minimumChainLength));
  m_existing->setChecked(settings.searchExisting);
  m_deleted->setChecked(settings.searchDeleted);
  m_noNameFilter->setChecked(settings.noNameFilter);
  for (int i = 0; i < kNamePrefixes; ++i) {
    const NamePrefix& prefix = settings.prefixes[static_cast<std::size_t>(i)];
    prefixBox(i)->setChecked(prefix.enabled);
    prefixEdit(i)->setText(qtextFromCp1251(prefix.text));
  }

  for (int i = 0; i < kNamePrefixes; ++i) {
    QLineEdit* edit = prefixEdit(i);
    // Clearing the "no name filter" box from here emits its toggled signal with false, and that
    // handler returns at once, so the two do not call each other in a loop. Clearing the last
    // prefix box does not switch "no name filter" back on.
    connect(prefixBox(i), &QCheckBox::toggled, this, [this, edit](bool checked) {
      if (checked) {
        m_noNameFilter->setChecked(false);
        edit->setFocus();
      } else {
        edit->clear();
      }
    });
  }
  connect(m_noNameFilter, &QCheckBox::toggled, this, [this](bool checked) {
    if (!checked) return;
    for (int i = 0; i < kNamePrefixes; ++i) {
      prefixBox(i)->setChecked(false);
      // Clearing a checked box already empties its edit through the handler above. This call is
      // for text typed beside a box that was not checked, which emits no signal here.
      prefixEdit(i)->clear();
    }
  });
  connect(m_apply, &QPushButton::clicked, this, [this] { onApply(); });
  widgets::fitDialogToScreen(*this);
}

void AiltrDialog::onApply() {
  m_settings.minimumChainLength = parseChainLength(m_chain->text());
  m_settings.searchDeleted = m_deleted->isChecked();
  m_settings.searchExisting = m_existing->isChecked();
  m_extensions->store(m_settings);
  m_settings.noNameFilter = m_noNameFilter->isChecked();
  for (int i = 0; i < kNamePrefixes; ++i) {
    NamePrefix& prefix = m_settings.prefixes[static_cast<std::size_t>(i)];
    prefix.enabled = prefixBox(i)->isChecked();
    // The text is stored even when its box is clear, so readers must look at the enabled flag and
    // not at whether the text is empty.
    prefix.text = cp1251FromQtext(prefixEdit(i)->text());
    // The edit limits characters, while the record limits cp1251 bytes, so the limit is applied
    // again after the conversion.
    if (prefix.text.size() > kMaxPrefixLength) prefix.text.resize(kMaxPrefixLength);
  }
  accept();
}

}  // namespace vartena::filters::ui
