#pragma once

// One recent upload in the popover: what its tile shows at rest and under the pointer, what a
// drag out of it carries, and how a click differs from a drag (the drag starts 0.2 s after the
// button goes down unless the button came up first). The widget applies `look()` and asks
// `dragContent()` when the delay has passed.

#include "store/Upload.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

namespace sv {

struct RecentUploadLook {
    bool trashButton = false;
    bool connectionLabel = false; // with its image
    bool timestamp = true;
    bool statistics = false; // the downloads and traffic icons and labels
    bool menuView = false;
    bool copyButton = true;
    bool progress = false;
    int trailingMargin = 10;
    bool operator==(const RecentUploadLook&) const = default;
};

struct RecentUploadDrag {
    enum Kind { None, Image, Text } kind = None;
    QImage image;     // Image: the picture, with
    QString fileUrl;  // its local file
    QString text;     // Text: the direct link
};

class RecentUploadTile {
public:
    enum class State { Done, InQueue, Aborted, InProgress };
    static constexpr int kDragDelayMs = 200;

    RecentUploadTile(Upload upload, State state = State::Done, bool preview = false);

    const Upload& upload() const { return m_upload; }
    bool isActive() const { return m_active; }
    RecentUploadLook look() const;
    void pointerEntered();
    void pointerLeft();

    // Button down: false when nothing would be dragged (or the row is a preview), else the
    // widget calls dragStartDue() after kDragDelayMs.
    bool mouseDown();
    // Button up: ends a pending drag and clicks the row.
    void mouseUp();
    // True when the drag should start now (the button is still down).
    bool dragStartDue() const { return m_dragPending && !m_abortDrag; }
    RecentUploadDrag dragContent() const;
    // The row's texts: its name (the file, else the link), the line under it (when it was
    // uploaded at rest, the connection's name under the pointer; one line either way, so the row
    // keeps its height), and the titles of its button and menu.
    QString nameText() const;
    QString secondaryText() const;
    QString timestampText() const;
    // The connection's name (the connection may be gone: then where the upload went).
    QString connectionName() const;
    static QString copyTitle();
    static QString copyLinkTitle();
    static QString openLinkTitle();

    // A right click offers the row's menu only for an upload that was sent somewhere.
    bool hasContextMenu() const { return !m_upload.uploadedTo.isEmpty(); }

    void setClickHandler(std::function<void()> handler) { m_click = std::move(handler); }

private:
    Upload m_upload;
    State m_state;
    bool m_preview;
    bool m_active = false;
    bool m_abortDrag = false;
    bool m_dragPending = false;
    std::function<void()> m_click;
};

} // namespace sv
