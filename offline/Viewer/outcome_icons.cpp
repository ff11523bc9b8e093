/*
 * Paints small round signs on a transparent square picture. LookOf turns a status code into a
 * colour and a sign, and DrawSign paints them in white on a disc of any size. OutcomeIcon fills
 * the picture with that disc, while TaggedFileIcon lays the disc of code 0 over a file's own icon.
 * Pixmaps need the QApplication to exist first.
 */
#include "outcome_icons.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lorimax {

namespace {

constexpr int kSize = 24;

enum class Sign { Arrow, Check, Bar, Letter, Cross };

struct Look {
    QColor colour;
    Sign sign;
    // Read only when the sign is Letter.
    char letter = 0;
};

// Colour and letter count together: 3 and 4 share a colour, 4 and 5 share the letter B.
Look LookOf(std::int32_t status) {
    switch (status) {
    case 0: // tagged, waiting for the board
        return {QColor(0x1E, 0x6F, 0xD9), Sign::Arrow};
    case 1: // sent
        return {QColor(0x2E, 0x9E, 0x3E), Sign::Check};
    case 2: // no security
        return {QColor(0xD0, 0x30, 0x30), Sign::Bar};
    case 3: // files ratio
        return {QColor(0xE0, 0x82, 0x10), Sign::Letter, 'F'};
    case 4: // bytes ratio
        return {QColor(0xE0, 0x82, 0x10), Sign::Letter, 'B'};
    case 5: // bytes used up
        return {QColor(0xA0, 0x3C, 0xB8), Sign::Letter, 'B'};
    case 6: // credit used up
        return {QColor(0xA0, 0x3C, 0xB8), Sign::Letter, '$'};
    case 7: // gone from the board
        return {QColor(0x70, 0x70, 0x70), Sign::Cross};
    // Negative codes end here as well.
    default:
        return {QColor(0x70, 0x70, 0x70), Sign::Letter, '?'};
    }
}

void DrawSign(QPainter& painter, const Look& look, const QRectF& disc) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawEllipse(disc);
    // The stroke grows with the disc: 2.75 pixels for one 22 wide.
    QPen pen(Qt::white, disc.width() / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Maps fractions of the disc to picture points, so one set of numbers fits both sizes: in a
    // disc of 22 at (1, 1), at(0.5, 0.25) is (12, 6.5).
    const auto at = [&](double x, double y) {
        return QPointF(disc.left() + x * disc.width(), disc.top() + y * disc.height());
    };
    switch (look.sign) {
    case Sign::Arrow:
        painter.drawLine(at(0.5, 0.25), at(0.5, 0.72));
        painter.drawPolyline(QPolygonF{at(0.3, 0.52), at(0.5, 0.72), at(0.7, 0.52)});
        break;
    case Sign::Check:
        painter.drawPolyline(QPolygonF{at(0.27, 0.52), at(0.44, 0.7), at(0.74, 0.32)});
        break;
    case Sign::Bar:
        painter.drawLine(at(0.27, 0.5), at(0.73, 0.5));
        break;
    case Sign::Cross:
        painter.drawLine(at(0.32, 0.32), at(0.68, 0.68));
        painter.drawLine(at(0.68, 0.32), at(0.32, 0.68));
        break;
    case Sign::Letter: {
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(disc.height() * 0.7));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(disc, Qt::AlignCenter, QString(QLatin1Char(look.letter)));
        break;
    }
    }
}

QPixmap Blank() {
    QPixmap picture(kSize, kSize);
    // A new pixmap holds undefined pixels, which would show around the disc.
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

QIcon OutcomeIcon(std::int32_t status) {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel is left free on each side for the smoothed edge.
    DrawSign(painter, LookOf(status), QRectF(1, 1, kSize - 2, kSize - 2));
    // Painting must be over before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

QIcon TaggedFileIcon(const QIcon& file) {
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    file.paint(&painter, QRect(0, 0, kSize, kSize));
    // 0.42 and 0.58 add up to 1, so the disc ends exactly at the lower right corner: 10.08 + 13.92
    // = 24.
    DrawSign(painter, LookOf(0), QRectF(kSize * 0.42, kSize * 0.42, kSize * 0.58, kSize * 0.58));
    painter.end();
    return QIcon(picture);
}

} // namespace lorimax
