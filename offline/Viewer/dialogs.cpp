/*
 * Asks for a prepared answer first and opens Qt's modal box only when there is none. The prepared
 * file name is a single slot, while the answers to message boxes form one queue that Confirm and
 * ShowError share. This state is static and has no lock, so it belongs to the GUI thread.
 */
#include "dialogs.hpp"

#include "application.hpp"

#include <QFileDialog>
#include <QFileInfo>
#include <QQueue>

namespace lorimax {

namespace {
// Built on first use, so it does not depend on the order in which static objects are set up.
QQueue<QMessageBox::StandardButton>& Answers() {
    static QQueue<QMessageBox::StandardButton> answers;
    return answers;
}

QStringList& ShownTexts() {
    static QStringList texts;
    return texts;
}
} // namespace

std::optional<QString> FileOpenDialog::nextFileName_;

FileOpenDialog::FileOpenDialog(QWidget* parent) : QObject(parent), owner_(parent) {
    setObjectName(QStringLiteral("OpenDialog"));
}

bool FileOpenDialog::Execute() {
    if (nextFileName_) {
        fileName_ = *nextFileName_;
        // A prepared name serves one call. An empty one also clears fileName_, whereas cancelling
        // the real dialog keeps the former name.
        nextFileName_.reset();
        return !fileName_.isEmpty();
    }
    QFileDialog dialog(owner_);
    if (!startFolder_.isEmpty()) {
        dialog.setDirectory(startFolder_);
    }
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(DefaultExt());
    dialog.setNameFilter(Filter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    fileName_ = dialog.selectedFiles().constFirst();
    return true;
}

void FileOpenDialog::RememberFolderOf(const QString& fileName) {
    startFolder_ = QFileInfo(fileName).absolutePath();
}

void FileOpenDialog::setNextFileName(const QString& fileName) {
    nextFileName_ = fileName;
}

// The text is recorded only when an answer was waiting, so boxes really shown leave no trace.
std::optional<QMessageBox::StandardButton> MessageBox::TakeAnswer(const QString& text) {
    if (Answers().isEmpty()) {
        return std::nullopt;
    }
    ShownTexts().append(text);
    return Answers().dequeue();
}

QMessageBox::StandardButton MessageBox::Confirm(QWidget* parent, const QString& text) {
    if (const auto answer = TakeAnswer(text)) {
        return *answer;
    }
    return QMessageBox::question(parent, QStringLiteral("Confirm"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void MessageBox::ShowError(QWidget* parent, const QString& text) {
    // An error box uses up one queued answer too, whatever its value; without one of its own it
    // would take the answer meant for the next question.
    if (TakeAnswer(text)) {
        return;
    }
    QMessageBox::critical(parent, kApplicationTitle, text);
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    Answers().enqueue(answer);
}

QStringList MessageBox::takeShownTexts() {
    return std::exchange(ShownTexts(), {});
}

int MessageBox::pendingAnswers() {
    return static_cast<int>(Answers().size());
}

} // namespace lorimax
