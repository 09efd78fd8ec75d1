/*
 * Runs a modal directory dialog with the caller's prompt added to it and returns the chosen path,
 * or an empty string on cancel.
 */
#include "widgets/folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace vartena::widgets {

QString chooseFolder(QWidget* parent, const QString& caption, const QString& prompt, const QString& start) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // Qt's own dialog: it follows the program's language and shows the path it is in.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::currentPath());
  // Qt's own dialog is laid out as a grid; the prompt takes a new last row across all columns.
  // With another layout it would be left out.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    auto* label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace vartena::widgets
