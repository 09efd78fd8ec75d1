/*
 * Builds the main window and routes commands from menu items, keys, workers and dialogs into one
 * command table. Menu clicks call dispatchCommand directly, while keys and posted commands go
 * through the event queue first. dispatchCommand checks availability, runs the handler and then
 * refreshes the grey state of the menu. Screen changes set the view mode in the shared AppState,
 * then resize the painted area and the window and bring the status bar into line. Everything
 * except posting belongs on the main thread.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/accelerator_table.h"
#include "shell/command_registrars.h"
#include "shell/qt_translations.h"
#include "widgets/command_ids.h"
#include "shell/startup.h"
#include "texts/text_pairs.h"
#include "widgets/message_box.h"
#include "texts/menu_texts.h"
#include "texts/working_texts.h"

namespace vartena::shell {
namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

bool isRecoveryCommand(int id) {
  return std::find(widgets::cmd::kRecoveryCommands.begin(), widgets::cmd::kRecoveryCommands.end(), id) != widgets::cmd::kRecoveryCommands.end();
}

// The keypad bit is dropped so that arrows and paging keys on the numeric pad match their plain
// entries. The comparison is for equality, so Ctrl+Alt or Shift with a key gives the value that
// matches nothing.
KeyModifier modifierOf(Qt::KeyboardModifiers mods) {
  mods &= ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier) return KeyModifier::Alt;
  if (mods == Qt::ControlModifier) return KeyModifier::Ctrl;
  if (mods == Qt::NoModifier) return KeyModifier::None;
  return static_cast<KeyModifier>(-1);  // a combination the table has none of
}

}  // namespace

// Internal commands from workers and dialogs reach the dispatcher through the main thread's
// event queue, in the order they were posted.
class MainWindow::QueuedPoster final : public state::CommandPoster {
 public:
  explicit QueuedPoster(MainWindow* window) : m_window(window) {}
  void post(int commandId) override {
    MainWindow* window = m_window;
    // The window is the context object: the lambda runs in its thread, and Qt discards the call if
    // the window is destroyed before delivery. The result of dispatchCommand is dropped, so a
    // poster does not learn whether a handler ran.
    QMetaObject::invokeMethod(window, [window, commandId] { window->dispatchCommand(commandId); }, Qt::QueuedConnection);
  }

 private:
  MainWindow* m_window;
};

// The order of the body matters: the menu is built and labelled before applySize measures it, and
// all handlers are registered before refreshCommandStates, which greys each item without one.
MainWindow::MainWindow(app::AppState& app, MainWindowEnvironment env)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_app(app),
      m_env(std::move(env)),
      m_poster(std::make_unique<QueuedPoster>(this)) {
  setObjectName(QStringLiteral("Vartena"));
  setFocusPolicy(Qt::StrongFocus);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window follows the layout's size hint and cannot be resized by the user; its size changes
  // through the fixed sizes set in applySize.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  m_menuBar = new QMenuBar(this);
  // Keeps the menu bar inside the window, where applySize counts its width and height, even on
  // platforms with a global menu.
  m_menuBar->setNativeMenuBar(false);
  layout->setMenuBar(m_menuBar);
  // The screens are painted at fixed pixel positions; on a screen smaller than them (or at a large
  // scale factor) they scroll instead of leaving the screen.
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(false);
  m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_screen = new ScreenWidget(m_app, m_scroll);
  m_scroll->setWidget(m_screen);
  layout->addWidget(m_scroll);
  // A child of the painted screen and not part of the layout, so applySize has to position it by
  // hand and it scrolls with the screen.
  m_statusBar = new QStatusBar(m_screen);
  m_statusBar->setObjectName(QStringLiteral("999"));
  m_statusBar->setSizeGripEnabled(false);

  buildMenu();
  applyMenuTexts();
  setWindowTitle(fromUtf8(m_app.texts.windowTitle));

  m_app.startTimeText = startTimeTextNow();
  chooseInitialDisk(m_app);

  addOwnCommands();
  for (widgets::CommandRegistrar registrar : commandRegistrars()) registrar(*this);
  for (widgets::CommandRegistrar registrar : m_env.extraRegistrars) registrar(*this);

  applySize(widgets::ScreenSize::Start);
  placeOnScreen();
  syncStatusBar();
  refreshCommandStates();
}

MainWindow::~MainWindow() = default;

state::CommandPoster& MainWindow::poster() { return *m_poster; }

// Turns the flat entry list into nested menus. The stack holds the open popups: Popup adds a menu
// to the innermost one, or to the menu bar when none is open, and EndPopup closes it. Titles and
// labels stay empty until applyMenuTexts fills them.
void MainWindow::buildMenu() {
  std::vector<QMenu*> stack;
  auto entries = texts::mainMenu();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const texts::MenuEntry& entry = entries[i];
    switch (entry.kind) {
      case texts::MenuEntryKind::Popup: {
        QMenu* menu = stack.empty() ? m_menuBar->addMenu(QString()) : stack.back()->addMenu(QString());
        // A popup has no command identifier, so its entry index is kept to find its title again
        // after a language change.
        m_popups.emplace_back(menu, i);
        stack.push_back(menu);
        break;
      }
      case texts::MenuEntryKind::EndPopup:
        if (!stack.empty()) stack.pop_back();
        break;
      case texts::MenuEntryKind::Separator:
        if (!stack.empty()) stack.back()->addSeparator();
        break;
      case texts::MenuEntryKind::Item: {
        // An item outside any popup has no menu to go into and is skipped, as a separator is.
        if (stack.empty()) break;
        QAction* action = stack.back()->addAction(QString());
        const int id = entry.commandId;
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { dispatchCommand(id); });
        m_actions[id] = action;
        break;
      }
    }
  }
}

void MainWindow::applyMenuTexts() {
  auto entries = texts::mainMenu();
  for (const auto& [menu, index] : m_popups) menu->setTitle(QString::fromUtf8(entries[index].text.in(m_app.language)));
  for (const auto& [id, action] : m_actions) {
    // An identifier without a text keeps the label it has.
    const char* text = texts::menuItemText(id, m_app.language);
    if (text) action->setText(QString::fromUtf8(text));
  }
}

QAction* MainWindow::action(int id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

std::vector<QMenu*> MainWindow::popups() const {
  std::vector<QMenu*> list;
  for (const auto& entry : m_popups) list.push_back(entry.first);
  return list;
}

void MainWindow::addOwnCommands() {
  // The catalogue is rebuilt before the change of screen, so the table is painted from fresh data.
  m_commands.add(widgets::cmd::kDiskTable, [this] {
    rebuildCatalogue();
    changeScreen(0, widgets::ScreenSize::Table, true);
  });
  m_commands.add(widgets::cmd::kRestart, [this] {
    if (confirmSessionEnd(texts::kRestartQuestion)) m_env.power->restart();
  });
  m_commands.add(widgets::cmd::kPowerOff, [this] {
    if (confirmSessionEnd(texts::kPowerOffQuestion)) m_env.power->powerOff();
  });

  m_commands.add(widgets::cmd::kHelpDescription, [this] { openHelpPage(QStringLiteral("/VartenaDataRecovery.html")); });
  m_commands.add(widgets::cmd::kHelpRemoteSession, [this] { openHelpPage(QStringLiteral("/Ksp.html#M_04")); });
  m_commands.add(widgets::cmd::kHelpTechnology, [this] { openHelpPage(QStringLiteral("/Okno7.html")); });
  // The language is read when the command runs, so the page follows a later switch without
  // registering again.
  m_commands.add(widgets::cmd::kHelpFreeAnalysis, [this] {
    openHelpPage(m_app.language == texts::UiLanguage::Russian ? QStringLiteral("/Ksp.html") : QStringLiteral("/KspEng.html"));
  });

  m_commands.add(widgets::cmd::kEnglish, [this] { switchLanguage(texts::UiLanguage::English); });
  m_commands.add(widgets::cmd::kRussian, [this] { switchLanguage(texts::UiLanguage::Russian); });
}

bool MainWindow::confirmSessionEnd(const texts::MessagePair& question) const {
  const widgets::MessageRequest request{widgets::MessageIcon::Warning, question.title.in(m_app.language),
                                        question.text.in(m_app.language), true};
  // Anything but an explicit Yes counts as a refusal.
  return widgets::askDefaultNo(request) == widgets::MessageAnswer::Yes;
}

void MainWindow::openHelpPage(const QString& path) {
  if (m_env.openUrl) m_env.openUrl(helpPageUrl(m_env.site, path));
}

// Both the greying of menu items and dispatchCommand use this test, so a key or a posted command
// cannot run what the menu shows as unavailable for want of a handler or through
// recoveryCommandsGreyed.
bool MainWindow::commandAvailable(int id) const {
  if (!m_commands.contains(id)) return false;
  return !(m_app.recoveryCommandsGreyed && isRecoveryCommand(id));
}

bool MainWindow::dispatchCommand(int id) {
  if (!m_firstCommandSeen) {
    // Set before the rebuild, so a command dispatched from within it would not start another. Even
    // a command that is refused below uses up this first-time step.
    m_firstCommandSeen = true;
    rebuildCatalogue();
    repaint();
  }
  if (!commandAvailable(id)) return false;
  bool handled = m_commands.dispatch(id);
  // A handler may have changed what is available, so the menu is brought up to date after each
  // dispatch.
  refreshCommandStates();
  return handled;
}

void MainWindow::postCommand(int id) { m_poster->post(id); }

void MainWindow::changeScreen(char viewMode, widgets::ScreenSize size, bool restoreTitle) {
  // Must come before syncStatusBar, which decides by the view mode.
  m_app.viewMode = viewMode;
  if (restoreTitle) setWindowTitle(fromUtf8(m_app.texts.windowTitle));
  applySize(size);
  syncStatusBar();
  repaint();
}

// Fits the window to a screen size within the available area. With limits of 1000 by 500, a
// 16-pixel scroll bar and a narrower menu, a 740 by 560 screen is too tall, so the scroll area
// becomes 756 by 500: the extra width keeps the bar from covering the picture.
void MainWindow::applySize(widgets::ScreenSize size) {
  m_size = size;
  Size client = clientSize(size);
  m_screen->setFixedSize(client.width, client.height);
  m_statusBar->setGeometry(0, client.height - m_statusBar->sizeHint().height(), client.width,
                           m_statusBar->sizeHint().height());
  // The menu bar keeps every popup in view (the Russian one is wider than the 740-pixel screens);
  // the window is never larger than the screen's available area, the screen scrolling inside it.
  const QRect available = availableArea();
  const int menuWidth = m_menuBar->sizeHint().width();
  // Until the window system has added a frame, the two rectangles are equal and the differences
  // are 0; kCaptionHeight then still reserves room for the title bar.
  const int frameWidth = std::max(0, frameGeometry().width() - geometry().width());
  const int frameHeight = std::max(kCaptionHeight, frameGeometry().height() - geometry().height());
  // The floor of 200 keeps the limits positive and usable when the available area is tiny or
  // unknown.
  const int maxWidth = std::max(200, available.width() - frameWidth);
  const int maxHeight = std::max(200, available.height() - frameHeight - m_menuBar->sizeHint().height());
  int width = std::max(client.width, menuWidth);
  int height = client.height;
  // Both directions are decided on the sizes before any bar is added, so the room for one bar does
  // not influence the other decision; the minimum below still holds the result to the limits.
  const bool scrollsAcross = width > maxWidth;
  const bool scrollsDown = height > maxHeight;
  const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (scrollsDown) width += bar;
  if (scrollsAcross) height += bar;
  m_scroll->setFixedSize(std::min(width, maxWidth), std::min(height, maxHeight));
  // Applies the new size at once, so that keepOnScreen works with the current frame.
  adjustSize();
  keepOnScreen();
}

QRect MainWindow::availableArea() const {
  const QScreen* where = QWidget::screen();
  if (where == nullptr) where = QGuiApplication::primaryScreen();
  // With no screen at all, a fixed area keeps the size calculations working.
  return where != nullptr ? where->availableGeometry() : QRect(0, 0, 1280, 1024);
}

void MainWindow::placeOnScreen() {
  // Near the top left corner of the screen the program opens on, as far in as the window allows.
  const QRect available = availableArea();
  // The inset shrinks with the free space: in a 1280-pixel area a 1200-pixel frame starts 80
  // pixels in, and one wider than the area starts at its left edge.
  move(available.left() + std::min(200, std::max(0, available.width() - frameGeometry().width())),
       available.top() + std::min(50, std::max(0, available.height() - frameGeometry().height())));
}

void MainWindow::keepOnScreen() {
  const QRect available = availableArea();
  const QRect frame = frameGeometry();
  int x = frame.left();
  int y = frame.top();
  // QRect::right() is left + width - 1, hence the + 1: with a right edge of 1279, an 800-pixel
  // frame moves to x = 480 and covers 480 to 1279.
  if (frame.right() > available.right()) x = std::max(available.left(), available.right() - frame.width() + 1);
  if (frame.bottom() > available.bottom()) y = std::max(available.top(), available.bottom() - frame.height() + 1);
  // These two tests come last so that the top left corner wins when the window does not fit, which
  // keeps the title bar and menu within reach.
  if (x < available.left()) x = available.left();
  if (y < available.top()) y = available.top();
  if (x != frame.left() || y != frame.top()) move(x, y);
}

void MainWindow::syncStatusBar() {
  // The status bar belongs to the start screen only.
  if (m_app.viewMode == 'Z') {
    // The label is fetched anew each time, so calling this after a language switch is enough to
    // translate it.
    m_statusBar->showMessage(fromUtf8(m_app.texts.buffer(texts::WorkingText::StatusFolderLabel) + m_app.programFolder));
    m_statusBar->show();
  } else {
    m_statusBar->hide();
  }
}

// Asks whether the bar would be visible if the window were, so the answer is also right before the
// window is shown.
bool MainWindow::statusBarShown() const { return m_statusBar->isVisibleTo(const_cast<MainWindow*>(this)); }

// Only schedules painting: several calls before the next turn of the event loop merge into one,
// and nothing has been drawn when this returns.
void MainWindow::repaint() { m_screen->update(); }

// The qualified name is needed, since a plain rebuildCatalogue would find this member and not the
// free function.
void MainWindow::rebuildCatalogue() { shell::rebuildCatalogue(m_app); }

void MainWindow::greyRecoveryCommands() {
  // Nothing in this class clears the flag again, so the recovery commands stay refused after this
  // call.
  m_app.recoveryCommandsGreyed = true;
  refreshCommandStates();
}

// The three steps build on each other: the loop enables both language items because both have
// handlers, updateLanguageItems then greys the current one, and the sub-menus are judged last from
// the final state of their items.
void MainWindow::refreshCommandStates() {
  for (const auto& [id, action] : m_actions) action->setEnabled(commandAvailable(id));
  updateLanguageItems();
  // A sub-menu none of whose items is offered is greyed as a whole; sub-menus come after their
  // parents in the list, so the deepest are decided first.
  for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it) {
    QMenu* menu = it->first;
    // Menus directly on the menu bar are left enabled, whatever they contain.
    if (qobject_cast<QMenuBar*>(menu->parentWidget())) continue;
    const QList<QAction*> items = menu->actions();
    // A nested sub-menu counts through its own action, which this reverse pass has already set.
    // Separators do not count, so a sub-menu holding nothing else is greyed.
    const bool any = std::any_of(items.begin(), items.end(), [](const QAction* a) { return !a->isSeparator() && a->isEnabled(); });
    menu->menuAction()->setEnabled(any);
  }
}

void MainWindow::updateLanguageItems() {
  // The item of the language in use stays grey; the other one is offered.
  const bool russian = m_app.language == texts::UiLanguage::Russian;
  if (QAction* english = action(widgets::cmd::kEnglish)) english->setEnabled(russian);
  if (QAction* russianItem = action(widgets::cmd::kRussian)) russianItem->setEnabled(!russian);
}

void MainWindow::setViewPainter(char viewMode, widgets::ViewPainter painter) { m_screen->setViewPainter(viewMode, std::move(painter)); }

// The language is stored first because applyMenuTexts and updateLanguageItems read it, and the
// texts are loaded before the title and the status bar take their strings from them.
void MainWindow::switchLanguage(texts::UiLanguage lang) {
  m_app.language = lang;
  useQtTranslations(lang);
  texts::loadLanguageTexts(m_app.texts, lang);
  applyMenuTexts();
  setWindowTitle(fromUtf8(m_app.texts.windowTitle));
  syncStatusBar();
  repaint();
  updateLanguageItems();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Every key repaints; an accelerator key then becomes its command on the next turn of the
  // event loop, as the key reaches the window before its accelerator does.
  repaint();
  KeyModifier mod = modifierOf(event->modifiers());
  // A matching key is accepted here even if dispatchCommand later refuses its command; other keys
  // go on to the default handling of QWidget.
  if (auto id = commandForKey(event->key(), mod)) {
    postCommand(*id);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing moves the pointer; hiding the window and showing it again leaves it
  // alone.
  if (!m_cursorPlaced) {
    m_cursorPlaced = true;
    // The point is given in the painted screen's coordinates, and mapToGlobal adds the window
    // position, the menu bar and any scrolling.
    QCursor::setPos(m_screen->mapToGlobal(QPoint(228, 38)));
  }
}

}  // namespace vartena::shell
