#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

namespace lorimax {

// Draws the results tree as the outline does: rows of a fixed height, a picture before each
// text (a folder that opens with the branch, a file, a note for a status line).
class OutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    static constexpr int kItemHeight = 14;

    explicit OutlineDelegate(QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    QIcon folder_;
    QIcon file_;
    QIcon statusLine_;
};

} // namespace lorimax
