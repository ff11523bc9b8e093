#pragma once

#include <QWidget>

class QTextBrowser;

namespace lorimax {

// The program's help, HTML shipped inside the program, in a window of its own.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the help at its contents page.
    void ShowContents();

  private:
    QTextBrowser* browser_;
};

} // namespace lorimax
