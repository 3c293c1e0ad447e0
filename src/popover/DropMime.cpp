#include "popover/DropMime.h"

#include "platform/UriList.h"
#include "platform/UserDefaults.h"

#include <QMimeData>
#include <QUrl>

namespace sv::dropmime {

DropInput input(const QMimeData& data, DropTarget target, Qt::KeyboardModifiers modifiers,
                bool overTarget) {
    DropInput in;
    in.target = target;
    in.alt = modifiers.testFlag(Qt::AltModifier);
    in.ctrl = modifiers.testFlag(Qt::ControlModifier);
    in.overTarget = overTarget;
    UserDefaults& defaults = UserDefaults::standard();
    in.zipMultipleFiles = defaults.boolForKey(QStringLiteral("zipMultipleFiles"));
    in.alwaysIgnoreAltWhenDragging =
        defaults.boolForKey(QStringLiteral("alwaysIgnoreAltWhenDragging"));
    if (data.hasFormat(QStringLiteral("text/uri-list"))) {
        in.paths = urilist::localPaths(data.data(QStringLiteral("text/uri-list")));
        if (in.paths.isEmpty()) {
            // A link from a browser: the first one that is no local file, with its picture.
            const QList<QUrl> urls = data.urls();
            for (const QUrl& url : urls)
                if (!url.isLocalFile() && url.isValid()) {
                    in.url = url.toString();
                    break;
                }
            if (!in.url.isEmpty())
                for (const QString& format : data.formats())
                    if (format.startsWith(QLatin1String("image/"))) {
                        in.imageData = data.data(format);
                        break;
                    }
        }
        return in;
    }
    if (data.hasText() && !data.text().isEmpty()) {
        in.text = data.text().trimmed();
        in.textItems = 1;
    }
    return in;
}

} // namespace sv::dropmime
