#include "application.hpp"

#include <QApplication>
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
}

} // namespace lorimax
