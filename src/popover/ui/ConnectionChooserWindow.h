#pragma once

// The connection chooser's floating panel: frameless, above other windows, 600 wide and as high
// as its model says, with rounded corners, movable by its background. It shows the file name (or
// the number of files), the rows, the footer hint and the details with the override pickers, and
// hands every click and key to ConnectionChooserModel. Escape cancels wherever the focus is: in
// the panel, and while it is shown on an X display also in any other application (the key is
// watched, not taken); a click on the background ends a name edit. Its backdrop is a little
// see-through where a compositor blends it, else solid with the corners cut out of the window;
// a compositor starting or stopping while it is shown changes the look.

#include <QPoint>
#include <QWidget>

class QButtonGroup;

namespace sv {

class ConnectionChooserModel;
class WindowTranslucency;

class ConnectionChooserWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionChooserWindow(ConnectionChooserModel* model, QWidget* parent = nullptr);
    ~ConnectionChooserWindow() override;
    ConnectionChooserModel* model() const { return m_model; }
    // Centres it on the screen under the pointer, shows it, raises it and takes the focus.
    void present();
    // Whether the backdrop is drawn translucent (a compositor runs).
    bool translucent() const;
    // Whether Escape is watched on the whole display now.
    bool watchesEscape() const { return m_escapeWatch != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeRows();
    QWidget* makeFooter();
    QWidget* makeDetails();
    QWidget* makePicker(const QString& title, QString (ConnectionChooserModel::*get)() const,
                        void (ConnectionChooserModel::*set)(const QString&), const QString& name);

    void applyShape();

    ConnectionChooserModel* m_model;
    WindowTranslucency* m_look;
    QPoint m_dragOffset;
    bool m_dragging = false;
    quint64 m_escapeWatch = 0;
};

} // namespace sv
