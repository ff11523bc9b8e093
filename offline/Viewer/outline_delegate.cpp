#include "outline_delegate.hpp"

#include "results_model.hpp"

#include <QApplication>
#include <QStyle>

namespace lorimax {

OutlineDelegate::OutlineDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    QStyle* style = QApplication::style();
    folder_.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal,
                      QIcon::Off);
    folder_.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Normal,
                      QIcon::On);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
    statusLine_ = style->standardIcon(QStyle::SP_FileDialogInfoView);
}

QSize OutlineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kItemHeight);
    return size;
}

void OutlineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    switch (static_cast<Level>(index.data(ResultsModel::LevelRole).toInt())) {
    case Level::Conference:
    case Level::Library:
        option->icon = folder_;
        break;
    case Level::File:
        option->icon = file_;
        break;
    case Level::StatusLine:
        option->icon = statusLine_;
        break;
    }
    option->features |= QStyleOptionViewItem::HasDecoration;
}

} // namespace lorimax
