/*
 * Gives each row of the results tree its picture, its height and, where needed, a tooltip. The
 * pictures are made once in the constructor, and IconFor picks one by the level, tag and status
 * that the model reports. initStyleOption puts it into the style option, which serves both the
 * drawing and the measuring in TextIsCut, so helpEvent judges a row as it is drawn.
 */
#include "outline_delegate.hpp"

#include "outcome_icons.hpp"
#include "results_model.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace lorimax {

// Needs a running QApplication. The standard icons come from the style of that moment and do not
// follow a later change.
OutlineDelegate::OutlineDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    QStyle* style = QApplication::style();
    folder_.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal,
                      QIcon::Off);
    // Both folders live in one icon: the view draws the On picture for an expanded branch and the
    // Off one for a closed branch.
    folder_.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Normal,
                      QIcon::On);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
    taggedFile_ = TaggedFileIcon(file_);
    // The last code, 8, has no case in LookOf and so yields the question mark kept for unknown
    // codes.
    for (std::size_t code = 0; code < kOutcomes; ++code) {
        outcomes_[code] = OutcomeIcon(static_cast<std::int32_t>(code));
    }
}

QSize OutlineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kItemHeight);
    return size;
}

void OutlineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    // The base class fills the option from the model, so it must run before the icon is set.
    QStyledItemDelegate::initStyleOption(option, index);
    option->icon = IconFor(index);
    // Without this flag the style neither draws the icon nor leaves room for it.
    option->features |= QStyleOptionViewItem::HasDecoration;
}

QIcon OutlineDelegate::IconFor(const QModelIndex& index) const {
    switch (static_cast<Level>(index.data(ResultsModel::LevelRole).toInt())) {
    case Level::Conference:
    case Level::Library:
        return folder_;
    case Level::File:
        return index.data(ResultsModel::TaggedRole).toBool() ? taggedFile_ : file_;
    case Level::StatusLine:
        break;
    }
    const int status = index.data(ResultsModel::StatusRole).toInt();
    // Codes 0 to 7 pass; -1 or 8 takes the last slot instead of reading past the array.
    const bool known = status >= 0 && static_cast<std::size_t>(status) < kOutcomes - 1;
    return outcomes_[known ? static_cast<std::size_t>(status) : kOutcomes - 1];
}

bool OutlineDelegate::TextIsCut(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    // The icon narrows the space for the text, so it must be in the option before the style is
    // asked for that space.
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // The style keeps a margin on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With 100 pixels of room and a margin of 3, text wider than 94 counts as cut.
    return item.fontMetrics.horizontalAdvance(item.text) > room.width() - 2 * margin;
}

bool OutlineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    if (TextIsCut(option, index)) {
        QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(),
                           view->visualRect(index));
    } else {
        // Takes away a tip still showing for another row.
        QToolTip::hideText();
    }
    return true;
}

} // namespace lorimax
