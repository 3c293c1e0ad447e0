#include "platform/ui/FocusLog.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace sv::focuslog {

namespace {

void append(const QString& path, QWindow* window) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QJsonObject line{{QStringLiteral("id"), window ? qint64(window->winId()) : qint64(0)},
                           {QStringLiteral("title"), window ? window->title() : QString()}};
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace

void installFromEnvironment() {
    const QString path = qEnvironmentVariable("SV_FOCUS_LOG");
    if (path.isEmpty() || !qGuiApp)
        return;
    QObject::connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [path](QWindow* window) {
            // Written from the event loop, after everything the change sets off has run; a change
            // overtaken by another one before then writes nothing.
            QTimer::singleShot(0, qGuiApp,
                               [path, guard = QPointer<QWindow>(window), had = window != nullptr] {
                                   if (QGuiApplication::focusWindow() == guard && (guard || !had))
                                       append(path, guard);
                               });
        });
}

} // namespace sv::focuslog
