// Takes the pictures of lorimax for the documentation: a sample results file opened with files
// the board sent, refused and no longer has, one file tagged now, the window grabbed from the
// X server it runs on; with --dark, in a dark colour scheme.
#include "../tests/fixture_files.hpp"
#include "Viewer.hpp"
#include "application.hpp"
#include "dialogs.hpp"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <cstring>

namespace {

// Fusion draws its widgets from the palette, which a native style may ignore in part.
void UseDarkScheme() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x6F, 0xB4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ToolTipText, QColor(0xE6, 0xE6, 0xE6));
    // setColor without a group writes the disabled colours too, so these two lines must follow the
    // ones for the same roles.
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(dark);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The option counts only as the second argument. Any other word there, or no argument at all,
    // ends in the usage text and exit code 2.
    const bool dark = argc == 3 && std::strcmp(argv[2], "--dark") == 0;
    if (argc != 2 && !dark) {
        std::fprintf(stderr, "usage: lorimax_screenshot OUTPUT.png [--dark]\n");
        return 2;
    }
    lorimax::SetUpApplication();
    if (dark) {
        UseDarkScheme();
    }
    // Declared before the form, so it is destroyed after it.
    fixture::Folder folder;
    folder.WriteResults();
    folder.WriteTags({{12, 1}, {30, 5}, {40, 7}});

    lorimax::TMainForm form;
    form.show();
    // The picture is taken from the screen, so a window that never appears there ends the run.
    if (!QTest::qWaitForWindowExposed(&form)) {
        return 1;
    }
    lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(folder.ResultsFile().string()));
    form.OpenResults1Click();
    form.resize(form.width(), form.height() + 120);

    auto* tree = form.findChild<QTreeView*>(QStringLiteral("Outline1"));
    // Setting the current row from code is not a click, so the click handler is called by hand
    // once the row is set.
    tree->setCurrentIndex(form.Model().IndexOfNumber(3));
    form.Outline1Click();
    // click() does nothing on a disabled button, and this one starts disabled, so a file has to be
    // selected first.
    form.findChild<QPushButton*>(QStringLiteral("cmd_tag"))->click();
    tree->setCurrentIndex(form.Model().IndexOfNumber(5));
    form.Outline1Click();
    // Runs the event loop for half a second, so that pending painting reaches the screen before
    // the grab.
    QTest::qWait(500);

    // The frame includes the title bar and borders. Window 0 is the whole screen, so anything
    // lying over the form gets into the picture.
    const QRect frame = form.frameGeometry();
    const QPixmap picture =
        form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
