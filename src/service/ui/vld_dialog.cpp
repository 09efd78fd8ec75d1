/*
 * Asks for one drive letter and closes with it only if the partition tables have a volume of that
 * letter. clear() normalises the typed character, checks its range and then the tables, and sets
 * m_letter just before accept(), so closing the dialog another way leaves it empty. The tables are
 * held by reference and must outlive the dialog.
 */
#include "service/ui/vld_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/ui/disk_rows.h"
#include "texts/clean_texts.h"
#include "texts/cp1251.h"
#include "widgets/message_box.h"

namespace vartena::service::ui {
namespace {

QString q(const texts::TextPair& pair, texts::UiLanguage lang) {
  return QString::fromUtf8(pair.in(lang)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

VldDialog::VldDialog(const disk::PartitionTables& tables, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_tables(tables), m_lang(lang) {
  setWindowTitle(q(texts::kVldTitle, lang));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  m_text = new QLabel(q(texts::kVldText, lang), this);
  m_text->setWordWrap(true);
  m_text->setMinimumWidth(420);
  row->addWidget(m_text, 1);
  m_edit = new QLineEdit(this);
  m_edit->setMaxLength(1);
  m_edit->setFont(diskRowFont());
  m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
  row->addWidget(m_edit, 0, Qt::AlignTop);
  layout->addLayout(row);
  m_clear = new QPushButton(q(texts::kVldClear, lang), this);
  m_clear->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_clear);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(m_clear, &QPushButton::clicked, this, [this] { clear(); });
}

void VldDialog::clear() {
  const QString typed = m_edit->text();
  // An empty field becomes 0, which the range check below turns down like any wrong letter.
  char32_t cp = typed.isEmpty() ? 0 : texts::latinLookalike(typed.toUcs4().value(0));
  // Comes after the lookalike step so that a lower-case Latin result is raised too: "d" is 100 -
  // 97 + 65 = 68, "D".
  if (cp >= U'a' && cp <= U'z') cp = cp - U'a' + U'A';
  if (cp < U'C' || cp > U'Z') {
    widgets::showMessage(widgets::MessageRequest{widgets::MessageIcon::Warning, texts::kVldWrongLetterTitle.in(m_lang),
                                                 texts::kVldWrongLetter.in(m_lang)});
    return;
  }
  // The range check has left only C to Z, so the narrowing loses nothing.
  const char letter = static_cast<char>(cp);
  if (m_tables.volumeOf(letter) == nullptr) {
    widgets::showMessage(widgets::MessageRequest{widgets::MessageIcon::Warning, texts::kVldWrongLetterTitle.in(m_lang),
                                                 texts::kVldNoSuchDisk.in(m_lang)});
    m_edit->clear();
    return;
  }
  m_letter = letter;
  accept();
}

}  // namespace vartena::service::ui
