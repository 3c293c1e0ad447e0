#pragma once

// Drags between other applications, seen from outside: X11's drag-and-drop protocol keeps the
// dragged data on the `XdndSelection` selection, whose owner changes at the start of every drag.
// The probe listens for those changes (XFixes), numbers them (the change count), asks each new
// owner once for its `text/uri-list` and keeps the answer for that owner, reads the pointer and
// its first button on demand, and reports every release of the first button (XInput 2 raw
// events on the root window). Drags this application starts itself are not looked into: their
// owner is a window of the application's own display connection. Without an X display that offers
// XFixes and XInput 2 (Wayland, the offscreen platform) there is no probe, which is logged once.
// Main thread.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <memory>

namespace sv {

class X11DragProbe : public QObject {
    Q_OBJECT
public:
    struct Contents {
        qint64 changeCount = 0;
        bool answered = false;     // the owner answered (or refused) the conversion
        bool carriesFiles = false; // one of its entries names an existing file or folder
        QStringList paths;         // those entries, in order
        bool own = false;          // the drag is this application's: never read, no files
    };
    struct Pointer {
        QPoint position; // root coordinates
        bool button1 = false;
        bool valid = false;
    };

    // The probe of the application's display; nullptr where drags cannot be seen this way.
    static X11DragProbe* shared();
    // A probe on $DISPLAY over a connection of its own; nullptr without XFixes or XInput 2.
    static std::unique_ptr<X11DragProbe> open();
    ~X11DragProbe() override;

    // Conversions are asked only while someone is interested (the zone or the wiggle panel is
    // on); a new owner seen while no one is gets its conversion when interest comes back.
    void setInterested(bool interested);
    qint64 changeCount() const;
    const Contents& contents() const;
    Pointer pointer() const;
    // Conversions asked of owners so far.
    int conversions() const;
    // The first desktop's work area (`_NET_WORKAREA`); the whole root without a window manager
    // that sets it.
    QRect workArea() const;
    QRect rootBounds() const;

Q_SIGNALS:
    // A new drag began (the selection has a new owner).
    void ownerChanged(qint64 changeCount);
    // The new owner's data was read (once per change count).
    void classified(const sv::X11DragProbe::Contents& contents);
    // The first button was released anywhere on the display.
    void released();

private:
    X11DragProbe();
    void dispatch();
    void convert();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The entries of a `text/uri-list` answer that name existing files or folders, in order: file
// URIs and plain absolute paths; comments and other URIs are skipped.
QStringList existingPathsOfUriList(const QByteArray& data);

} // namespace sv
