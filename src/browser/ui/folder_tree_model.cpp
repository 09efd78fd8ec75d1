/*
 * Serves a folder tree to Qt's item views out of one flat vector of nodes. setTree copies the
 * nodes, makes their labels and fills a reverse map from table index to node. An item's model
 * index carries the node's position in that vector as its internal id, so moving between parents,
 * children and folders is a lookup by position, never a search. Positions change meaning with the
 * next setTree, which therefore runs inside a model reset.
 */
#include "browser/ui/folder_tree_model.h"

#include "browser/ui/file_icons.h"
#include "browser/ui/qtext.h"
#include "texts/browser_texts.h"

namespace vartena::browser::ui {

FolderTreeModel::FolderTreeModel(texts::UiLanguage lang, QObject* parent) : QAbstractItemModel(parent), m_lang(lang) {}

void FolderTreeModel::setTree(const tree::FolderTree& tree, const tree::TreeTable& table, char driveLetter) {
  beginResetModel();
  const auto& nodes = tree.nodes();
  m_nodes.assign(nodes.size(), Node{});
  m_nodeOfRecord.assign(table.size(), -1);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const tree::TreeNode& from = nodes[n];
    Node& node = m_nodes[n];
    node.tableIndex = from.tableIndex;
    node.parent = from.parent;
    node.children = from.children;
    // The top node is the one without a parent. It gets no entry in m_nodeOfRecord below, so
    // indexOfFolder can't return it.
    if (from.parent < 0) {
      node.label = qtext(texts::kTreeTop, m_lang);
      if (driveLetter) node.label += QLatin1Char(driveLetter) + QStringLiteral(":");
    } else if (table.form() == tree::TreeForm::Ntfs && table.isRoot(from.tableIndex)) {
      node.label = qtext(texts::kRootFolder, m_lang);
    } else {
      node.label = rowText(from.label);
    }
    if (from.parent >= 0 && from.tableIndex < m_nodeOfRecord.size()) m_nodeOfRecord[from.tableIndex] = static_cast<int>(n);
  }
  // A second pass, because a node's row comes from its parent's child list: for children {4, 9},
  // node 9 gets row 1. parent() and indexOfFolder build their indexes from this row. The top node
  // is nobody's child and keeps row 0.
  for (Node& node : m_nodes)
    for (std::size_t r = 0; r < node.children.size(); ++r)
      m_nodes[static_cast<std::size_t>(node.children[r])].row = static_cast<int>(r);
  endResetModel();
}

// An internal id means a position only in this model, so an index of another model is turned away
// before its id is used.
const FolderTreeModel::Node* FolderTreeModel::nodeAt(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  const quintptr id = index.internalId();
  return id < m_nodes.size() ? &m_nodes[id] : nullptr;
}

QModelIndex FolderTreeModel::topIndex() const { return m_nodes.empty() ? QModelIndex() : createIndex(0, 0, quintptr{0}); }

QModelIndex FolderTreeModel::indexOfFolder(std::size_t tableIndex) const {
  if (tableIndex >= m_nodeOfRecord.size() || m_nodeOfRecord[tableIndex] < 0) return {};
  const int n = m_nodeOfRecord[tableIndex];
  return createIndex(m_nodes[static_cast<std::size_t>(n)].row, 0, static_cast<quintptr>(n));
}

// Since 0 is also a possible table index, a caller that must tell the top item apart reads
// kTableIndexRole, which gives -1 there.
std::size_t FolderTreeModel::folderAt(const QModelIndex& index) const {
  const Node* node = nodeAt(index);
  return node && node->parent >= 0 ? node->tableIndex : 0;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0) return {};
  // An invalid parent is Qt's invisible root. It has one child, node 0, or none before a tree is
  // set, in agreement with rowCount.
  if (!parent.isValid()) return row == 0 ? topIndex() : QModelIndex();
  const Node* node = nodeAt(parent);
  if (!node || parent.column() != 0 || static_cast<std::size_t>(row) >= node->children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(node->children[static_cast<std::size_t>(row)]));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  const Node* node = nodeAt(child);
  if (!node || node->parent < 0) return {};
  const auto p = static_cast<std::size_t>(node->parent);
  return createIndex(m_nodes[p].row, 0, static_cast<quintptr>(p));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return m_nodes.empty() ? 0 : 1;
  if (parent.column() != 0) return 0;
  const Node* node = nodeAt(parent);
  return node ? static_cast<int>(node->children.size()) : 0;
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  const Node* node = nodeAt(index);
  if (!node) return {};
  switch (role) {
    case Qt::DisplayRole: return node->label;
    case Qt::DecorationRole: return treeFolderIcon();
    case kTableIndexRole: return node->parent < 0 ? qlonglong{-1} : static_cast<qlonglong>(node->tableIndex);
    default: return {};
  }
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  if (!nodeAt(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace vartena::browser::ui
