// The tree model without widgets: Qt's model tester checks every index, parent and signal
// while the tree is loaded, tagged and untagged.
#include "fixture_files.hpp"
#include "results_document.hpp"
#include "results_model.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Loads small results files into a document and reads them back through the Qt model built on its
// tree, comparing texts, counts and signals with values written out by hand. Items are addressed
// by one running number over the whole tree, status lines included, so a tag added above a file
// changes that file's number while its model index stays the same. In each slot the document is
// declared before the model, so the model is destroyed first.
class ResultsModelTest : public QObject {
    Q_OBJECT

  private slots:
    // The board's own bytes read as the caller chose: Windows-1252 until DOS 437 is chosen.
    void readsBoardTextsInTheChosenCodePage() {
        fixture::Folder folder;
        folder.WriteResults({{'C', "\xC9\xCD Main \xCD\xBB"},
                             {'L', "Utilities"},
                             {'F', "CAFE.ZIP  Caf\x82 menu", 1}});
        lorimax::ResultsDocument document;
        lorimax::ResultsModel model(document.Tree());
        // Attached before the load, so that the reset itself is checked too; the QtTest mode turns
        // a broken model rule into a failure of this test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        document.LoadResults(folder.ResultsFile());
        const QModelIndex conference = model.index(0, 0);
        const QModelIndex file = model.IndexOfNumber(3);
        QCOMPARE(model.CodePage(), offline::CodePage::Windows1252);
        QCOMPARE(conference.data().toString(), QString::fromUtf8("\u00C9\u00CD Main \u00CD\u00BB"));
        QCOMPARE(file.data().toString(), QString::fromUtf8("CAFE.ZIP  Caf\u201A menu"));

        // Changing the code page must announce itself once as a layout change and not as a reset,
        // because the two indexes taken above are used again below.
        QSignalSpy relaid(&model, &QAbstractItemModel::layoutChanged);
        model.SetCodePage(offline::CodePage::Dos437);
        QCOMPARE(relaid.count(), 1);
        // The same bytes read anew: C9 CD was É Í in Windows-1252 and is a double-line corner and
        // bar in DOS 437, and 82 turns from a low quotation mark into é.
        QCOMPARE(conference.data().toString(), QString::fromUtf8("\u2554\u2550 Main \u2550\u2557"));
        QCOMPARE(file.data().toString(), QString::fromUtf8("CAFE.ZIP  Caf\u00E9 menu"));
    }

    void followsLoadsAndTags() {
        fixture::Folder folder;
        folder.WriteResults();
        folder.WriteTags({{12, 1}, {12, 2}});

        lorimax::ResultsDocument document;
        lorimax::ResultsModel model(document.Tree());
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        document.LoadResults(folder.ResultsFile());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex arj = model.IndexOfNumber(4);
        QCOMPARE(arj.data().toString(), QStringLiteral("ARJ241.EXE   230014  05-02-93  ARJ 2.41"));
        QCOMPARE(arj.data(lorimax::ResultsModel::LevelRole).toInt(), 3);
        QCOMPARE(model.rowCount(arj), 2);
        QCOMPARE(model.NumberOf(model.index(1, 0, arj)), std::size_t{6});
        QCOMPARE(model.parent(model.index(1, 0, arj)), arj);
        QVERIFY(model.flags(model.index(0, 0, arj)) & Qt::ItemNeverHasChildren);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QVERIFY(document.ToggleTag(3).tagged);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(model.IndexOfNumber(3)), 1);
        // The new status line of file 3 took number 4, so the file that was 4 is now 5. Its row
        // under the library did not change, so the old index must still equal the new one.
        QCOMPARE(model.IndexOfNumber(5), arj);
        // Of the two entries for id 12 only the first, with status 1, goes; the text of status 2
        // is left as the single child.
        QVERIFY(!document.ToggleTag(5).tagged);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(arj), 1);
        QCOMPARE(model.index(0, 0, arj).data().toString(),
                 QStringLiteral("You didn't have security to download this file."));

        document.WipeOutline();
        QCOMPARE(model.rowCount(), 0);
        // The invalid index stands for the invisible root, which has no number, so it gives 0.
        QCOMPARE(model.NumberOf(QModelIndex()), std::size_t{0});
    }

    void showsEightBitTextAsTheCallersPcDid() {
        fixture::Folder folder;
        folder.WriteResults(
            {{'C', "Caf\xE9 \xB0"}, {'L', "\x93quoted\x94 \x96 \x81"}, {'F', "\x80\xFF", 1}});
        lorimax::ResultsDocument document;
        lorimax::ResultsModel model(document.Tree());
        document.LoadResults(folder.ResultsFile());
        QCOMPARE(model.IndexOfNumber(1).data().toString(), QString::fromLatin1("Caf\xE9 \xB0"));
        // Bytes 80 to 9F are where Windows-1252 and Latin-1 differ: 93, 94 and 96 become quotation
        // marks and a dash, while 81 has no character there and passes through as U+0081.
        QCOMPARE(model.IndexOfNumber(2).data().toString(),
                 QStringLiteral(u"\u201Cquoted\u201D \u2013 \u0081"));
        QCOMPARE(model.IndexOfNumber(3).data().toString(), QStringLiteral(u"\u20AC\u00FF"));
    }
};

QTEST_GUILESS_MAIN(ResultsModelTest)
#include "results_model_test.moc"
