// The statistics of PROS below the lists: found, selected and marked files with their sizes in
// megabytes (existing and deleted columns), and the disk area the data files occupy.
#pragma once

#include <QString>
#include <QWidget>

#include "browser/marking.h"
#include "texts/language.h"
#include "tree/result_file.h"

class QLabel;

namespace vartena::browser::ui {

// The statistics rows: existing and deleted columns.
enum class StatRow { Found, FoundMb, Selected, SelectedMb, Marked, MarkedMb };

class StatisticsPanel final : public QWidget {
 public:
  StatisticsPanel(texts::UiLanguage lang, QWidget* parent);

  // The found and selected rows and the data area, from the result's header; the marked rows at 0.
  void showHeader(const tree::ResultHeader& header);
  void showMarked(const MarkedTotals& totals);

  QString text(StatRow row, int column) const;
  QString firstSectorText() const;
  QString lastSectorText() const;

 private:
  QLabel* m_values[6][2] = {};
  QLabel* m_firstSector = nullptr;
  QLabel* m_lastSector = nullptr;
};

}  // namespace vartena::browser::ui
