#pragma once

#include <QIcon>
#include <QStyledItemDelegate>
#include <array>

namespace lorimax {

// Draws the results tree as the outline does: rows of a fixed height, a picture before each
// text (a folder that opens with the branch, a file, a tagged file, the outcome of a status
// line), and the whole text as a tooltip where the row cuts it.
class OutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int kItemHeight = 14;

    explicit OutlineDelegate(QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the row of that item, drawn with that option, shows less than its whole text.
    bool TextIsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The picture before the item's text.
    QIcon IconFor(const QModelIndex& index) const;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    // Codes 0 to 7, then one picture for any other code.
    static constexpr std::size_t kOutcomes = 9;

    QIcon folder_;
    QIcon file_;
    QIcon taggedFile_;
    std::array<QIcon, kOutcomes> outcomes_;
};

} // namespace lorimax
