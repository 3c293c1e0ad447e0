#pragma once

// A freshly shortened link in large type: a frameless window above the others, centred, as wide
// as its model says (at most 90 % of a narrower screen) and 100 high, rounded, the text in 60-point
// type. A link too long for that is set smaller, down to 24 points, so that all of it shows; one
// too long even then wraps onto more lines at 24 points, the window growing taller to hold them
// (at most the screen's height less a margin). It goes after the model's time, at a click, and at
// the first key pressed anywhere (on X11 the key is watched, not taken: it still reaches its
// application; elsewhere a key pressed in this window). Files, links and text dropped on it are
// taken like drops on the drop zone. Its glass is see-through with a compositor; without one it is
// a solid rounded panel.

#include <QFont>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace sv {

class DropSink;
class LargeTypeViewModel;
class WindowTranslucency;

class LargeTypeWindow : public QWidget {
    Q_OBJECT
public:
    // `drops`: where its drops go; none: it takes none.
    explicit LargeTypeWindow(LargeTypeViewModel* model, DropSink* drops = nullptr,
                             QWidget* parent = nullptr);
    ~LargeTypeWindow() override;
    // Shows the link: in the window already shown (its width kept, its time restarted), else in
    // a new one centred on the primary screen, which deletes itself when closed.
    static LargeTypeWindow* show(const QString& url, int milliseconds, DropSink* drops = nullptr);
    // The window shown now, if any.
    static LargeTypeWindow* current();
    LargeTypeViewModel* model() const { return m_model; }
    // Centred on the primary screen at the model's width, as high as its text needs.
    void centre();

    // The size the text is set in to fit `width` (its side margins included) and the height it
    // takes, by the rule above; `base` is the window's font.
    struct TextFit {
        QFont font;
        bool wraps = false;
        int height = 0; // of the window
    };
    static TextFit fit(const QString& text, const QFont& base, int width, int maxHeight);
    static constexpr int kSideMargin = 24;
    static constexpr int kMinimumPointSize = 24;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void restartTimer();
    void applyShape();

    LargeTypeViewModel* m_model;
    DropSink* m_drops;
    WindowTranslucency* m_look;
    QTimer* m_timer = nullptr;
    quint64 m_keyWatch = 0;
};

} // namespace sv
