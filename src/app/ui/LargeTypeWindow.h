#pragma once

// A link in large type across the screen: a borderless window that closes on a click, a key or
// after a few seconds.

#include <QWidget>

namespace sv {

class LargeTypeWindow : public QWidget {
    Q_OBJECT
public:
    explicit LargeTypeWindow(const QString& url, QWidget* parent = nullptr);
    // Shows the window centred on the primary screen; it deletes itself when closed.
    static LargeTypeWindow* show(const QString& url, int milliseconds = 8000);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
};

} // namespace sv
