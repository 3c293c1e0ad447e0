#pragma once

// A link in large type across the screen: a borderless window that closes on a click, a key or
// after the model's time.

#include <QWidget>

class QLabel;

namespace sv {

class LargeTypeViewModel;

class LargeTypeWindow : public QWidget {
    Q_OBJECT
public:
    explicit LargeTypeWindow(LargeTypeViewModel* model, QWidget* parent = nullptr);
    // Shows the window centred on the primary screen; it deletes itself when closed.
    static LargeTypeWindow* show(const QString& url, int milliseconds = 8000);
    // Places it at the centre of the primary screen, at most 90 % of its width and height: the
    // link wraps where it may, and its type gets smaller until the whole link fits.
    void centre();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;

private:
    LargeTypeViewModel* m_model;
    QLabel* m_text = nullptr;
};

} // namespace sv
