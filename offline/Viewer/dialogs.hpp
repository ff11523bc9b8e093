#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace lorimax {

// The window's file-open dialog. Tests answer it with setNextFileName so that no modal dialog
// ever waits for a hand.
class FileOpenDialog : public QObject {
    Q_OBJECT

  public:
    explicit FileOpenDialog(QWidget* parent);

    QString DefaultExt() const { return QStringLiteral("KQR"); }
    QString Filter() const { return QStringLiteral("Keyword Quarrix Results (*.KQR)"); }

    // Asks for an existing file in an existing folder, starting in the folder of the results
    // opened last; false when the user cancels.
    bool Execute();
    QString FileName() const { return fileName_; }
    // Results opened by any way: the next Execute() starts in their folder.
    void RememberFolderOf(const QString& fileName);
    QString StartFolder() const { return startFolder_; }

    // The next Execute() returns this name without showing anything; an empty name cancels.
    static void setNextFileName(const QString& fileName);

  private:
    QWidget* owner_;
    QString fileName_;
    QString startFolder_;
    static std::optional<QString> nextFileName_;
};

// The confirmation boxes and the standard error box. Tests queue answers with setNextAnswer;
// a box answered that way is not shown and its text is kept for takeShownTexts.
class MessageBox {
  public:
    // Yes, No or Cancel; Escape and closing the box are Cancel.
    static QMessageBox::StandardButton Confirm(QWidget* parent, const QString& text);
    static void ShowError(QWidget* parent, const QString& text);

    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QStringList takeShownTexts();
    static int pendingAnswers();

  private:
    static std::optional<QMessageBox::StandardButton> TakeAnswer(const QString& text);
};

} // namespace lorimax
