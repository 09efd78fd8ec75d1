/*
 * Turns a start and an amount, or the whole set, into a RangeChoice. The constructor fills both
 * fields with 1 and the count and wires the buttons. Both extracting paths store m_choice before
 * accept(), so a caller finds it set once the dialog is accepted; cancelling leaves it empty.
 */
#include "photo/ui/range_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "disk/number_text.h"
#include "photo/ui/ui_text.h"
#include "texts/photo_texts.h"

namespace vartena::photo::ui {

RangeDialog::RangeDialog(QWidget* owner, std::uint64_t count, texts::UiLanguage lang) : QDialog(owner), m_count(count) {
  setModal(true);
  setWindowTitle(qtext(texts::kRangeTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
  m_start = new QLineEdit(this);
  m_amount = new QLineEdit(this);
  for (QLineEdit* e : {m_start, m_amount}) {
    e->setMaxLength(5);
    e->setValidator(digits);
    e->setMaximumWidth(90);
  }
  fields->addWidget(new QLabel(qtext(texts::kRangeStartLabel, lang), this), 0, 0);
  fields->addWidget(m_start, 0, 1);
  fields->addWidget(new QLabel(qtext(texts::kRangeAmountLabel, lang), this), 1, 0);
  fields->addWidget(m_amount, 1, 1);
  layout->addLayout(fields);
  m_subfolders = new QCheckBox(qtext(texts::kSubfoldersSwitch, lang), this);
  m_subfolders->setChecked(true);
  layout->addWidget(m_subfolders);
  auto* buttons = new QHBoxLayout;
  m_range = new QPushButton(qtext(texts::kExtractRangeButton, lang), this);
  m_all = new QPushButton(qtext(texts::kExtractAllButton, lang), this);
  m_cancel = new QPushButton(qtext(texts::kCancelButton, lang), this);
  // With no automatic default button, Enter in a number field presses nothing.
  for (QPushButton* b : {m_range, m_all, m_cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  show({1, count});

  connect(m_range, &QPushButton::clicked, this, [this] { extractRange(); });
  connect(m_all, &QPushButton::clicked, this, [this] {
    // The typed numbers are ignored here and need no check; only the subfolder box is read.
    m_choice = RangeChoice{{1, m_count}, m_subfolders->isChecked()};
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// This overload hides QWidget::show() in the class, so a plain show() on a RangeDialog does not
// compile.
void RangeDialog::show(const ExtractRange& range) {
  m_start->setText(QString::number(range.first));
  m_amount->setText(QString::number(range.amount));
}

void RangeDialog::extractRange() {
  ExtractRange range{disk::parseDecimal(m_start->text().toStdString()), disk::parseDecimal(m_amount->text().toStdString())};
  // checkExtractRange() may change range in place, which is why the same variable is shown again;
  // m_choice stays unset and the button must be pressed once more.
  if (checkExtractRange(range, m_count) != RangeCheck::Accepted) {
    show(range);
    return;
  }
  m_choice = RangeChoice{range, m_subfolders->isChecked()};
  accept();
}

}  // namespace vartena::photo::ui
