// SCAN: the progress window of the diagnostic scan. On every tick it shows the current LBA (and
// its cylinder, head and sector for 255 heads and 63 sectors per track), the sectors read and
// left and the read failures, the speed and remaining time once there is an estimate, the
// counters of the scan (a counter still 0 keeps its "."), and the bar (at most 99). Its stop
// button asks and then stops the scan cooperatively (the reports are packed and EndAnaliz
// follows); its close box asks and then hands over to the close-box hook, which stops and joins
// the worker and ends the run.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <functional>

#include "diagnostics/diagnostic_counters.h"
#include "diagnostics/diagnostic_scan.h"
#include "texts/language.h"
#include "widgets/progress_window.h"

class QGroupBox;
class QLabel;

namespace vartena::diagnostics::ui {

struct ScanWindowSetup {
  QString title;
  disk::Lba firstLba = 0;
  disk::Lba lastLba = 0;
  std::uint32_t minimumChainLength = 0;
  texts::UiLanguage language = texts::UiLanguage::English;
};

enum class ScanField { Cylinder, Head, Sector, CurrentLba, Read, Left, Speed, Failures, ChainLength };

class ScanWindow final : public widgets::ProgressWindow {
 public:
  ScanWindow(QWidget* owner, const state::OperationCounters& operation, const DiagnosticCounters& counters,
             ScanProgress& progress, const ScanWindowSetup& setup);

  // Called after the close box was confirmed (the command stops and joins the worker, then ends).
  void setCloseBoxHook(std::function<void()> hook) { m_closeBox = std::move(hook); }
  // Milliseconds since the window opened; tests replace the clock.
  void setScanClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

  QString fieldText(ScanField field) const;
  // Row 0-5 (FILE records, NTFS files, NTFS folders, FAT entries, FAT files, FAT folders),
  // column 0 total, 1 in use, 2 deleted.
  QString fileCell(int row, int column) const;
  // Row 0 tables, 1 sectors; column 0 total, 1 child of the root, 2 subdirectory, 3 fragment.
  QString tableCell(int row, int column) const;
  // 0-3: USER, MAXI, MINI lines and chains; 4-7: $AttrDef in chains, boot sectors, FAT starts, $MFT.
  QString recordCell(int index) const;
  QString remainingTitle() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void fill();
  void renderRows();
  bool confirmStop() const;

  const DiagnosticCounters& m_counters;
  ScanProgress& m_progress;
  ScanWindowSetup m_setup;
  std::function<void()> m_closeBox;
  std::function<qint64()> m_clock;
  QElapsedTimer m_elapsed;
  QGroupBox* m_barGroup = nullptr;
  std::array<QLabel*, 9> m_fields{};
  // The counter tables: one fixed-pitch line per row, each value right-aligned under its
  // column's heading word; a value still 0 is ".".
  std::array<QLabel*, 6> m_fileRows{};
  std::array<std::array<QString, 3>, 6> m_files;
  std::array<QLabel*, 2> m_tableRows{};
  std::array<std::array<QString, 4>, 2> m_tables;
  std::array<QLabel*, 8> m_records{};
};

}  // namespace vartena::diagnostics::ui
