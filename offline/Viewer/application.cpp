#include "application.hpp"

#include <QApplication>
#include <QFont>
#include <QIcon>

// The help and the icon are compiled into the window's library; naming them here keeps them.
static void InitResources() {
    Q_INIT_RESOURCE(lorimax);
}

namespace lorimax {

void SetUpApplication() {
    InitResources();
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lorimax/lorimax.png")));
    // The form's face where it is missing: its TrueType heir, then faces of about its widths.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

} // namespace lorimax
