#pragma once

// Whether a compositing manager blends windows on the X display, and when that changes: the
// manager owns the selection _NET_WM_CM_S<screen> while it runs, and XFixes reports every new
// owner of it, and the owner's end, on a connection of the watch's own. Without XFixes the state
// is read once and never changes. Main thread.

#include <QByteArray>
#include <QObject>
#include <memory>

namespace sv {

class X11CompositorWatch : public QObject {
    Q_OBJECT
public:
    // The watch of $DISPLAY, made on first use; nullptr without an X display.
    static X11CompositorWatch* shared();
    // A watch over a connection of its own to `display` ($DISPLAY when empty); nullptr when it
    // cannot be reached.
    static std::unique_ptr<X11CompositorWatch> open(const QByteArray& display = {});
    ~X11CompositorWatch() override;

    bool running() const;
    // True when `window`'s pixels carry an alpha channel (a 32-bit visual): only then can a
    // compositor show it see-through. False for a window that is gone.
    bool hasAlphaChannel(quint32 window) const;

Q_SIGNALS:
    void runningChanged(bool running);

private:
    X11CompositorWatch();
    void dispatch();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
