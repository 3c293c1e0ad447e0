// Writes the files bench/plist-read reads, with our own writers, and prints how long writing
// took (seconds, file bytes):
//
//   plist_fixtures defaults FILE COUNT   a binary settings file whose key "benchList" holds
//                                        COUNT values, integers and short strings taking turns
//   plist_fixtures activity FILE COUNT   an activity log of COUNT upload events
#include "platform/PropertyList.h"
#include "store/ActivityLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <cstdio>

using namespace sv;

namespace {

bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

int defaults(const QString& path, int count) {
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(i % 2 ? QVariant(qint64(i)) : QVariant(QStringLiteral("item %1").arg(i)));
    const QVariantMap settings{{QStringLiteral("benchList"), list},
                               {QStringLiteral("openAfterUpload"), false}};
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = plist::write(settings, plist::Format::Binary);
    std::printf("write %.6f %lld\n", double(timer.nsecsElapsed()) / 1e9, qint64(bytes.size()));
    return save(path, bytes) ? 0 : 1;
}

int activity(const QString& path, int count) {
    QList<ActivityLogEvent> events;
    events.reserve(count);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Screenshot %1.png").arg(i);
        events.append(ActivityLogEvent(
            QUuid::createUuid(), start.addMSecs(qint64(i) * 60001), ActivityLogEvent::Upload,
            QStringLiteral("%1 has been uploaded to Bench").arg(name),
            QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0')),
            QStringLiteral("https://files.example/u/%1").arg(QString(name).replace(' ', '-'))));
    }
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = ActivityLog::encodeEvents(events);
    std::printf("write %.6f %lld\n", double(timer.nsecsElapsed()) / 1e9, qint64(bytes.size()));
    return save(path, bytes) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == QLatin1String("defaults"))
        return defaults(a[2], a[3].toInt());
    if (a.size() == 4 && a[1] == QLatin1String("activity"))
        return activity(a[2], a[3].toInt());
    std::fprintf(stderr, "usage: plist_fixtures defaults|activity FILE COUNT\n");
    return 2;
}
