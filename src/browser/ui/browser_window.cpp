/*
 * Shows a tree table as a folder tree beside the list of one folder, and lets the user mark
 * entries and extract the marked files. Building the tree, marking and the extraction of marked
 * files run on m_worker behind a progress window. While one of them runs, m_busy turns the other
 * handlers away, because the worker uses the table, the totals and m_workerRows without a lock.
 * The finished hook joins the worker before the views take over its results. The tree is built
 * once, after the window is first shown, and the lists and marks depend on it.
 */
#include "browser/ui/browser_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "browser/ui/folder_list_model.h"
#include "browser/ui/folder_list_view.h"
#include "browser/ui/folder_tree_model.h"
#include "browser/ui/qtext.h"
#include "browser/ui/waitr_window.h"
#include "operations/extraction_job.h"
#include "state/termination.h"
#include "texts/browser_texts.h"
#include "widgets/folder_chooser.h"
#include "widgets/lost_readiness_dialog.h"
#include "widgets/message_box.h"
#include "widgets/wait_windows.h"
#include "widgets/window_fit.h"

namespace vartena::browser::ui {
namespace {

constexpr int kTreeWidth = 230;
constexpr int kPreferredHeight = 720;

// Holds the replacement folder dialog. It starts empty, and restoreFiles then falls back on
// widgets::chooseFolder.
FolderChooser& chooser() {
  static FolderChooser current;
  return current;
}

// The "#" and size columns are read back as decimal digits, without validation.
std::uint64_t digitsOf(const QString& text) {
  std::uint64_t v = 0;
  // Characters that are not digits are skipped and take no decimal place, so padding and group
  // separators drop out: "1 234" gives 1234. A text without digits gives 0.
  for (QChar c : text)
    if (c.isDigit()) v = v * 10 + static_cast<std::uint64_t>(c.digitValue());
  return v;
}

// The statistics keep their full height and scroll sideways when the window is narrower than they are.
class SidewaysScroll final : public QScrollArea {
 public:
  SidewaysScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With the height of the content fixed, the vertical scroll bar can stay off without hiding
    // anything.
    content->setFixedHeight(content->sizeHint().height());
    setWidget(content);
    fitHeight();
  }
  QSize sizeHint() const override { return {widget()->sizeHint().width(), height()}; }
  QSize minimumSizeHint() const override { return {80, height()}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    fitHeight();
  }

 private:
  void fitHeight() {
    // The height depends on the width alone, so the resize that setFixedHeight causes from within
    // resizeEvent settles at once. With content 120 pixels high and a scroll bar of 15, a narrow
    // window gives 135 and a wide one 120.
    const bool across = width() < widget()->minimumSizeHint().width();
    setFixedHeight(widget()->height() + (across ? horizontalScrollBar()->sizeHint().height() : 0));
  }
};

}  // namespace

// Returns the previous chooser, so a caller can put it back afterwards.
FolderChooser setFolderChooser(FolderChooser replacement) { return std::exchange(chooser(), std::move(replacement)); }

QString scanTitle(char driveLetter, texts::UiLanguage lang) {
  QString title = qtext(texts::kScanTitle, lang);
  // The second of the two spaces before the colon takes the letter.
  const qsizetype colon = title.lastIndexOf(QLatin1Char(':'));
  // The test on colon keeps the index from going below zero when the title has no colon or begins
  // with one. A drive letter of 0 leaves the title as it is.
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
  setSizeGripEnabled(true);
  // The views must exist before the splitter takes them and before preferredSize adds up the
  // column widths of the list.
  buildViews();

  auto* splitter = new QSplitter(this);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(m_tree);
  splitter->addWidget(m_list);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({kTreeWidth, preferredSize().width() - kTreeWidth});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buildBottom());

  m_stats->showHeader(m_table.header());
  // Stays off until updateStatistics finds marked files.
  m_restore->setEnabled(false);
  if (m_setup.viewOnly) {
    m_selectAll->setEnabled(false);
    m_repayAll->setEnabled(false);
  }
  connectViews();
  widgets::fitToScreen(*this, preferredSize());
}

// The worker's functions use the table, the tree and the counters of this object, so the thread
// has to end before these members are destroyed.
BrowserWindow::~BrowserWindow() { m_worker.join(); }

void BrowserWindow::buildViews() {
  const auto lang = m_setup.language;
  m_treeModel = new FolderTreeModel(lang, this);
  m_tree = new QTreeView(this);
  m_tree->setHeaderHidden(true);
  m_tree->setIconSize(QSize(16, 16));
  m_tree->setUniformRowHeights(true);
  m_tree->setMinimumWidth(80);
  m_tree->setModel(m_treeModel);
  // Long folder names scroll sideways instead of being cut.
  m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_tree->header()->setStretchLastSection(false);

  m_listModel = new FolderListModel(m_table.form(), lang, !m_setup.viewOnly, this);
  m_list = new FolderListView(this);
  m_list->setMinimumWidth(120);
  m_list->setListModel(m_listModel, numberColumn(m_table.form()));
}

QLayout* BrowserWindow::buildBottom() {
  const auto lang = m_setup.language;
  m_stats = new StatisticsPanel(lang, this);

  m_selectAll = new QPushButton(qtext(texts::kSelectAll, lang), this);
  m_repayAll = new QPushButton(qtext(texts::kRepayAll, lang), this);
  m_restore = new QPushButton(qtext(texts::kRestoreFiles, lang), this);
  // Buttons in a QDialog are auto-default unless told otherwise, and the Enter key could then
  // start marking or extraction.
  for (QPushButton* b : {m_selectAll, m_repayAll, m_restore}) b->setAutoDefault(false);
  QFont bold = m_restore->font();
  bold.setBold(true);
  m_restore->setFont(bold);
  m_restore->setMinimumHeight(36);
  auto* hint = new QLabel(qtext(texts::kRightClickHint, lang), this);
  hint->setWordWrap(true);

  // The buttons keep their column whatever the window's width; the statistics scroll instead.
  auto* buttons = new QWidget(this);
  auto* column = new QVBoxLayout(buttons);
  column->setContentsMargins(0, 0, 0, 0);
  auto* markButtons = new QHBoxLayout;
  markButtons->addWidget(m_selectAll);
  markButtons->addWidget(m_repayAll);
  column->addLayout(markButtons);
  column->addWidget(m_restore);
  column->addWidget(hint);
  column->addStretch();
  // Room for two buttons side by side, both as wide as the wider one: widths of 90 and 110 with a
  // spacing of 6 give 226.
  const int markWidth = 2 * std::max(m_selectAll->sizeHint().width(), m_repayAll->sizeHint().width()) + column->spacing();
  buttons->setFixedWidth(std::max({markWidth, m_restore->sizeHint().width(), fontMetrics().averageCharWidth() * 44}));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new SidewaysScroll(m_stats, this), 1);
  bottom->addSpacing(12);
  bottom->addWidget(buttons, 0, Qt::AlignTop);
  return bottom;
}

void BrowserWindow::connectViews() {
  // The view has a selection model only once setModel has been called, so buildViews must run
  // before this.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    // The m_selectingInTree test ignores changes that selectInTree makes itself; otherwise the
    // folder would be listed a second time.
    if (m_selectingInTree || m_busy || !current.isValid()) return;
    const std::size_t folder = m_treeModel->folderAt(current);
    if (folder > 0) showFolder(folder);
  });
  m_listModel->setCheckHandler([this](int row, bool on) { markRow(row, on); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { doubleClickRow(index.row()); });
  // rowAt gives -1 below the last row, which rightClickRow turns away.
  connect(m_list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { rightClickRow(m_list->rowAt(pos.y())); });
  connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { headerClicked(c); });
  connect(m_selectAll, &QPushButton::clicked, this, [this] { selectAll(); });
  connect(m_repayAll, &QPushButton::clicked, this, [this] { repayAll(); });
  connect(m_restore, &QPushButton::clicked, this, [this] { restoreFiles(); });
}

QSize BrowserWindow::preferredSize() const {
  int columns = 0;
  for (int c = 0; c < m_listModel->columnCount(); ++c) columns += m_list->columnWidth(c);
  const int width = kTreeWidth + columns + m_list->verticalScrollBar()->sizeHint().width() + 40;
  return {width, kPreferredHeight};
}

void BrowserWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window manager's frame is known only now: the window is moved inside the screen again.
  QTimer::singleShot(0, this, [this] { widgets::keepInsideScreen(*this); });
  // The build is queued so that the window is up before the progress window opens over it. Several
  // show events may queue it more than once; startBuild checks m_built again for that reason.
  if (!m_built) QTimer::singleShot(0, this, [this] { startBuild(); });
}

void BrowserWindow::reject() {
  if (m_busy) return;  // the window closes only when no worker uses the table
  if (m_totals.files() > 0) {
    // The marks go with the window, and the tree cannot be opened again in this run.
    const auto lang = m_setup.language;
    widgets::MessageRequest question{widgets::MessageIcon::Warning, texts::kCloseWithMarks.title.in(lang),
                                     texts::kCloseWithMarks.text.in(lang) + std::to_string(m_totals.files()) +
                                         texts::kCloseWithMarksDetail.in(lang),
                                     true};
    // Any answer but Yes, including closing the question, keeps the window and its marks.
    if (widgets::askDefaultNo(question) != widgets::MessageAnswer::Yes) return;
  }
  QDialog::reject();
}

// Runs work on the worker thread and then in the finished hook, where the views may be changed.
// Work must therefore leave its results in members and stay away from widgets. Callers check
// m_busy first, since a second operation would reset the counters of the first.
void BrowserWindow::runOperation(const QString& title, std::function<void()> work, std::function<void()> then) {
  m_busy = true;
  m_ready = false;
  m_listModel->setAcceptingChecks(false);
  m_counters.reset();
  m_counters.total.store(m_table.size(), std::memory_order_relaxed);
  auto* wait = new widgets::WaitPWindow(this, m_counters, title, m_setup.language);
  wait->setFinishedHook([this, then = std::move(then)] {
    // The join comes first: it makes everything the worker wrote visible to then().
    m_worker.join();
    m_busy = false;
    then();
    // Readiness and the check boxes return only after then() has brought the views up to date.
    m_ready = true;
    m_listModel->setAcceptingChecks(true);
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
    // m_workerRows carries the finished rows from the worker to the second function, which moves
    // them into the model.
    m_workerRows = listFolder(m_table, m_folderTree, m_currentFolder, m_setup.language);
    sortRows(m_workerRows, 1);
    m_totals = countMarked(m_table);
  }, [this] {
    m_treeModel->setTree(m_folderTree, m_table, m_setup.driveLetter);
    const QModelIndex top = m_treeModel->topIndex();
    m_tree->expand(top);
    // Opens the tree down to the children of the top entry; deeper levels stay closed.
    for (int r = 0; r < m_treeModel->rowCount(top); ++r) m_tree->expand(m_treeModel->index(r, 0, top));
    showRows(std::move(m_workerRows));
    updateStatistics();
    // Comes last because the folder has an index only after setTree has filled the model.
    selectInTree(m_currentFolder);
  });
}

void BrowserWindow::showRows(std::vector<ListRow> rows) {
  m_listModel->setRows(std::move(rows));
  // Records name ascending without sorting anything, so rows must arrive already sorted by code 1.
  m_sorter.listed();
  m_list->showSort(1);
  m_list->widenToContent();
}

void BrowserWindow::selectInTree(std::size_t folder) {
  const QModelIndex index = m_treeModel->indexOfFolder(folder);
  if (!index.isValid()) return;
  m_selectingInTree = true;
  m_tree->setCurrentIndex(index);
  m_tree->scrollTo(index);
  m_selectingInTree = false;
}

std::size_t BrowserWindow::treeCurrentFolder() const { return m_treeModel->folderAt(m_tree->currentIndex()); }

void BrowserWindow::updateStatistics() {
  m_stats->showMarked(m_totals);
  m_restore->setEnabled(!m_setup.viewOnly && m_totals.files() > 0);
}

// Sorting changes the order of the rows, so a row number says nothing about the table index; the
// index is read from the "#" text, where "       42" gives 42. The callers reject 0 and anything
// past the table's end.
std::size_t BrowserWindow::rowTableIndex(int row) const {
  return static_cast<std::size_t>(digitsOf(m_listModel->cellText(row, numberColumn(m_table.form()))));
}

void BrowserWindow::showFolder(std::size_t folder) {
  if (m_busy) return;
  m_currentFolder = folder;
  std::vector<ListRow> rows = listFolder(m_table, m_folderTree, folder, m_setup.language);
  sortRows(rows, 1);
  showRows(std::move(rows));
}

void BrowserWindow::headerClicked(int column) {
  // While busy the click is not recorded in the sorter. Code 0 also comes back for columns that do
  // not sort; the rows then stay as they are, but the header is still updated below.
  const int code = m_busy ? 0 : m_sorter.click(column);
  if (code > 0) m_listModel->sortByCode(code);
  // The header turned its arrow on the click; it shows the sort that really holds.
  m_list->showSort(code);
}

void BrowserWindow::markRow(int row, bool on) {
  if (m_setup.viewOnly || m_busy) return;
  // The index is taken now and copied into the worker's function, so the worker does not need the
  // list model.
  const std::size_t index = rowTableIndex(row);
  if (index == 0 || index >= m_table.size()) return;
  runOperation(qtext(on ? texts::kMarkingTitle : texts::kUnmarkingTitle, m_setup.language),
               [this, index, on] {
                 markEntry(m_table, m_folderTree, index, on, &m_counters.done);
                 m_totals = countMarked(m_table);
               },
               [this] {
                 // Refreshes the marks in the present rows, so the user's sort order stays, unlike
                 // in markFolderAndRelist, which lists the folder anew by name.
                 m_listModel->setMarks(m_table);
                 updateStatistics();
               });
}

void BrowserWindow::markFolderAndRelist(bool on) {
  if (m_setup.viewOnly || m_busy || m_currentFolder == 0) return;
  // The worker gets its own copy of the folder index and does not read m_currentFolder.
  const std::size_t folder = m_currentFolder;
  runOperation(qtext(on ? texts::kMarkingTitle : texts::kUnmarkingTitle, m_setup.language),
               [this, folder, on] {
                 markEntry(m_table, m_folderTree, folder, on, &m_counters.done);
                 m_totals = countMarked(m_table);
                 m_workerRows = listFolder(m_table, m_folderTree, folder, m_setup.language);
                 sortRows(m_workerRows, 1);
               },
               [this] {
                 showRows(std::move(m_workerRows));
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
  // The list already shows the folder; this moves the tree's highlight to it without listing
  // again.
  selectInTree(index);
}

disk::ReadRecoveryHooks BrowserWindow::recoveryHooks() {
  // Hooks given with a lostReadiness handler are used whole. Otherwise the dialogs take their
  // place, and of the given hooks only sleep is kept.
  if (m_setup.hooks.lostReadiness) return m_setup.hooks;
  disk::ReadRecoveryHooks hooks = widgets::makeDialogRecoveryHooks(parentWidget() ? parentWidget() : this,
                                                                    m_setup.language);
  hooks.sleep = m_setup.hooks.sleep;
  return hooks;
}

std::unique_ptr<operations::ExtractionJob> BrowserWindow::extractionJob(operations::ExtractionRequest request) {
  request.sourceDisk = m_setup.sourceDisk;
  // This frees the progress and questions of the previous job, so it must not happen while an
  // extraction runs; both callers return early when m_busy is set.
  m_progress = std::make_unique<recovery::ExtractionProgress>();
  m_questions = std::make_unique<operations::HookQuestions>(recoveryHooks());
  // Static, so that the empty tables outlive the job when the setup has no partitions.
  static const disk::PartitionTables kNoTables;
  return std::make_unique<operations::ExtractionJob>(m_table, *m_setup.disks,
                                                     m_setup.partitions ? *m_setup.partitions : kNoTables,
                                                     std::move(request), *m_progress, *m_questions);
}

void BrowserWindow::rightClickRow(int row) {
  if (m_setup.viewOnly || m_busy || row < 0 || m_table.form() != tree::TreeForm::Ntfs || !m_setup.disks) return;
  // Leaves out folders as well as empty files, because makeRow writes blanks as the size of a
  // folder.
  if (digitsOf(m_listModel->cellText(row, 1)) == 0) return;
  const std::size_t index = rowTableIndex(row);
  if (index == 0 || index >= m_table.size()) return;
  operations::ExtractionRequest request;
  request.choice = operations::ExtractionChoice::Single;
  request.single = index;
  request.outFolder = m_setup.programFolder;
  auto job = extractionJob(std::move(request));
  operations::ExtractionOutcome outcome = job->prepare();
  // This single extraction runs right here, without the worker or a progress window, and the
  // window does not respond until it returns. It writes to the program folder without asking.
  if (outcome.status == operations::ExtractionStatus::Ready) outcome = job->run();
  showExtractionOutcome(outcome, m_setup.language);
}

void BrowserWindow::restoreFiles() {
  if (m_setup.viewOnly || m_busy || !m_setup.disks) return;
  const auto lang = m_setup.language;
  m_job = extractionJob({});
  // The files are chosen before the folder dialog opens, so the user is not asked for a folder
  // when nothing can be extracted.
  const operations::ExtractionOutcome chosen = m_job->chooseFiles();
  if (chosen.status != operations::ExtractionStatus::Ready) {
    m_job.reset();
    showExtractionOutcome(chosen, lang);
    return;
  }
  // The conditional yields a temporary FolderChooser in both cases, and the reference keeps it
  // alive for the whole loop.
  const FolderChooser& choose = chooser() ? chooser() : FolderChooser(widgets::chooseFolder);
  QString start = QString::fromStdString(m_setup.outputFolder.empty() ? m_setup.programFolder : m_setup.outputFolder);
  for (;;) {
    const QString folder =
        choose(this, qtext(texts::kChooseFolderCaption, lang), qtext(texts::kChooseFolderPrompt, lang), start);
    if (folder.isEmpty()) {  // cancelled
      m_job.reset();
      return;
    }
    const operations::ExtractionOutcome usable = m_job->checkOutput(folder.toStdString());
    if (usable.status == operations::ExtractionStatus::Ready) {
      // Remembered so that the next folder choice starts here, and read by stopExtraction if the
      // worker has to be given up.
      m_setup.outputFolder = folder.toStdString();
      break;
    }
    showExtractionOutcome(usable, lang);
    start = folder;  // the choice opens again where the user was
  }
  startExtraction();
}

void BrowserWindow::startExtraction() {
  // Does by hand what runOperation does, since this run needs a window with a stop hook and a
  // message after that window has closed.
  m_busy = true;
  m_ready = false;
  m_listModel->setAcceptingChecks(false);
  m_counters.reset();
  m_outcome = {};
  m_stopShown = false;
  auto* wait = new WaitRWindow(this, m_counters, *m_progress, m_setup.language);
  wait->setStopHook([this] { stopExtraction(); });
  wait->setFinishedHook([this] {
    m_worker.join();
    // The worker runs the job through this pointer, so it is released only after the join.
    m_job.reset();
    m_busy = false;
    m_ready = true;
    m_listModel->setAcceptingChecks(true);
    // The message is shown once the progress window is gone.
    QTimer::singleShot(0, this, [this] { finishExtraction(); });
  });
  wait->start();
  m_worker.start(m_counters, [this] {
    m_outcome = m_job->run();
    // Clears the totals on the worker; finishExtraction shows them after the join, which also
    // turns the restore button off.
    m_totals = {};
  });
}

void BrowserWindow::stopExtraction() {
  if (m_stopShown) return;
  // Set before any message appears, so a second stop does nothing and finishExtraction does not
  // report the outcome again.
  m_stopShown = true;
  m_progress->stopRequested.store(true, std::memory_order_relaxed);
  // The worker stops within a piece of data; one stuck on a disk that does not answer is not
  // waited for: its file is set aside from here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Checks every 10 milliseconds for at most three seconds, and the window does not respond
  // meanwhile. The steady clock keeps the limit true even if the system time is changed.
  while (!m_counters.finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // m_outcome may be read only once the worker has finished, since the worker writes it. Before
  // that, the outcome is put together from the output folder and the progress record.
  const operations::ExtractionOutcome outcome =
      m_counters.finished() ? m_outcome : operations::stoppedWhileWriting(m_setup.outputFolder, *m_progress);
  showExtractionOutcome(outcome, m_setup.language);
  state::endProcess();
}

void BrowserWindow::finishExtraction() {
  updateStatistics();
  if (!m_stopShown) showExtractionOutcome(m_outcome, m_setup.language);
  // Takes the marks off the folder shown, then recounts the table and lists the folder again.
  repayAll();
}

void showExtractionOutcome(const operations::ExtractionOutcome& outcome, texts::UiLanguage lang) {
  widgets::showMessage(operations::extractionMessage(outcome, lang));
}

}  // namespace vartena::browser::ui
