// The tree of PROS as an item model: one top item "Disk X:" with the folders of a FolderTree below
// it, one column, labels in the window's language for the top item and the NTFS root folder. The
// model keeps its own copy of the nodes, so a worker may use the tree table while it is shown.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <vector>

#include "texts/language.h"
#include "tree/folder_tree.h"
#include "tree/tree_table.h"

namespace vartena::browser::ui {

class FolderTreeModel final : public QAbstractItemModel {
 public:
  // The folder's table index; -1 for the top item (it lists nothing).
  static constexpr int kTableIndexRole = Qt::UserRole + 1;

  FolderTreeModel(texts::UiLanguage lang, QObject* parent);

  // Shows tree, built over table; driveLetter names the top item (0: "Disk " alone).
  void setTree(const tree::FolderTree& tree, const tree::TreeTable& table, char driveLetter);

  // The item of a folder (a table index), invalid when the folder is not in the tree.
  QModelIndex indexOfFolder(std::size_t tableIndex) const;
  // The folder (table index) an item stands for; 0 for the top item and an invalid index.
  std::size_t folderAt(const QModelIndex& index) const;
  QModelIndex topIndex() const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Node {
    std::size_t tableIndex = 0;
    int parent = -1;
    int row = 0;  // its place among its parent's children
    std::vector<int> children;
    QString label;
  };
  const Node* nodeAt(const QModelIndex& index) const;

  texts::UiLanguage m_lang;
  std::vector<Node> m_nodes;
  std::vector<int> m_nodeOfRecord;  // per table index, -1 when not in the tree
};

}  // namespace vartena::browser::ui
