#pragma once

#include <QLabel>

namespace lorimax {

// A sunken panel of the status bar with one line of text. Where the panel is too narrow the text
// ends in "..." and the whole text is the panel's tooltip; text() is always the whole text.
class StatusPanel : public QLabel {
    Q_OBJECT

  public:
    explicit StatusPanel(QWidget* parent);

    void Show(const QString& text);
    // The width that shows the text whole in the panel's font.
    int WidthFor(const QString& text) const;
    bool TextIsCut() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateToolTip();
};

} // namespace lorimax
