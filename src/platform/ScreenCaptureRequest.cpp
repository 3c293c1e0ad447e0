#include "platform/ScreenCaptureRequest.h"

namespace sv {

namespace {

Error badArgument(const QString& message) {
    return makeError(QStringLiteral("net.lumeno.Skyvessel.ScreenCapture"), 2, message);
}

} // namespace

Result<ScreenCaptureRequest> ScreenCaptureRequest::parse(const QStringList& arguments) {
    if (arguments.isEmpty())
        return badArgument(QStringLiteral("No file to write the screenshot to was given."));
    ScreenCaptureRequest request;
    // The path is the last argument, whatever it looks like.
    request.path = arguments.last();
    if (request.path.isEmpty())
        return badArgument(QStringLiteral("No file to write the screenshot to was given."));
    bool windowOption = false;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("-i")) {
            request.interactive = true;
        } else if (a == QLatin1String("-Jwindow")) {
            windowOption = true;
        } else if (a == QLatin1String("-o")) {
            request.noShadow = true;
        } else if (a == QLatin1String("-x")) {
            request.silent = true;
        } else if (a == QLatin1String("-tpng") || a == QLatin1String("-tjpg")) {
            request.format = a.mid(2);
        } else if (a.startsWith(QLatin1String("-T")) && a.size() > 2) {
            bool ok = false;
            const int seconds = a.mid(2).toInt(&ok);
            if (!ok || seconds < 0 || seconds > 3600)
                return badArgument(
                    QStringLiteral("The countdown \"%1\" is not a number of seconds.").arg(a));
            request.delaySeconds = seconds;
        } else {
            return badArgument(QStringLiteral("The screenshot option \"%1\" is not known.").arg(a));
        }
    }
    request.windowMode = windowOption && request.interactive;
    return request;
}

} // namespace sv
