#include "settings/landing/LandingSnapshot.h"

#include "settings/landing/WebPreviewModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace sv::landingpreview {

namespace {
Error snapshotError(const QString& message) {
    return makeError(kAppErrorDomain, 0, message);
}
} // namespace

Result<QImage> renderPicture(const QString& html, QSize viewport, int timeoutMs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !app->inherits("QApplication"))
        return snapshotError(QStringLiteral("drawing a design needs a window system"));
    const WebPreviewModule* module = webPreviewModule();
    if (!module)
        return snapshotError(QStringLiteral("the web view could not be loaded"));
    QEventLoop loop;
    std::optional<QImage> picture;
    module->snapshot(html, viewport, &loop, [&](const QImage& drawn) {
        picture = drawn;
        loop.quit();
    });
    if (!picture) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The hidden view goes now, before its profile can go at the end of the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!picture)
        return snapshotError(QStringLiteral("the design was not drawn in time"));
    if (picture->isNull())
        return snapshotError(QStringLiteral("the design could not be drawn"));
    return *picture;
}

} // namespace sv::landingpreview
