/*
 * Paints a one-line label that shortens its text to the room it has, while the label itself keeps
 * the whole string. Whether the text is cut depends on both the text and the panel's width, so
 * Show and resizeEvent each refresh the tooltip.
 */
#include "status_panel.hpp"

#include <QPainter>
#include <QStyle>

namespace lorimax {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
    setIndent(2);
}

void StatusPanel::Show(const QString& text) {
    setText(text);
    UpdateToolTip();
    update();
}

int StatusPanel::WidthFor(const QString& text) const {
    const QMargins margins = contentsMargins();
    // The indent counts twice because paintEvent takes it off both sides: an indent of 2 adds 4
    // pixels. Both sums must agree, or text could be shortened without a tooltip.
    return fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * margin() +
           2 * indent();
}

bool StatusPanel::TextIsCut() const {
    return WidthFor(text()) > width();
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().marginsRemoved(
        QMargins(margin() + indent(), margin(), margin() + indent(), margin()));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void StatusPanel::UpdateToolTip() {
    setToolTip(TextIsCut() ? text() : QString());
}

} // namespace lorimax
