#pragma once

// The symbol names windows ask for and the desktop-theme icon each maps to, in one table (the
// ui layer draws them; later windows add their names here).

#include <QHash>
#include <QString>
#include <QStringList>

namespace sv::symbols {

inline const QString xmarkCircle = QStringLiteral("xmark.circle");
inline const QString arrowCounterclockwise = QStringLiteral("arrow.counterclockwise");
inline const QString squareStack3dUp = QStringLiteral("square.stack.3d.up");
inline const QString chevronUpSquare = QStringLiteral("chevron.up.square");
inline const QString chevronDownSquare = QStringLiteral("chevron.down.square");
inline const QString squareAndArrowUp = QStringLiteral("square.and.arrow.up");
inline const QString icloudAndArrowUp = QStringLiteral("icloud.and.arrow.up");
inline const QString photo = QStringLiteral("photo");
inline const QString sidebarLeft = QStringLiteral("sidebar.left");
inline const QString ellipsisCircle = QStringLiteral("ellipsis.circle");
inline const QString listBullet = QStringLiteral("list.bullet");
inline const QString checkmarkCircleFill = QStringLiteral("checkmark.circle.fill");

// The stamp a new stamp item shows.
inline const QString faceSmiling = QStringLiteral("face.smiling");

// The theme a session without one gets its icons from.
inline const QString installedTheme = QStringLiteral("Adwaita");

inline const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> table = {
        {xmarkCircle, QStringLiteral("window-close-symbolic")},
        {arrowCounterclockwise, QStringLiteral("edit-undo-symbolic")},
        {squareStack3dUp, QStringLiteral("edit-copy-symbolic")},
        {chevronUpSquare, QStringLiteral("pan-up-symbolic")},
        {chevronDownSquare, QStringLiteral("pan-down-symbolic")},
        {squareAndArrowUp, QStringLiteral("document-send-symbolic")},
        // Upload, beside Share's symbol: an arrow going up.
        {icloudAndArrowUp, QStringLiteral("network-transmit-symbolic")},
        // Drawn from the copies in resources/symbols (SymbolImages.h).
        {faceSmiling, QStringLiteral("face-smile-symbolic")},
        {QStringLiteral("face.smiling.inverse"), QStringLiteral("face-laugh-symbolic")},
        {QStringLiteral("face.dashed"), QStringLiteral("face-cool-symbolic")},
        {QStringLiteral("face.wink"), QStringLiteral("face-wink-symbolic")},
        {QStringLiteral("face.frowning"), QStringLiteral("face-sad-symbolic")},
        {QStringLiteral("face.surprised"), QStringLiteral("face-surprise-symbolic")},
        {QStringLiteral("heart.fill"), QStringLiteral("emote-love-symbolic")},
        {QStringLiteral("star.fill"), QStringLiteral("starred-symbolic")},
        {checkmarkCircleFill, QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("exclamationmark.triangle.fill"),
         QStringLiteral("dialog-warning-symbolic")},
        {QStringLiteral("questionmark.circle.fill"), QStringLiteral("dialog-question-symbolic")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("dialog-information-symbolic")},
        {QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("dialog-error-symbolic")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("process-stop-symbolic")},
        {QStringLiteral("mappin"), QStringLiteral("mark-location-symbolic")},
        {QStringLiteral("flag.fill"), QStringLiteral("emoji-flags-symbolic")},
        {QStringLiteral("lock.fill"), QStringLiteral("changes-prevent-symbolic")},
        {photo, QStringLiteral("image-x-generic-symbolic")},
        // The tag manager: its tool bar, rule rows and the icons a tag can have.
        {QStringLiteral("tag"), QStringLiteral("user-bookmarks-symbolic")},
        {QStringLiteral("plus"), QStringLiteral("list-add-symbolic")},
        {QStringLiteral("doc"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select-symbolic")},
        {QStringLiteral("xmark"), QStringLiteral("window-close-symbolic")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("folder"), QStringLiteral("folder-symbolic")},
        {QStringLiteral("pin"), QStringLiteral("view-pin-symbolic")},
        {QStringLiteral("camera"), QStringLiteral("camera-photo-symbolic")},
        {QStringLiteral("envelope"), QStringLiteral("mail-unread-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("emblem-important-symbolic")},
        // The upload history: its row buttons, tool bar, devices and fixed filters.
        {QStringLiteral("link"), QStringLiteral("insert-link-symbolic")},
        {QStringLiteral("globe"), QStringLiteral("web-browser-symbolic")},
        {QStringLiteral("photo.fill"), QStringLiteral("image-x-generic-symbolic")},
        {sidebarLeft, QStringLiteral("sidebar-show-symbolic")},
        {ellipsisCircle, QStringLiteral("view-more-symbolic")},
        {listBullet, QStringLiteral("view-list-bullet-symbolic")},
        {QStringLiteral("macbook"), QStringLiteral("computer-symbolic")},
        {QStringLiteral("iphone"), QStringLiteral("phone-symbolic")},
        {QStringLiteral("menubar.dock.rectangle"), QStringLiteral("video-display-symbolic")},
        {QStringLiteral("paintbrush"), QStringLiteral("applications-graphics-symbolic")},
        {QStringLiteral("key"), QStringLiteral("dialog-password-symbolic")},
        {QStringLiteral("lock.shield"), QStringLiteral("channel-secure-symbolic")},
        // The auto-redact card and the editor's introduction.
        {QStringLiteral("eye.slash.fill"), QStringLiteral("view-conceal-symbolic")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("applications-graphics-symbolic")},
        {QStringLiteral("plus.circle.fill"), QStringLiteral("list-add-symbolic")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit-symbolic")},
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("edit-select-all-symbolic")},
        {QStringLiteral("textformat.size"), QStringLiteral("format-text-bold-symbolic")},
        {QStringLiteral("photo.artframe"),
         QStringLiteral("preferences-desktop-wallpaper-symbolic")},
        {QStringLiteral("squareshape.controlhandles.on.squareshape.controlhandles"),
         QStringLiteral("zoom-fit-best-symbolic")},
        // The scheduled-deletions and activity-log windows: row buttons and empty states.
        {QStringLiteral("magnifyingglass"), QStringLiteral("system-search-symbolic")},
        {QStringLiteral("ellipsis"), QStringLiteral("view-more-horizontal-symbolic")},
        {QStringLiteral("alarm"), QStringLiteral("alarm-symbolic")},
        // The popover's quick-dial buttons (with "rectangle.on.rectangle", "pencil", photo,
        // "iphone" and "alarm").
        {QStringLiteral("square.and.pencil"), QStringLiteral("accessories-text-editor-symbolic")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record-symbolic")},
        {QStringLiteral("flag"), QStringLiteral("emoji-flags-symbolic")},
    };
    return table;
}

// The stamps the inspector's symbol picker offers, in its order (each has a shipped icon).
inline const QStringList& stampNames() {
    static const QStringList names = {
        faceSmiling,
        QStringLiteral("face.smiling.inverse"),
        QStringLiteral("face.dashed"),
        QStringLiteral("face.wink"),
        QStringLiteral("face.frowning"),
        QStringLiteral("face.surprised"),
        QStringLiteral("heart.fill"),
        QStringLiteral("star.fill"),
        QStringLiteral("checkmark.circle.fill"),
        QStringLiteral("exclamationmark.triangle.fill"),
        QStringLiteral("questionmark.circle.fill"),
        QStringLiteral("info.circle.fill"),
        QStringLiteral("exclamationmark.circle.fill"),
        QStringLiteral("xmark.octagon.fill"),
        QStringLiteral("mappin"),
        QStringLiteral("flag.fill"),
        QStringLiteral("lock.fill"),
    };
    return names;
}

} // namespace sv::symbols
