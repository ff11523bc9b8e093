// Takes the picture of lorimax for the documentation: a sample results file opened, two files
// tagged (one the board already sent), the window grabbed from the X server it runs on.
#include "../tests/fixture_files.hpp"
#include "Viewer.hpp"
#include "application.hpp"
#include "dialogs.hpp"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lorimax_screenshot OUTPUT.png\n");
        return 2;
    }
    lorimax::SetUpApplication();
    fixture::Folder folder;
    folder.WriteResults();
    folder.WriteTags({{12, 1}});

    lorimax::TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        return 1;
    }
    lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(folder.ResultsFile().string()));
    form.OpenResults1Click();

    auto* tree = form.findChild<QTreeView*>(QStringLiteral("Outline1"));
    const QModelIndex pkzip = form.Model().IndexOfNumber(3);
    tree->setCurrentIndex(pkzip);
    form.Outline1Click();
    form.findChild<QPushButton*>(QStringLiteral("cmd_tag"))->click();
    QTest::qWait(500);

    const QRect frame = form.frameGeometry();
    const QPixmap picture =
        form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
