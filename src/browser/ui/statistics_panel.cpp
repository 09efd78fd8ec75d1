/*
 * Builds a grid of counters for existing and deleted files, with the sector range of the data
 * beside it, and fills it in two steps. showHeader writes what is fixed for a loaded result and
 * resets the marked rows; showMarked then rewrites just those two rows as marks change. The labels
 * themselves hold the state, and the text getters read them back.
 */
#include "browser/ui/statistics_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "browser/ui/qtext.h"
#include "texts/browser_texts.h"

namespace vartena::browser::ui {
namespace {

QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("0"), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for the widest value: a sector number of thirteen digits.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));
  return label;
}

// Counts decimal megabytes and rounds down: 1,999,999 bytes show as 1, and anything below
// 1,000,000 as 0.
QString megabytes(std::uint64_t bytes) { return QString::number(bytes / 1'000'000); }

}  // namespace

StatisticsPanel::StatisticsPanel(texts::UiLanguage lang, QWidget* parent) : QWidget(parent) {
  auto* counts = new QGridLayout;
  counts->addWidget(new QLabel(qtext(texts::kBrowserExisting, lang), this), 0, 1, Qt::AlignRight);
  counts->addWidget(new QLabel(qtext(texts::kBrowserDeleted, lang), this), 0, 2, Qt::AlignRight);
  // The order has to match StatRow, because text() uses the enum value as the row of m_values. A
  // size row follows each count row, hence the caption that appears three times.
  const texts::TextPair* labels[6] = {&texts::kFilesFoundAll, &texts::kTotalSizeMb, &texts::kSelectedOfThem,
                                      &texts::kTotalSizeMb,   &texts::kMarkedForRestore, &texts::kTotalSizeMb};
  // Grid row 0 holds the column headings and grid column 0 the captions, so value [r][c] sits at
  // (r + 1, c + 1).
  for (int r = 0; r < 6; ++r) {
    counts->addWidget(new QLabel(qtext(*labels[r], lang), this), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      m_values[r][c] = valueLabel(this);
      counts->addWidget(m_values[r][c], r + 1, c + 1);
    }
  }

  auto* area = new QGridLayout;
  area->addWidget(new QLabel(qtext(texts::kDataArea, lang), this), 0, 0, 1, 2);
  area->addWidget(new QLabel(qtext(texts::kFirstSector, lang), this), 1, 0);
  area->addWidget(new QLabel(qtext(texts::kLastSector, lang), this), 2, 0);
  m_firstSector = valueLabel(this);
  m_lastSector = valueLabel(this);
  area->addWidget(m_firstSector, 1, 1);
  area->addWidget(m_lastSector, 2, 1);
  auto* areaColumn = new QVBoxLayout;
  areaColumn->addLayout(area);
  // The stretch takes up the spare height, so the three lines of the area stay at the top beside
  // the taller counter grid.
  areaColumn->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(counts);
  layout->addSpacing(24);
  layout->addLayout(areaColumn);
  layout->addStretch();
}

void StatisticsPanel::showHeader(const tree::ResultHeader& h) {
  m_values[0][0]->setText(QString::number(h.existingFound));
  m_values[0][1]->setText(QString::number(h.deletedFound));
  m_values[1][0]->setText(megabytes(h.existingFoundBytes));
  m_values[1][1]->setText(megabytes(h.deletedFoundBytes));
  m_values[2][0]->setText(QString::number(h.existingSelected));
  m_values[2][1]->setText(QString::number(h.deletedSelected));
  m_values[3][0]->setText(megabytes(h.existingSelectedBytes));
  m_values[3][1]->setText(megabytes(h.deletedSelectedBytes));
  // Cluster numbers count from the start of the volume, the labels from the start of the disk.
  // With 8 sectors per cluster and a volume at sector 2048, cluster 100 becomes 100 * 8 + 2048 =
  // 2848. The 64-bit operands keep the product from wrapping at 32 bits.
  const std::uint64_t spc = h.sectorsPerCluster;
  m_firstSector->setText(QString::number(std::uint64_t{h.lowestLcn} * spc + h.volumeStart));
  m_lastSector->setText(QString::number(std::uint64_t{h.highestLcn} * spc + h.volumeStart));
  // Marks belong to the result shown before, so a new header starts them again from empty totals.
  showMarked({});
}

void StatisticsPanel::showMarked(const MarkedTotals& totals) {
  m_values[4][0]->setText(QString::number(totals.existingFiles));
  m_values[4][1]->setText(QString::number(totals.deletedFiles));
  m_values[5][0]->setText(megabytes(totals.existingBytes));
  m_values[5][1]->setText(megabytes(totals.deletedBytes));
}

// Column 0 is existing and 1 deleted; the index isn't checked here.
QString StatisticsPanel::text(StatRow row, int column) const { return m_values[static_cast<int>(row)][column]->text(); }
QString StatisticsPanel::firstSectorText() const { return m_firstSector->text(); }
QString StatisticsPanel::lastSectorText() const { return m_lastSector->text(); }

}  // namespace vartena::browser::ui
