#pragma once

#include "results_tree.hpp"

#include <QAbstractItemModel>
#include <cstddef>
#include <optional>

namespace lorimax {

// The results tree as a Qt item model, one column, without widgets. Texts are 8-bit and shown
// as the caller's PC showed them (FromCodePage).
class ResultsModel : public QAbstractItemModel, private TreeObserver {
    Q_OBJECT

  public:
    // The item's level (Level as an int) and its number in the tree; whether a file is tagged;
    // the code of a status line.
    static constexpr int LevelRole = Qt::UserRole + 1;
    static constexpr int NumberRole = Qt::UserRole + 2;
    static constexpr int TaggedRole = Qt::UserRole + 3;
    static constexpr int StatusRole = Qt::UserRole + 4;

    explicit ResultsModel(ResultsTree& tree, QObject* parent = nullptr);
    ~ResultsModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    std::optional<ItemRef> ItemOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const ItemRef& item) const;
    // 0 for no item, as for the invisible root.
    std::size_t NumberOf(const QModelIndex& index) const;
    QModelIndex IndexOfNumber(std::size_t number) const;

  private:
    void TreeResetting() override;
    void TreeReset() override;
    void StatusLineAdding(std::uint32_t file, std::uint32_t row) override;
    void StatusLineAdded() override;
    void StatusLineRemoving(std::uint32_t file, std::uint32_t row) override;
    void StatusLineRemoved() override;
    void FileRowChanged();

    ResultsTree& tree_;
    std::uint32_t changingFile_ = 0;
};

} // namespace lorimax
