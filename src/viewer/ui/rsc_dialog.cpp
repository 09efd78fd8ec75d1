/*
 * Lets the user name a partition by disk and partition number and enter the sector or cluster to
 * show. Each edit of the first two fields goes through refresh, which looks the partition up and
 * shows its start values. Unlike a dialog that disables its button, OK stays enabled here and onOk
 * decides, explaining a failed lookup in a message.
 */
#include "viewer/ui/rsc_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/message_box.h"
#include "texts/viewer_texts.h"
#include "viewer/ui/dialog_parts.h"
#include "viewer/viewer_job.h"

namespace vartena::viewer::ui {

// The tables are kept by reference and searched at each edit, so they must outlive the dialog.
RscDialog::RscDialog(const disk::PartitionTables& tables, bool clusterScope, int lastDisk, int lastPartition,
                     std::uint64_t lastNumber, texts::UiLanguage lang, QWidget* parent)
    : QDialog(parent), m_tables(tables), m_clusterScope(clusterScope), m_lang(lang) {
  setWindowTitle(QString::fromUtf8(texts::kLscTitle));
  auto* layout = new QVBoxLayout(this);
  auto* source = new QGroupBox(qtext(texts::kRscSource, lang), this);
  auto* grid = new QGridLayout(source);
  m_disk = new NumberEdit(source);
  m_disk->setMaxLength(1);
  m_partition = new NumberEdit(source);
  m_partition->setMaxLength(1);
  grid->addWidget(new QLabel(qtext(texts::kRscDisk, lang), source), 0, 0);
  grid->addWidget(m_disk, 0, 1);
  grid->addWidget(new QLabel(qtext(texts::kRscPartition, lang), source), 1, 0);
  grid->addWidget(m_partition, 1, 1);
  layout->addWidget(source);
  m_values = new StartValuesPanel(qtext(texts::kStartValues, lang), this);
  layout->addWidget(m_values);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel(qtext(texts::kNumberToShow, lang), this));
  m_number = new NumberEdit(this);
  m_number->setValue(lastNumber);
  numberRow->addWidget(m_number);
  layout->addLayout(numberRow);
  m_ok = new QPushButton(qtext(texts::kOk, lang), this);
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(qtext(texts::kCancel, lang), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // A last disk of 0 means none was entered, and the field stays empty; the partition falls back
  // to 1.
  if (lastDisk > 0) m_disk->setValue(static_cast<std::uint64_t>(lastDisk));
  m_partition->setValue(static_cast<std::uint64_t>(lastPartition > 0 ? lastPartition : 1));
  connect(m_disk, &QLineEdit::textChanged, this, &RscDialog::refresh);
  connect(m_partition, &QLineEdit::textChanged, this, &RscDialog::refresh);
  connect(m_ok, &QPushButton::clicked, this, &RscDialog::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The fields were filled before their signals were connected, so the first lookup has to be made
  // by hand.
  refresh();
}

std::uint64_t RscDialog::number() const { return m_number->value(); }
// The limit of 9 is applied before the cast, so no 64-bit value can wrap in an int. An empty field
// gives 0.
int RscDialog::diskNumber() const { return static_cast<int>(std::min<std::uint64_t>(m_disk->value(), 9)); }
int RscDialog::partitionNumber() const { return static_cast<int>(std::min<std::uint64_t>(m_partition->value(), 9)); }

void RscDialog::refresh() {
  // Only the disk changes its base: typed disk 3, partition 1 becomes index 2, partition 1. An
  // empty disk field passes -1, which the lookup has to cope with.
  m_volume = disconnectedPartition(m_tables, diskNumber() - 1, partitionNumber());
  m_values->show(m_volume ? viewer::startValues(*m_volume, m_clusterScope) : std::vector<StartValue>{});
}

// Looks up once more, so the decision rests on the fields as they are now. Without a partition it
// returns before accept, which leaves the dialog open for another try.
void RscDialog::onOk() {
  refresh();
  if (!m_volume) {
    widgets::showMessage(texts::kNoDisconnectedPartitionMessage, m_lang, widgets::MessageIcon::Error);
    return;
  }
  accept();
}

}  // namespace vartena::viewer::ui
