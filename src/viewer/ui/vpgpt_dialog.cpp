/*
 * Lets the user pick one disk and stores the pick only when OK is pressed, so closing the box
 * leaves chosen() empty. OK starts enabled when the list already has a choice; otherwise the first
 * pick enables it.
 */
#include "viewer/ui/vpgpt_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"

namespace vartena::viewer::ui {

VpGptDialog::VpGptDialog(const disk::PartitionTables& tables, const std::array<bool, disk::kMaxDisks>& diskChoice,
                         texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(texts::kVpGptTitle));
  auto* layout = new QVBoxLayout(this);
  m_disks = new DiskChoiceList(tables, diskChoice, lang, this);
  layout->addWidget(m_disks);
  m_ok = new QPushButton(qtext(texts::kOk, lang), this);
  m_ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  layout->addLayout(buttons);
  m_ok->setEnabled(m_disks->chosen().has_value());
  m_disks->onChosen = [this](int) { m_ok->setEnabled(true); };
  connect(m_ok, &QPushButton::clicked, this, [this] {
    // The list is asked at the click, so the last disk picked counts.
    m_chosen = m_disks->chosen();
    if (m_chosen) accept();
  });
}

}  // namespace vartena::viewer::ui
