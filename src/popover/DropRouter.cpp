#include "popover/DropRouter.h"

#include "platform/Log.h"

#include <QUrl>

namespace sv {

DropOverrides DropOverrides::from(const ConnectionChooserSelection& choice) {
    DropOverrides out;
    out.connectionKey = choice.connectionKey;
    out.forceLandingPage = choice.forceLandingPage;
    out.forceUrlShortener = choice.forceUrlShortener;
    out.forceAutomaticDeletion = choice.forceAutomaticDeletion;
    out.forceExpiryDate = choice.forceExpiryDate;
    out.forceEncryption = choice.forceEncryption;
    // The drop asked without a file name: the chooser's name is not the drop's.
    return out;
}

namespace droprouter {

namespace {

// Option: the uploads of this drop, and every one until the waiting list is empty, skip the
// landing page; taken only from a drop the target takes.
void applyAlt(const DropInput& input, DropSink& sink) {
    if (input.alwaysIgnoreAltWhenDragging) {
        SV_LOG_INFO(QStringLiteral("alwaysIgnoreAltWhenDragging = YES"));
        return;
    }
    if (input.alt) {
        SV_LOG_INFO(QStringLiteral("omitting landing page because option key mask detected"));
        sink.setOmitLandingPage();
    }
}

// Ctrl: the perform step runs with the chosen connection and values; a dismissal does nothing.
void askThenPerform(const DropInput& input, const QString& forcedPath, DropSink& sink) {
    SV_LOG_INFO(QStringLiteral("Asking for connection on drop..."));
    DropSink* target = &sink;
    sink.showConnectionChooser(
        [input, forcedPath, target](const ConnectionChooserSelection& choice) {
            if (choice.connectionKey.isEmpty())
                return;
            perform(input, DropOverrides::from(choice), forcedPath, *target);
        });
}

} // namespace

bool hasUrlPath(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return !text.isEmpty() && url.isValid() && !url.path().isEmpty();
}

void route(const DropInput& input, DropSink& sink) {
    if (!input.overTarget)
        return;
    applyAlt(input, sink);
    if (input.target == DropTarget::Legacy) {
        perform(input, {}, {}, sink);
        return;
    }
    QString forcedPath;
    if (input.target == DropTarget::StatusItem && input.paths.isEmpty() && input.textItems > 0) {
        // A single text: the path of a file is that file, a link is shortened; several texts
        // are nothing.
        if (input.textItems != 1)
            return;
        if (sink.exists(input.text)) {
            forcedPath = input.text;
        } else if (hasUrlPath(input.text)) {
            sink.shorten(input.text, false, true);
            return;
        }
    }
    if (input.target == DropTarget::StatusItem)
        sink.updateMenuBarIcon();
    if (input.ctrl)
        askThenPerform(input, forcedPath, sink);
    else
        perform(input, {}, forcedPath, sink);
}

void perform(const DropInput& input, const DropOverrides& overrides, const QString& forcedPath,
             DropSink& sink) {
    sink.updateMenuBarIcon();
    const bool legacy = input.target == DropTarget::Legacy;
    const DropOverrides none;
    const DropOverrides& given = legacy ? none : overrides;
    if (legacy)
        sink.track(QStringLiteral("zone"));
    // The status item's shortening shows the short link in large type.
    const bool largeType = input.target == DropTarget::StatusItem;

    if (input.target == DropTarget::StatusItem && !forcedPath.isEmpty() &&
        sink.exists(forcedPath)) {
        SV_LOG_INFO(QStringLiteral("Received forced URL drop: %1").arg(forcedPath));
        sink.upload(forcedPath, given, 0);
        return;
    }
    if (!input.paths.isEmpty()) {
        if (input.zipMultipleFiles && input.paths.size() >= 2) {
            SV_LOG_INFO(QStringLiteral("Uploading multiple files as zip: %1")
                            .arg(input.paths.join(QStringLiteral(", "))));
            sink.uploadArchive(input.paths, given);
            return;
        }
        sink.upload(input.paths.first(), given, input.paths.size());
        if (input.paths.size() > 1)
            sink.enqueue(input.paths.mid(1));
        return;
    }
    if (!input.url.isEmpty()) {
        if (!input.imageData.isEmpty()) {
            const QString written = sink.writeWebImage(input.imageData);
            if (!written.isEmpty())
                sink.upload(written, given, 0);
            return;
        }
        sink.shorten(input.url, false, largeType);
        return;
    }
    if (input.textItems == 1 && hasUrlPath(input.text))
        sink.shorten(input.text, true, largeType);
}

} // namespace droprouter

} // namespace sv
