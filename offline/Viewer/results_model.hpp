#pragma once

#include "code_page.hpp"
#include "results_tree.hpp"

#include <QAbstractItemModel>
#include <cstddef>
#include <optional>

namespace lorimax {

// The results tree as a Qt item model, one column, without widgets. Texts are 8-bit and shown
// in the code page the caller chose (FromCodePage).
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

    // Inline: the view asks for it for every row it lays out.
    std::optional<ItemRef> ItemOf(const QModelIndex& index) const {
        if (!index.isValid()) {
            return std::nullopt;
        }
        ItemRef item = Unpack(index.internalId(), index.row());
        if (item.level != Level::StatusLine) {
            item.row = 0;
        }
        return item;
    }
    QModelIndex IndexOf(const ItemRef& item) const;
    // 0 for no item, as for the invisible root.
    std::size_t NumberOf(const QModelIndex& index) const;
    QModelIndex IndexOfNumber(std::size_t number) const;

    // How the board's texts are read; the views show them again.
    offline::CodePage CodePage() const { return page_; }
    void SetCodePage(offline::CodePage page);

  private:
    // An index carries its level and the index within that level; a status line's row is the
    // index's own row under its file. The pair is multiplied by an odd constant: Qt hashes an
    // index by adding its row to this id, and the view looks up every row it lays out among the
    // indexes it keeps (the open branches), so ids that count up side by side would pile up in
    // that table.
    static constexpr quintptr kSpread = 0x9E3779B97F4A7C15u;
    // The inverse of kSpread modulo 2^64, by Newton's steps (each doubles the bits that are
    // right).
    static constexpr quintptr kUnspread = [] {
        quintptr inverse = kSpread;
        for (int step = 0; step < 5; ++step) {
            inverse *= 2 - kSpread * inverse;
        }
        return inverse;
    }();
    static_assert(kSpread * kUnspread == 1);

    static quintptr Pack(const ItemRef& item) {
        return (static_cast<quintptr>(item.level) << 32 | item.index) * kSpread;
    }
    static ItemRef Unpack(quintptr id, int row) {
        const quintptr packed = id * kUnspread;
        return ItemRef{static_cast<Level>(packed >> 32),
                       static_cast<std::uint32_t>(packed & 0xFFFFFFFFu),
                       static_cast<std::uint32_t>(row)};
    }

    void TreeResetting() override;
    void TreeReset() override;
    void StatusLineAdding(std::uint32_t file, std::uint32_t row) override;
    void StatusLineAdded() override;
    void StatusLineRemoving(std::uint32_t file, std::uint32_t row) override;
    void StatusLineRemoved() override;
    void FileRowChanged();

    ResultsTree& tree_;
    offline::CodePage page_ = offline::CodePage::Windows1252;
    std::uint32_t changingFile_ = 0;
};

} // namespace lorimax
