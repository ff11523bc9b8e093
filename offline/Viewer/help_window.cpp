/*
 * Shows the help page from the program's resources in a browser widget, in a top-level window that
 * goes back to the contents at each call.
 */
#include "help_window.hpp"

#include "application.hpp"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace lorimax {

namespace {
const QUrl kContents(QStringLiteral("qrc:/lorimax/help/lorimax.html"));
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kApplicationTitle + QStringLiteral(" Help"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes this window the browser's parent, and so its owner.
    layout->addWidget(browser_);
    resize(520, 440);
}

void HelpWindow::ShowContents() {
    browser_->setSource(kContents);
    // Needed when the page is already loaded and scrolled elsewhere.
    browser_->scrollToAnchor(QStringLiteral("contents"));
    show();
    raise();
    activateWindow();
}

} // namespace lorimax
