// svtool connections test KEY…: tests connections side by side in one process and prints each
// report as it comes, one JSON object a line with the connection it belongs to.
#include "Command.h"
#include "ToolAlerts.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <mutex>

namespace sv::tool {

namespace {

constexpr int kDefaultWaitSeconds = 60;

enum class Ending { None, Success, Failure };

struct Reports {
    std::mutex mutex;
    QHash<QString, QString> connectionOf; // testId → key
    QHash<QString, Ending> endings;       // testId → how it ended
    QString starting;                     // the key whose test is being started (main thread)
    bool json = false;

    int unfinished() {
        int n = 0;
        for (Ending e : std::as_const(endings))
            n += e == Ending::None ? 1 : 0;
        return n;
    }
};

void printReport(Reports& reports, const Notification& n) {
    const Dict& info = n.userInfo;
    const QString testId = dict::getString(info, QStringLiteral("testId"));
    std::lock_guard lock(reports.mutex);
    // Reports posted while a test starts come on the main thread, before its id is known.
    if (!reports.connectionOf.contains(testId) && dispatch::isMainThread() &&
        !reports.starting.isEmpty()) {
        reports.connectionOf.insert(testId, reports.starting);
        reports.endings.insert(testId, Ending::None);
    }
    if (!reports.connectionOf.contains(testId))
        return; // a test of someone else
    const bool success = dict::getBool(info, QStringLiteral("success"));
    const bool failure = dict::getBool(info, QStringLiteral("failure"));
    if (success || failure)
        reports.endings[testId] = success ? Ending::Success : Ending::Failure;

    QJsonObject line{
        {QStringLiteral("testId"), testId},
        {QStringLiteral("connection"), reports.connectionOf.value(testId)},
        {QStringLiteral("progressText"), dict::getString(info, QStringLiteral("progressText"))},
        {QStringLiteral("failure"), failure}};
    if (success)
        line.insert(QStringLiteral("success"), true);
    for (const char* key : {"originalError", "url"})
        if (info.contains(QLatin1String(key)))
            line.insert(QLatin1String(key), dict::getString(info, QLatin1String(key)));
    QByteArray text;
    if (reports.json) {
        text = QJsonDocument(line).toJson(QJsonDocument::Compact);
    } else {
        text = QStringLiteral("%1 %2 %3")
                   .arg(reports.connectionOf.value(testId),
                        success   ? QStringLiteral("success:")
                        : failure ? QStringLiteral("failure:")
                                  : QStringLiteral("progress:"),
                        dict::getString(info, QStringLiteral("progressText")))
                   .toUtf8();
        if (info.contains(QStringLiteral("originalError")))
            text += " (" + dict::getString(info, QStringLiteral("originalError")).toUtf8() + ')';
        if (success)
            text += ' ' + dict::getString(info, QStringLiteral("url")).toUtf8();
    }
    text += '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int connectionTest(const Args& args) {
    const QStringList keys = args.positional.mid(1);
    bool ok = true;
    const int wait = args.has(QStringLiteral("wait"))
                         ? args.value(QStringLiteral("wait")).toInt(&ok)
                         : kDefaultWaitSeconds;
    if (keys.isEmpty() || !ok || wait < 0)
        return fail(QStringLiteral("usage: connections test KEY… [--json] [--wait SECONDS]"));
    AlertService::setShared(std::make_shared<ToolAlertService>());

    auto reports = std::make_shared<Reports>();
    reports->json = args.json;
    auto quitWhenDone = [reports] {
        std::lock_guard lock(reports->mutex);
        if (reports->starting.isEmpty() && reports->unfinished() == 0)
            QCoreApplication::quit();
    };
    ScopedObserver observer(notes::testProgressNotification,
                            [reports, quitWhenDone](const Notification& n) {
                                printReport(*reports, n);
                                dispatch::main(quitWhenDone);
                            });
    for (const QString& key : keys) {
        {
            std::lock_guard lock(reports->mutex);
            reports->starting = key;
        }
        const QString testId = ConnectionTest::testConnectionWith(key);
        std::lock_guard lock(reports->mutex);
        reports->starting.clear();
        if (!reports->connectionOf.contains(testId)) {
            reports->connectionOf.insert(testId, key);
            reports->endings.insert(testId, Ending::None);
        }
    }
    bool timedOut = false;
    bool finished = false;
    {
        std::lock_guard lock(reports->mutex);
        finished = reports->unfinished() == 0;
    }
    if (!finished) {
        QTimer::singleShot(wait * 1000, [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
    }
    // What the steps still do after their report (closing connections) ends before the exit.
    dispatch::waitForGlobalQueues();
    QCoreApplication::processEvents();

    std::lock_guard lock(reports->mutex);
    if (reports->unfinished() > 0) {
        if (timedOut)
            std::fprintf(stderr, "svtool: %d test(s) ended without a final report within %d s\n",
                         reports->unfinished(), wait);
        return 2;
    }
    for (Ending e : std::as_const(reports->endings))
        if (e == Ending::Failure)
            return 1;
    return 0;
}

} // namespace sv::tool
