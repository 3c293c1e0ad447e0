#include "capture/CaptureArgv.h"

namespace sv {

QString captureExtension(const CaptureRequest& request, qint64 screenshotFormat) {
    if (request.qrcode)
        return QStringLiteral("png");
    if (request.pretty && !request.annotate)
        return QStringLiteral("png");
    return screenshotFormat == 1 ? QStringLiteral("jpg") : QStringLiteral("png");
}

QStringList captureArgv(const CaptureRequest& request, bool shadow, qint64 screenshotFormat,
                        const QString& path) {
    QStringList argv;
    const bool annotate = request.annotate || request.qrcode;
    const bool selection = annotate || request.selection;
    if (selection) {
        argv << QStringLiteral("-i");
    } else if (request.window) {
        argv << QStringLiteral("-i") << QStringLiteral("-Jwindow");
    }
    if (shadow || request.qrcode)
        argv << QStringLiteral("-o");
    argv << QStringLiteral("-x")
         << QStringLiteral("-t") + captureExtension(request, screenshotFormat);
    if (request.timeout && !annotate)
        argv << QStringLiteral("-T3");
    argv << path;
    return argv;
}

} // namespace sv
