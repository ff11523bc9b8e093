// What the caller sees: texts that fit or show whole as tooltips, the colours of the scheme in
// use, pictures that tell tagged files and outcomes apart, the board's 8-bit texts, and the new
// status line in view.
#include "files/tag_status.hpp"
#include "outline_delegate.hpp"
#include "status_panel.hpp"
#include "window_fixture.hpp"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>

class LooksTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    // A very long count and the texts of codes 0 to 7 must fit in the bar without any resizing.
    // The ids from 1000 up match no file of the sample, so of the 100000 tags only id 7 finds its
    // file and the count ends in (1).
    void statusBarTextsFitAtTheStartSize() {
        auto& w = Window();
        Tags tags = {{7, 0}};
        for (std::int32_t id = 1000; tags.size() < 100000; ++id) {
            tags.push_back({id, 0});
        }
        w.OpenWithTags(tags);
        auto* status = Panel(w, "pnl_status");
        auto* count = Panel(w, "pnl_count");
        QCOMPARE(count->text(), QStringLiteral("100000 Files Tagged.  (1)"));
        QVERIFY(!count->TextIsCut());
        // Code 8 is left out because it has no text of its own and shows as the bare number.
        for (std::int32_t code = 0; code <= 7; ++code) {
            status->Show(QString::fromLatin1(offline::TagStatusText(code).data()));
            QVERIFY2(!status->TextIsCut(), qPrintable(status->text()));
        }
        // Texts that fit prove little if the panels overlap, so the status panel must end before
        // the count begins, and the count must end inside the bar.
        QVERIFY(status->geometry().right() < count->geometry().left());
        QVERIFY(count->geometry().right() < w.Find<QWidget>("Panel3")->width());
    }

    void cutTextsShowWholeAsTooltips() {
        auto& w = Window();
        // A title of 200 letters is wider than the tree, while "short" fits. Once the long one is
        // tagged, its status line takes 4 and "short" moves to 5.
        const std::string title(200, 'T');
        w.Open({{'C', "Main"}, {'L', "Utils"}, {'F', title, 1}, {'F', "short", 2}});
        w.Click(3);
        w.Button("cmd_tag")->click();
        w.Form().resize(250, w.Form().height());
        auto* status = Panel(w, "pnl_status");
        // The new width reaches the panel through the event loop, so the check is repeated until
        // it holds instead of being made once.
        QTRY_VERIFY(status->TextIsCut());
        QCOMPARE(status->toolTip(), QStringLiteral("File Currently Tagged for Download."));
        w.Form().resize(900, w.Form().height());
        QTRY_COMPARE(status->toolTip(), QString());

        // The help event is sent straight to the viewport, which spares the test the wait for a
        // resting mouse. It needs the position twice, within the viewport and on the screen.
        QHelpEvent onTitle(QEvent::ToolTip, w.PointOf(3),
                           w.Tree()->viewport()->mapToGlobal(w.PointOf(3)));
        QApplication::sendEvent(w.Tree()->viewport(), &onTitle);
        QTRY_COMPARE(QToolTip::text(), QString::fromStdString(title));
        QHelpEvent onShort(QEvent::ToolTip, w.PointOf(5),
                           w.Tree()->viewport()->mapToGlobal(w.PointOf(5)));
        QApplication::sendEvent(w.Tree()->viewport(), &onShort);
        // The tip of the long title is still up at this point and has to go away when the mouse
        // rests on a text that fits.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void darkSchemesKeepTheirColours() {
        // The palette belongs to the whole application, so the old one is kept and put back. The
        // colours are read into variables first and compared after that, because a failing
        // comparison leaves the function and would pass the dark palette on to later tests.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
        QApplication::setPalette(dark);
        auto& w = Window();
        QCoreApplication::processEvents();
        const QColor treeText = w.Tree()->palette().color(QPalette::Text);
        const QColor panelText = Panel(w, "pnl_status")->palette().color(QPalette::WindowText);
        QApplication::setPalette(before);
        QCOMPARE(treeText, dark.color(QPalette::Text));
        QCOMPARE(panelText, dark.color(QPalette::WindowText));
    }

    void taggedFilesAndEachOutcomeHaveTheirOwnPicture() {
        auto& w = Window();
        Tags tags;
        // Nine tags of the same id give the file at 4 nine status lines, 5 to 13, so the codes 0
        // to 8 can be compared within one tree.
        for (std::int16_t status = 0; status <= 8; ++status) {
            tags.push_back({12, status});
        }
        w.OpenWithTags(tags);
        // The cast is not checked at run time: the tree's delegate must be an OutlineDelegate for
        // this test to work.
        auto* delegate = static_cast<lorimax::OutlineDelegate*>(w.Tree()->itemDelegate());
        const auto picture = [&](std::size_t number) {
            return delegate->IconFor(w.Item(number)).pixmap(12).toImage();
        };
        QVERIFY(picture(3) != picture(4)); // untagged and tagged file
        QList<QImage> outcomes;
        for (std::size_t number = 5; number <= 13; ++number) { // the status lines of codes 0 to 8
            // Each picture is compared by its pixels with those gathered so far, so two outcomes
            // that look alike fail at the later one, with its text as the message.
            QVERIFY2(!outcomes.contains(picture(number)), qPrintable(w.Text(number)));
            outcomes << picture(number);
        }
    }

    void boardTextsShowAsTheCallersPcShowedThem() {
        auto& w = Window();
        // The bytes 0x80 to 0x9F are control characters in Latin-1 but printable in Windows-1252,
        // where 0x93 and 0x94 are curly quotes and 0x96 is a dash. Reading these texts as Latin-1
        // would pass for the é alone.
        fixture::WriteResults(w.ResultsFile(), fixture::FolderLine(w.Folder()),
                              {{'C', "Caf\xE9"}, {'L', "\x93New\x94"}, {'F', "Doom \x96 id", 1}},
                              "Board \x80 \x85");
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.Text(1), QStringLiteral(u"Caf\u00E9"));
        QCOMPARE(w.Text(2), QStringLiteral(u"\u201CNew\u201D"));
        QCOMPARE(w.Text(3), QStringLiteral(u"Doom \u2013 id"));
        w.Answer({QMessageBox::No, QMessageBox::No});
        w.Button("cmd_save")->click();
        // The system name goes through the same conversion, and it is seen here at the end of the
        // first save question.
        QVERIFY(w.ShownTexts().constFirst().endsWith(QStringLiteral(u"Board \u20AC \u2026 ?")));
    }

    void aNewStatusLineIsBroughtIntoView_data() {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("button") << false;
        QTest::newRow("double-click") << true;
    }
    void aNewStatusLineIsBroughtIntoView() {
        QFETCH(bool, byDoubleClick);
        auto& w = Window();
        std::vector<fixture::Line> lines = {{'C', "Main"}, {'L', "Many"}};
        // Sixty files are meant to overfill the view, so that the lowest visible one has its new
        // status line just below the edge.
        for (int id = 1; id <= 60; ++id) {
            lines.push_back({'F', "file " + std::to_string(id), id});
        }
        w.Open(lines);
        QWidget* viewport = w.Tree()->viewport();
        const QModelIndex bottom = w.Tree()->indexAt(QPoint(20, viewport->height() - 3));
        QVERIFY(bottom.isValid());
        // The index is turned into a number before tagging, since tagging inserts a row and a
        // QModelIndex should not be kept across a change of the model.
        const std::size_t number = w.Form().Model().NumberOf(bottom);
        if (byDoubleClick) {
            w.DoubleClick(number);
        } else {
            w.Tag(number);
        }
        const QModelIndex line = w.Item(number + 1);
        QCOMPARE(line.data().toString(), QStringLiteral("File Currently Tagged for Download."));
        // The whole rectangle of the line must lie in the viewport, so a line showing only its
        // upper edge does not count. The check is repeated to give the scrolling time.
        QTRY_VERIFY(viewport->rect().contains(w.Tree()->visualRect(line)));
    }

  private:
    // The tests reach both panels of the status bar through this, as the plain labels of the
    // fixture do not offer TextIsCut or Show.
    static lorimax::StatusPanel* Panel(WindowFixture& w, const char* name) {
        return w.Find<lorimax::StatusPanel>(name);
    }
};

QTEST_MAIN(LooksTest)
#include "looks_test.moc"
