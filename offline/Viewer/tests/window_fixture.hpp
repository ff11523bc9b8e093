#pragma once

#include "Viewer.hpp"
#include "application.hpp"
#include "dialogs.hpp"
#include "fixture_files.hpp"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh main window and a folder of its own for each test: results files are written there,
// the dialogs are answered through their hooks, and the tree is clicked with the mouse.
class WindowFixture {
  public:
    WindowFixture() : form_(std::make_unique<lorimax::TMainForm>()) {
        lorimax::SetUpApplication();
        form_->show();
    }
    // For each test's init(): QVERIFY(window->Exposed()).
    bool Exposed() { return QTest::qWaitForWindowExposed(form_.get()); }
    ~WindowFixture() { lorimax::MessageBox::takeShownTexts(); }

    lorimax::TMainForm& Form() { return *form_; }
    std::filesystem::path Folder() const { return QFile::encodeName(folder_.path()).toStdString(); }
    std::filesystem::path ResultsFile() const { return Folder() / "RESULTS.KQR"; }
    std::filesystem::path TagFile() const { return Folder() / "keyword.tag"; }

    template <typename T> T* Find(const char* name) {
        return form_->findChild<T*>(QString::fromLatin1(name));
    }
    QTreeView* Tree() { return Find<QTreeView>("Outline1"); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QAction* Action(const char* name) { return Find<QAction>(name); }
    QString Label(const char* name) { return Find<QLabel>(name)->text(); }

    // Writes the results (and a tag file when tags are given) and opens them with "Open KQR".
    void Open(const std::vector<fixture::Line>& lines = fixture::kSample,
              const std::vector<offline::TagPair>* tags = nullptr) {
        fixture::WriteResults(ResultsFile(), fixture::FolderLine(Folder()), lines);
        if (tags != nullptr) {
            fixture::WriteTags(TagFile(), *tags);
        }
        OpenFile(ResultsFile());
    }
    void OpenWithTags(const std::vector<offline::TagPair>& tags,
                      const std::vector<fixture::Line>& lines = fixture::kSample) {
        Open(lines, &tags);
    }
    void OpenFile(const std::filesystem::path& path) {
        lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(path.string()));
        Button("BitBtn2")->click();
    }

    QModelIndex Item(std::size_t number) { return form_->Model().IndexOfNumber(number); }
    QString Text(std::size_t number) { return Item(number).data().toString(); }
    bool Expanded(std::size_t number) { return Tree()->isExpanded(Item(number)); }

    QPoint PointOf(std::size_t number) {
        const QModelIndex index = Item(number);
        Tree()->scrollTo(index);
        return Tree()->visualRect(index).center();
    }
    void Click(std::size_t number) {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, PointOf(number));
    }
    void DoubleClick(std::size_t number) {
        const QPoint point = PointOf(number);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, point);
    }

  private:
    QTemporaryDir folder_;
    std::unique_ptr<lorimax::TMainForm> form_;
};
