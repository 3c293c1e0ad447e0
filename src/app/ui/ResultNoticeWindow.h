#pragma once

// A notification that neither a notification service nor a tray could show (a desktop without
// either): a small frameless window above the others at the top right of the pointer's screen,
// with the notification's title, its text and the link it is about. It takes no focus, goes
// after a few seconds or at a click, and a click on the link opens it. Later ones stack under
// the ones still shown.

#include <QString>
#include <QWidget>

namespace sv {

class ResultNoticeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMilliseconds = 8000;

    ResultNoticeWindow(const QString& title, const QString& body, const QString& link,
                       QWidget* parent = nullptr);
    // Shows one that deletes itself when it goes. Main thread.
    static ResultNoticeWindow* show(const QString& title, const QString& body, const QString& link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
};

} // namespace sv
