/*
 * Wraps a dialog's content in a frameless scroll area and sizes the dialog to that content, capped
 * by the screen's available area.
 */
#include "diagnostics/ui/screen_fit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace vartena::diagnostics::ui {

QScrollArea* fitToScreen(QDialog* dialog, QWidget* content) {
  auto* scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  content->adjustSize();
  // Measured before the scroll area takes the content over, which then resizes it with the
  // viewport.
  const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  const QScreen* screen = dialog->screen() != nullptr ? dialog->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  // Room for the window frame, and for a scroll bar where one will be needed.
  const int frame = 40;
  const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
  const int maxWidth = std::max(200, available.width() - 16);
  const int maxHeight = std::max(200, available.height() - frame);
  int width = wanted.width();
  int height = wanted.height();
  // A vertical bar takes width from the content, so the dialog widens by it. With 1280x1024
  // available and an 18-pixel bar, content of 900x1100 gives a dialog of 918x984.
  if (height > maxHeight) width += bar;
  if (width > maxWidth) height += bar;
  dialog->resize(std::min(width, maxWidth), std::min(height, maxHeight));
  return scroll;
}

}  // namespace vartena::diagnostics::ui
