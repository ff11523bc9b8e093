#pragma once

#include "Viewer.hpp"
#include "application.hpp"
#include "dialogs.hpp"
#include "fixture_files.hpp"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using Tags = std::vector<offline::TagPair>;

// A fresh main window and a folder of its own for each test: results files are written there,
// the dialogs are answered through their hooks, and the tree is clicked with the mouse.
class WindowFixture {
  public:
    WindowFixture() : form_(std::make_unique<lorimax::TMainForm>()) {
        lorimax::SetUpApplication();
        form_->show();
    }
    bool Exposed() { return QTest::qWaitForWindowExposed(form_.get()); }
    ~WindowFixture() { lorimax::MessageBox::takeShownTexts(); }

    lorimax::TMainForm& Form() { return *form_; }
    const fixture::Folder& Files() const { return folder_; }
    std::filesystem::path Folder() const { return folder_.Path(); }
    std::filesystem::path ResultsFile() const { return folder_.ResultsFile(); }
    std::filesystem::path TagFile() const { return folder_.TagFile(); }

    template <typename T> T* Find(const char* name) {
        return form_->findChild<T*>(QString::fromLatin1(name));
    }
    QTreeView* Tree() { return Find<QTreeView>("Outline1"); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QAction* Action(const char* name) { return Find<QAction>(name); }
    QString Label(const char* name) { return Find<QLabel>(name)->text(); }

    // Writes the results (and a tag file when tags are given) and opens them with "Open KQR".
    void Open(const std::vector<fixture::Line>& lines = fixture::kSample,
              const Tags* tags = nullptr) {
        folder_.WriteResults(lines);
        if (tags != nullptr) {
            folder_.WriteTags(*tags);
        }
        OpenFile(ResultsFile());
    }
    void OpenWithTags(const Tags& tags,
                      const std::vector<fixture::Line>& lines = fixture::kSample) {
        Open(lines, &tags);
    }
    void OpenFile(const std::filesystem::path& path) {
        lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(path.string()));
        Button("BitBtn2")->click();
    }

    // The next boxes take these answers without showing; ShownTexts() gives what they said.
    static void Answer(std::initializer_list<QMessageBox::StandardButton> answers) {
        for (const auto answer : answers) {
            lorimax::MessageBox::setNextAnswer(answer);
        }
    }
    static QStringList ShownTexts() { return lorimax::MessageBox::takeShownTexts(); }
    // The next box really shown gets this key, as from the caller's keyboard.
    static void PressOnNextBox(Qt::Key key) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, key] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                QTest::keyClick(box, key);
            }
        });
        timer->start();
    }
    // Tags the file of that number with the button.
    void Tag(std::size_t number) {
        Click(number);
        Button("cmd_tag")->click();
    }

    // "Save Tag" with the answers to its two questions; the texts of the boxes shown.
    QStringList Save(QMessageBox::StandardButton prompt, QMessageBox::StandardButton remove) {
        Answer({prompt, remove});
        Button("cmd_save")->click();
        return ShownTexts();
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
    // The caller's remembered choices go to Qt's test folder, never the tester's own.
    struct TestSettings {
        TestSettings() { QStandardPaths::setTestModeEnabled(true); }
    } settings_;
    fixture::Folder folder_;
    std::unique_ptr<lorimax::TMainForm> form_;
};

// A Qt test case on a fresh window for each test; every answer queued for a box must have
// been taken by the end of the test.
class WindowTestCase : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        window_ = std::make_unique<WindowFixture>();
        QVERIFY(window_->Exposed());
    }
    void cleanup() {
        QCOMPARE(lorimax::MessageBox::pendingAnswers(), 0);
        window_.reset();
    }

  protected:
    WindowFixture& Window() { return *window_; }

  private:
    std::unique_ptr<WindowFixture> window_;
};
