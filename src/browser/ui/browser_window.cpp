#include "browser/ui/browser_window.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "browser/ui/qtext.h"
#include "browser/ui/file_icons.h"
#include "browser/ui/waitr_window.h"
#include "operations/extraction_job.h"
#include "state/termination.h"
#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"
#include "widgets/wait_windows.h"
#include "texts/browser_texts.h"

namespace vartena::browser::ui {
namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString defaultChooser(QWidget* parent, const QString& caption, const QString& prompt) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setLabelText(QFileDialog::LookIn, prompt);
  dialog.setToolTip(prompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

FolderChooser& chooser() {
  static FolderChooser current;
  return current;
}

Qt::Alignment alignmentOf(ColumnSpec::Align align) {
  switch (align) {
    case ColumnSpec::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnSpec::Align::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ColumnSpec::Align::Left: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The "#" and size columns are read back as decimal digits, without validation.
std::uint64_t digitsOf(const QString& text) {
  std::uint64_t v = 0;
  for (QChar c : text)
    if (c.isDigit()) v = v * 10 + static_cast<std::uint64_t>(c.digitValue());
  return v;
}

QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("0"), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(100);
  return label;
}

}  // namespace

FolderChooser setFolderChooser(FolderChooser replacement) { return std::exchange(chooser(), std::move(replacement)); }

QString scanTitle(char driveLetter, texts::UiLanguage lang) {
  QString title = qtext(texts::kScanTitle, lang);
  // The second of the two spaces before the colon takes the letter.
  const qsizetype colon = title.lastIndexOf(QLatin1Char(':'));
  if (colon > 0 && driveLetter) title[colon - 1] = QLatin1Char(driveLetter);
  return title;
}

QString loadedTitle(const std::string& serial, texts::UiLanguage lang) {
  return qtext(texts::kLoadedTitle, lang) + QString::fromStdString(serial);
}

BrowserWindow::BrowserWindow(QWidget* owner, tree::TreeTable table, BrowserSetup setup)
    : QDialog(owner), m_table(std::move(table)), m_setup(std::move(setup)) {
  setModal(true);
  setWindowTitle(m_setup.title);
  const auto lang = m_setup.language;
  const tree::TreeForm form = m_table.form();

  m_tree = new QTreeWidget(this);
  m_tree->setHeaderHidden(true);
  m_tree->setColumnCount(1);
  m_tree->setIconSize(QSize(16, 16));

  m_list = new QTableWidget(this);
  m_list->setColumnCount(listColumnCount(form));
  m_list->setShowGrid(true);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setIconSize(QSize(16, 16));
  m_list->verticalHeader()->setVisible(false);
  m_list->verticalHeader()->setDefaultSectionSize(20);
  m_list->horizontalHeader()->setSectionsMovable(true);
  m_list->horizontalHeader()->setSectionsClickable(true);
  m_list->horizontalHeader()->setHighlightSections(false);
  m_list->horizontalHeader()->setMinimumSectionSize(3);
  m_list->setWordWrap(false);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  const auto& columns = listColumns(form);
  for (int c = 0; c < listColumnCount(form); ++c) {
    const ColumnSpec& spec = columns[static_cast<std::size_t>(c)];
    auto* header = new QTableWidgetItem(QString::fromUtf8(lang == texts::UiLanguage::Russian ? spec.ru : spec.en));
    header->setTextAlignment(alignmentOf(spec.align));
    m_list->setHorizontalHeaderItem(c, header);
    int width = spec.width;
    if (c == 1 && form == tree::TreeForm::Ntfs && lang == texts::UiLanguage::English) width = 70;
    m_list->setColumnWidth(c, listColumnPixels(width));
  }

  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_tree);
  splitter->addWidget(m_list);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({230, 1150});

  // Statistics: three count rows with their sizes, existing and deleted columns.
  auto* stats = new QGridLayout;
  stats->addWidget(new QLabel(qtext(texts::kBrowserExisting, lang), this), 0, 1, Qt::AlignRight);
  stats->addWidget(new QLabel(qtext(texts::kBrowserDeleted, lang), this), 0, 2, Qt::AlignRight);
  const texts::TextPair* labels[6] = {&texts::kFilesFoundAll, &texts::kTotalSizeMb, &texts::kSelectedOfThem,
                                      &texts::kTotalSizeMb,   &texts::kMarkedForRestore, &texts::kTotalSizeMb};
  for (int r = 0; r < 6; ++r) {
    stats->addWidget(new QLabel(qtext(*labels[r], lang), this), r + 1, 0);
    for (int c = 0; c < 2; ++c) {
      m_stats[r][c] = valueLabel(this);
      stats->addWidget(m_stats[r][c], r + 1, c + 1);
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

  m_selectAll = new QPushButton(qtext(texts::kSelectAll, lang), this);
  m_repayAll = new QPushButton(qtext(texts::kRepayAll, lang), this);
  m_restore = new QPushButton(qtext(texts::kRestoreFiles, lang), this);
  for (QPushButton* b : {m_selectAll, m_repayAll, m_restore}) b->setAutoDefault(false);
  QFont bold = m_restore->font();
  bold.setBold(true);
  m_restore->setFont(bold);
  m_restore->setMinimumHeight(36);
  auto* buttons = new QVBoxLayout;
  auto* markButtons = new QHBoxLayout;
  markButtons->addWidget(m_selectAll);
  markButtons->addWidget(m_repayAll);
  buttons->addLayout(markButtons);
  buttons->addWidget(m_restore);
  auto* hint = new QLabel(qtext(texts::kRightClickHint, lang), this);
  hint->setWordWrap(true);
  buttons->addWidget(hint);
  buttons->addStretch();

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(stats);
  bottom->addSpacing(24);
  auto* middle = new QVBoxLayout;
  middle->addLayout(area);
  middle->addStretch();
  bottom->addLayout(middle);
  bottom->addSpacing(24);
  bottom->addLayout(buttons, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);
  resize(1380, 720);

  // The header's values; the marked lines start at 0.
  const tree::ResultHeader& h = m_table.header();
  m_stats[0][0]->setText(QString::number(h.existingFound));
  m_stats[0][1]->setText(QString::number(h.deletedFound));
  m_stats[1][0]->setText(QString::number(h.existingFoundBytes / 1'000'000));
  m_stats[1][1]->setText(QString::number(h.deletedFoundBytes / 1'000'000));
  m_stats[2][0]->setText(QString::number(h.existingSelected));
  m_stats[2][1]->setText(QString::number(h.deletedSelected));
  m_stats[3][0]->setText(QString::number(h.existingSelectedBytes / 1'000'000));
  m_stats[3][1]->setText(QString::number(h.deletedSelectedBytes / 1'000'000));
  const std::uint64_t spc = h.sectorsPerCluster;
  m_firstSector->setText(QString::number(std::uint64_t{h.lowestLcn} * spc + h.volumeStart));
  m_lastSector->setText(QString::number(std::uint64_t{h.highestLcn} * spc + h.volumeStart));

  m_restore->setEnabled(false);
  if (m_setup.viewOnly) {
    m_selectAll->setEnabled(false);
    m_repayAll->setEnabled(false);
  }

  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (!item || m_busy) return;
    const qlonglong value = item->data(0, kIndexRole).toLongLong();
    if (value > 0) showFolder(static_cast<std::size_t>(value));
  });
  connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!m_ready || item->column() != 0) return;
    const int row = item->row();
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    const bool on = item->checkState() == Qt::Checked;
    if (on != m_rows[static_cast<std::size_t>(row)].marked) markRow(row, on);
  });
  connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { doubleClickRow(row); });
  connect(m_list, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { rightClickRow(m_list->rowAt(pos.y())); });
  connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { headerClicked(c); });
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAll(); });
  connect(m_repayAll, &QPushButton::clicked, this, [this] { repayAll(); });
  connect(m_restore, &QPushButton::clicked, this, [this] { restoreFiles(); });
}

BrowserWindow::~BrowserWindow() { m_worker.join(); }

int BrowserWindow::listColumnPixels(int width) const {
  // The widths are those of the system's list font; a date text (16 characters) must fit its
  // 100-unit column in the font shown here. The hidden "#" column stays 3 pixels wide.
  if (width <= 3) return width;
  const double dateWidth = m_list->fontMetrics().horizontalAdvance(QStringLiteral("2023.01.01 00:00  "));
  const double scale = std::max(1.0, dateWidth / 100.0);
  return static_cast<int>(width * scale + 0.5);
}

void BrowserWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_built) QTimer::singleShot(0, this, [this] { startBuild(); });
}

void BrowserWindow::reject() {
  if (m_busy) return;  // the window closes only when no worker uses the table
  QDialog::reject();
}

void BrowserWindow::runOperation(const QString& title, std::function<void()> work, std::function<void()> then) {
  m_busy = true;
  m_ready = false;
  m_counters.reset();
  m_counters.total.store(m_table.size(), std::memory_order_relaxed);
  auto* wait = new widgets::WaitPWindow(this, m_counters, title, m_setup.language);
  wait->setFinishedHook([this, then = std::move(then)] {
    m_worker.join();
    m_busy = false;
    then();
    m_ready = true;
  });
  wait->start();
  m_worker.start(m_counters, std::move(work));
}

void BrowserWindow::startBuild() {
  if (m_built || m_busy) return;
  m_built = true;
  runOperation(qtext(texts::kBuildTitle, m_setup.language), [this] {
    m_folderTree.build(m_table, m_setup.driveLetter, &m_counters.done);
    m_currentFolder = m_folderTree.firstFolder();
    m_rows = listFolder(m_table, m_folderTree, m_currentFolder, m_setup.language);
    sortRows(m_rows, 1);
    m_totals = countMarked(m_table);
  }, [this] {
    fillTree();
    m_sorter.listed();
    fillList();
    updateStatistics();
    if (QTreeWidgetItem* item = itemOfFolder(m_currentFolder)) {
      const QSignalBlocker block(m_tree);
      m_tree->setCurrentItem(item);
    }
  });
}

void BrowserWindow::fillTree() {
  m_tree->clear();
  const auto& nodes = m_folderTree.nodes();
  m_itemOfNode.assign(nodes.size(), nullptr);
  const QIcon icon = treeFolderIcon();
  // Parents come before their children in the node order.
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const tree::TreeNode& node = nodes[n];
    QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                            : new QTreeWidgetItem();
    item->setText(0, fromUtf8(node.label));
    item->setIcon(0, icon);
    item->setData(0, kIndexRole, node.parent < 0 ? qlonglong{-1} : static_cast<qlonglong>(node.tableIndex));
    m_itemOfNode[n] = item;
  }
  for (std::size_t n = 0; n < nodes.size(); ++n)
    for (int child : nodes[n].children) m_itemOfNode[n]->addChild(m_itemOfNode[static_cast<std::size_t>(child)]);
  if (!m_itemOfNode.empty()) {
    m_itemOfNode[0]->setExpanded(true);
    for (int child : nodes[0].children) m_itemOfNode[static_cast<std::size_t>(child)]->setExpanded(true);
  }
}

QTreeWidgetItem* BrowserWindow::itemOfFolder(std::size_t folder) const {
  const int node = m_folderTree.nodeOf(folder);
  if (node < 0 || static_cast<std::size_t>(node) >= m_itemOfNode.size()) return nullptr;
  return m_itemOfNode[static_cast<std::size_t>(node)];
}

void BrowserWindow::fillList() {
  const bool wasReady = m_ready;
  m_ready = false;  // inserting rows never marks anything
  const auto& columns = listColumns(m_table.form());
  m_list->setRowCount(0);
  m_list->setRowCount(static_cast<int>(m_rows.size()));
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    const ListRow& row = m_rows[r];
    for (int c = 0; c < listColumnCount(m_table.form()); ++c) {
      auto* item = new QTableWidgetItem(fromUtf8(row.columns[static_cast<std::size_t>(c)]));
      item->setTextAlignment(alignmentOf(columns[static_cast<std::size_t>(c)].align));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (c == 0) {
        item->setIcon(fileKindIcon(row.icon));
        if (!m_setup.viewOnly) flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(row.marked ? Qt::Checked : Qt::Unchecked);
      }
      item->setFlags(flags);
      m_list->setItem(static_cast<int>(r), c, item);
    }
  }
  m_ready = wasReady;
}

void BrowserWindow::refreshChecks() {
  const bool wasReady = m_ready;
  m_ready = false;
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    m_rows[r].marked = m_table.marked(m_rows[r].tableIndex);
    if (QTableWidgetItem* item = m_list->item(static_cast<int>(r), 0))
      item->setCheckState(m_rows[r].marked ? Qt::Checked : Qt::Unchecked);
  }
  m_ready = wasReady;
}

void BrowserWindow::updateStatistics() {
  m_stats[4][0]->setText(QString::number(m_totals.existingFiles));
  m_stats[4][1]->setText(QString::number(m_totals.deletedFiles));
  m_stats[5][0]->setText(QString::number(m_totals.existingBytes / 1'000'000));
  m_stats[5][1]->setText(QString::number(m_totals.deletedBytes / 1'000'000));
  m_restore->setEnabled(!m_setup.viewOnly && m_totals.files() > 0);
}

QString BrowserWindow::statText(StatRow row, int column) const {
  return m_stats[static_cast<int>(row)][column]->text();
}

QString BrowserWindow::firstSectorText() const { return m_firstSector->text(); }
QString BrowserWindow::lastSectorText() const { return m_lastSector->text(); }

std::size_t BrowserWindow::rowTableIndex(int row) const {
  const QTableWidgetItem* item = m_list->item(row, numberColumn(m_table.form()));
  return item ? static_cast<std::size_t>(digitsOf(item->text())) : 0;
}

void BrowserWindow::showFolder(std::size_t folder) {
  if (m_busy) return;
  m_ready = false;
  m_currentFolder = folder;
  m_rows = listFolder(m_table, m_folderTree, folder, m_setup.language);
  sortRows(m_rows, 1);
  m_sorter.listed();
  fillList();
  m_ready = true;
}

void BrowserWindow::headerClicked(int column) {
  if (m_busy) return;
  const int code = m_sorter.click(column);
  if (code == 0) return;
  m_ready = false;
  sortRows(m_rows, code);
  fillList();
  m_ready = true;
}

void BrowserWindow::markRow(int row, bool on) {
  if (m_setup.viewOnly || m_busy) return;
  const std::size_t index = rowTableIndex(row);
  if (index == 0 || index >= m_table.size()) return;
  runOperation(qtext(on ? texts::kMarkingTitle : texts::kUnmarkingTitle, m_setup.language),
               [this, index, on] {
                 markEntry(m_table, m_folderTree, index, on, &m_counters.done);
                 m_totals = countMarked(m_table);
               },
               [this] {
                 refreshChecks();
                 updateStatistics();
               });
}

void BrowserWindow::markFolderAndRelist(bool on) {
  if (m_setup.viewOnly || m_busy || m_currentFolder == 0) return;
  const std::size_t folder = m_currentFolder;
  runOperation(qtext(on ? texts::kMarkingTitle : texts::kUnmarkingTitle, m_setup.language),
               [this, folder, on] {
                 markEntry(m_table, m_folderTree, folder, on, &m_counters.done);
                 m_totals = countMarked(m_table);
                 m_rows = listFolder(m_table, m_folderTree, folder, m_setup.language);
                 sortRows(m_rows, 1);
               },
               [this] {
                 m_sorter.listed();
                 fillList();
                 updateStatistics();
               });
}

void BrowserWindow::selectAll() { markFolderAndRelist(true); }
void BrowserWindow::repayAll() { markFolderAndRelist(false); }

void BrowserWindow::doubleClickRow(int row) {
  if (m_busy || row < 0) return;
  const std::size_t index = rowTableIndex(row);
  if (index == 0 || index >= m_table.size() || !m_table.isFolder(index)) return;
  showFolder(index);
  if (QTreeWidgetItem* item = itemOfFolder(index)) {
    const QSignalBlocker block(m_tree);
    m_tree->setCurrentItem(item);
  }
}

disk::ReadRecoveryHooks BrowserWindow::recoveryHooks() {
  if (m_setup.hooks.lostReadiness) return m_setup.hooks;
  disk::ReadRecoveryHooks hooks = widgets::makeDialogRecoveryHooks(parentWidget() ? parentWidget() : this,
                                                                    m_setup.language);
  hooks.sleep = m_setup.hooks.sleep;
  return hooks;
}

std::unique_ptr<operations::ExtractionJob> BrowserWindow::extractionJob(operations::ExtractionRequest request) {
  request.sourceDisk = m_setup.sourceDisk;
  m_progress = std::make_unique<recovery::ExtractionProgress>();
  m_questions = std::make_unique<operations::HookQuestions>(recoveryHooks());
  static const disk::PartitionTables kNoTables;
  return std::make_unique<operations::ExtractionJob>(m_table, *m_setup.disks,
                                                     m_setup.partitions ? *m_setup.partitions : kNoTables,
                                                     std::move(request), *m_progress, *m_questions);
}

void BrowserWindow::rightClickRow(int row) {
  if (m_setup.viewOnly || m_busy || row < 0 || m_table.form() != tree::TreeForm::Ntfs || !m_setup.disks) return;
  const QTableWidgetItem* size = m_list->item(row, 1);
  if (!size || digitsOf(size->text()) == 0) return;
  const std::size_t index = rowTableIndex(row);
  if (index == 0 || index >= m_table.size()) return;
  operations::ExtractionRequest request;
  request.choice = operations::ExtractionChoice::Single;
  request.single = index;
  request.outFolder = m_setup.programFolder;
  auto job = extractionJob(std::move(request));
  operations::ExtractionOutcome outcome = job->prepare();
  if (outcome.status == operations::ExtractionStatus::Ready) outcome = job->run();
  showExtractionOutcome(outcome, m_setup.language);
}

void BrowserWindow::restoreFiles() {
  if (m_setup.viewOnly || m_busy || !m_setup.disks) return;
  const auto lang = m_setup.language;
  m_job = extractionJob({});
  const operations::ExtractionOutcome chosen = m_job->chooseFiles();
  if (chosen.status != operations::ExtractionStatus::Ready) {
    m_job.reset();
    showExtractionOutcome(chosen, lang);
    return;
  }
  const FolderChooser& choose = chooser() ? chooser() : FolderChooser(defaultChooser);
  for (;;) {
    const QString folder = choose(this, qtext(texts::kChooseFolderCaption, lang), qtext(texts::kChooseFolderPrompt, lang));
    if (folder.isEmpty()) {  // cancelled
      m_job.reset();
      return;
    }
    const operations::ExtractionOutcome usable = m_job->checkOutput(folder.toStdString());
    m_outFolder = folder.toStdString();
    if (usable.status == operations::ExtractionStatus::Ready) break;
    showExtractionOutcome(usable, lang);
  }
  startExtraction();
}

void BrowserWindow::startExtraction() {
  m_busy = true;
  m_ready = false;
  m_counters.reset();
  m_outcome = {};
  m_stopShown = false;
  auto* wait = new WaitRWindow(this, m_counters, *m_progress, m_setup.language);
  wait->setStopHook([this] { stopExtraction(); });
  wait->setFinishedHook([this] {
    m_worker.join();
    m_job.reset();
    m_busy = false;
    m_ready = true;
    // The message is shown once the progress window is gone.
    QTimer::singleShot(0, this, [this] { finishExtraction(); });
  });
  wait->start();
  m_worker.start(m_counters, [this] {
    m_outcome = m_job->run();
    m_totals = {};
  });
}

void BrowserWindow::stopExtraction() {
  if (m_stopShown) return;
  m_stopShown = true;
  m_progress->stopRequested.store(true, std::memory_order_relaxed);
  // The worker stops within a piece of data; one stuck on a disk that does not answer is not
  // waited for: its file is set aside from here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!m_counters.finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const operations::ExtractionOutcome outcome =
      m_counters.finished() ? m_outcome : operations::stoppedWhileWriting(m_outFolder, *m_progress);
  showExtractionOutcome(outcome, m_setup.language);
  state::endProcess();
}

void BrowserWindow::finishExtraction() {
  updateStatistics();
  if (!m_stopShown) showExtractionOutcome(m_outcome, m_setup.language);
  repayAll();
}

void showExtractionOutcome(const operations::ExtractionOutcome& outcome, texts::UiLanguage lang) {
  widgets::showMessage(operations::extractionMessage(outcome, lang));
}

}  // namespace vartena::browser::ui
