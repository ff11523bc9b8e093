/*
 * Turns 8-bit text into a QString and keeps the chosen code page in QSettings.
 */
#include "code_page.hpp"

#include <QSettings>

namespace lorimax {

namespace {

const QString kBoardTextsKey = QStringLiteral("BoardTexts");

QSettings Kept() {
    return QSettings(QStringLiteral("Velmora Media"), QStringLiteral("lorimax"));
}

} // namespace

QString FromCodePage(std::string_view text, offline::CodePage page) {
    // One byte gives one QChar, so the length is known and the loop fills the whole uninitialized
    // string.
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = shown.data();
    for (const char byte : text) {
        *out++ = QChar(offline::CharacterOf(static_cast<unsigned char>(byte), page));
    }
    return shown;
}

offline::CodePage RememberedBoardTexts() {
    // Stored text that is no number becomes 0; a number without a page falls back to Windows-1252.
    return offline::CodePageNumbered(Kept().value(kBoardTextsKey, 1252).toInt())
        .value_or(offline::CodePage::Windows1252);
}

void RememberBoardTexts(offline::CodePage page) {
    Kept().setValue(kBoardTextsKey, page == offline::CodePage::Dos437 ? 437 : 1252);
}

} // namespace lorimax
