/*
 * Lets Qt's views read the results tree without a copy of it. An index carries just a packed level
 * and position, which ItemOf turns back into an ItemRef, so texts, counts and tags come straight
 * from the tree when asked for. In the other direction the model is the tree's observer: calls
 * made before and after a change become Qt's begin and end calls, and must arrive in such pairs
 * around it.
 */
#include "results_model.hpp"

#include "code_page.hpp"

namespace lorimax {

ResultsModel::ResultsModel(ResultsTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    // The tree holds one observer, so a second model on the same tree would silence this one. The
    // destructor uses the tree again, so the tree must outlive the model.
    tree_.SetObserver(this);
}

void ResultsModel::SetCodePage(offline::CodePage page) {
    if (page == page_) {
        return;
    }
    // A layout change, unlike a reset, lets views keep their selection and open branches; the
    // indexes stay right because their ids do not depend on the code page.
    emit layoutAboutToBeChanged();
    page_ = page;
    emit layoutChanged();
}

ResultsModel::~ResultsModel() {
    tree_.SetObserver(nullptr);
}

QModelIndex ResultsModel::IndexOf(const ItemRef& item) const {
    return createIndex(static_cast<int>(tree_.Row(item)), 0, Pack(item));
}

std::size_t ResultsModel::NumberOf(const QModelIndex& index) const {
    const auto item = ItemOf(index);
    return item ? tree_.Number(*item) : 0;
}

QModelIndex ResultsModel::IndexOfNumber(std::size_t number) const {
    const auto item = tree_.ItemAt(number);
    return item ? IndexOf(*item) : QModelIndex();
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) {
        return {};
    }
    const auto parentItem = ItemOf(parent);
    if (static_cast<std::uint32_t>(row) >= tree_.ChildCount(parentItem)) {
        return {};
    }
    const ItemRef child = tree_.Child(parentItem, static_cast<std::uint32_t>(row));
    return createIndex(row, 0, Pack(child));
}

QModelIndex ResultsModel::parent(const QModelIndex& child) const {
    const auto item = ItemOf(child);
    if (!item) {
        return {};
    }
    const auto parentItem = tree_.Parent(*item);
    // A conference has no parent item, and the invalid index stands for the root.
    return parentItem ? IndexOf(*parentItem) : QModelIndex();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(tree_.ChildCount(ItemOf(parent)));
}

bool ResultsModel::hasChildren(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) {
        return false;
    }
    return tree_.ChildCount(ItemOf(parent)) > 0;
}

int ResultsModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    const auto item = ItemOf(index);
    if (!item) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        return FromCodePage(tree_.Text(*item), page_);
    }
    case LevelRole:
        return static_cast<int>(item->level);
    case NumberRole:
        return static_cast<qulonglong>(tree_.Number(*item));
    case TaggedRole:
        // The level is tested first because the index counts within its own level: library 2 would
        // otherwise read the tag of file 2.
        return item->level == Level::File && tree_.Tag(item->index).Tagged;
    case StatusRole:
        return item->level == Level::StatusLine ? QVariant(tree_.Status(*item)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    const auto item = ItemOf(index);
    if (!item) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (item->level == Level::StatusLine) {
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

void ResultsModel::TreeResetting() {
    beginResetModel();
}

void ResultsModel::TreeReset() {
    endResetModel();
}

void ResultsModel::StatusLineAdding(std::uint32_t file, std::uint32_t row) {
    // Kept because the call that ends the change names no file.
    changingFile_ = file;
    const int at = static_cast<int>(row);
    // First and last row are the same, as one line is added at a time.
    beginInsertRows(IndexOf(ItemRef{Level::File, file, 0}), at, at);
}

void ResultsModel::StatusLineAdded() {
    endInsertRows();
    // Only after the insertion has ended may the views be told to read the file's row again.
    FileRowChanged();
}

void ResultsModel::StatusLineRemoving(std::uint32_t file, std::uint32_t row) {
    changingFile_ = file;
    const int at = static_cast<int>(row);
    beginRemoveRows(IndexOf(ItemRef{Level::File, file, 0}), at, at);
}

void ResultsModel::StatusLineRemoved() {
    endRemoveRows();
    FileRowChanged();
}

void ResultsModel::FileRowChanged() {
    // A file's row shows whether it is tagged, which changes with its status lines.
    const QModelIndex file = IndexOf(ItemRef{Level::File, changingFile_, 0});
    emit dataChanged(file, file, {TaggedRole});
}

} // namespace lorimax
