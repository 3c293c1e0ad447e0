#include "store/ActivityLog.h"

#include "platform/Dispatch.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

const QString kClass = QStringLiteral("$class");
const QString kDomain = QStringLiteral("ActivityLog");

Error decodeError(const QString& message) {
    return makeError(kDomain, 2, message);
}

} // namespace

struct ActivityLog::Impl {
    struct LockFile {
        int fd = -1;
        ~LockFile() {
            if (fd >= 0)
                ::close(fd);
        }
    };
    // The events of the version of the file in `stamp`, as last read or written. The mutex
    // guards them and is held by a change across its read, append and write.
    std::mutex mutex;
    bool cached = false;
    FileStamp stamp;
    ReadState state = ReadState::Missing;
    QList<ActivityLogEvent> events;
    LockFile lock;
    // Last, so that it is destroyed first: its destructor waits for the recordings queued.
    dispatch::SerialQueue queue{QStringLiteral("activitylog")};
};

ActivityLog& ActivityLog::sharedInstance() {
    static ActivityLog log([] {
        const Result<QString> folder = paths::applicationFolder();
        if (!folder.ok())
            SV_LOG_ERROR(QStringLiteral("Error opening the application folder: %1")
                             .arg(folder.error().message));
        return folder.valueOr(paths::xdgDataHome() + QLatin1Char('/') + paths::kAppFolderName +
                              QLatin1Char('/')) +
               kFileName;
    }());
    return log;
}

ActivityLog::ActivityLog(QString filePath)
    : m_filePath(std::move(filePath))
    , m_impl(std::make_unique<Impl>()) {}

ActivityLog::~ActivityLog() = default;

// Written by hand rather than through the generic codec, whose arrays are immutable NSArrays and
// whose custom objects refer to their data: the log's root is an NSMutableArray and NSUUID keeps
// its 16 bytes inline under "NS.uuidbytes", as the keyed archiver writes them.
QByteArray ActivityLog::encodeEvents(const QList<ActivityLogEvent>& events) {
    QVariantList objects{QStringLiteral("$null")};
    QHash<QString, quint64> classes;
    QHash<QString, quint64> strings;
    const auto add = [&objects](const QVariant& object) {
        objects.append(object);
        return plist::makeUid(objects.size() - 1);
    };
    const auto classRef = [&](const QString& name, const QStringList& chain) {
        auto it = classes.constFind(name);
        if (it != classes.constEnd())
            return plist::makeUid(*it);
        objects.append(
            QVariantMap{{QStringLiteral("$classname"), name}, {QStringLiteral("$classes"), chain}});
        classes.insert(name, objects.size() - 1);
        return plist::makeUid(objects.size() - 1);
    };
    const auto stringRef = [&](const QString& s) {
        auto it = strings.constFind(s);
        if (it != strings.constEnd())
            return plist::makeUid(*it);
        objects.append(s);
        strings.insert(s, objects.size() - 1);
        return plist::makeUid(objects.size() - 1);
    };
    const QString object = QStringLiteral("NSObject");

    objects.append(QVariant()); // the root, filled in last
    QVariantList refs;
    for (const ActivityLogEvent& event : events) {
        const qsizetype index = objects.size();
        objects.append(QVariant());
        QVariantMap fields;
        if (!event.identifier().isNull()) {
            fields.insert(
                QStringLiteral("id"),
                add(QVariantMap{{QStringLiteral("NS.uuidbytes"), event.identifier().toRfc4122()},
                                {kClass, classRef(QStringLiteral("NSUUID"),
                                                  {QStringLiteral("NSUUID"), object})}}));
        }
        if (event.date().isValid()) {
            fields.insert(QStringLiteral("date"),
                          add(QVariantMap{{QStringLiteral("NS.time"),
                                           plist::referenceSecondsFromDate(event.date())},
                                          {kClass, classRef(QStringLiteral("NSDate"),
                                                            {QStringLiteral("NSDate"), object})}}));
        }
        fields.insert(QStringLiteral("type"), event.type());
        if (!event.message().isNull())
            fields.insert(QStringLiteral("message"), stringRef(event.message()));
        if (event.uploadId())
            fields.insert(QStringLiteral("uploadId"), stringRef(*event.uploadId()));
        if (event.uploadUrl())
            fields.insert(QStringLiteral("uploadUrl"), stringRef(*event.uploadUrl()));
        fields.insert(
            kClass, classRef(ActivityLogEvent::kClassName, {ActivityLogEvent::kClassName, object}));
        objects[index] = fields;
        refs.append(plist::makeUid(index));
    }
    objects[1] = QVariantMap{
        {QStringLiteral("NS.objects"), refs},
        {kClass, classRef(QStringLiteral("NSMutableArray"),
                          {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), object})}};

    const QVariantMap top{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), plist::makeUid(1)}}},
        {QStringLiteral("$objects"), objects}};
    return plist::write(top, plist::Format::Binary);
}

Result<QList<ActivityLogEvent>> ActivityLog::decodeEvents(const QByteArray& bytes) {
    archive::DecodeLimits limits;
    limits.extraClasses = ActivityLogEvent::archiveClasses();
    // The log has no size limit: the bounds grow with the file (every object takes at least two
    // of its bytes), so a long log reads while a damaged one still cannot expand without end.
    const qint64 most = std::min<qint64>(bytes.size() / 2, std::numeric_limits<int>::max());
    limits.maxObjects = static_cast<int>(std::max<qint64>(limits.maxObjects, most));
    limits.maxValues = std::max<qint64>(limits.maxValues, bytes.size() * qint64(16));
    const Result<QVariant> decoded = archive::decode(bytes, QStringLiteral("root"), limits);
    if (!decoded.ok())
        return decoded.error();
    if (decoded->typeId() != QMetaType::QVariantList)
        return decodeError(QStringLiteral("The activity log does not hold a list of events."));
    const QVariantList objects = decoded->toList();
    QList<ActivityLogEvent> events;
    events.reserve(objects.size());
    for (const QVariant& object : objects) {
        Result<ActivityLogEvent> event = ActivityLogEvent::fromArchiveObject(object);
        if (!event.ok())
            return event.error();
        events.append(std::move(event).value());
    }
    return events;
}

ActivityLog::ReadState ActivityLog::read(QList<ActivityLogEvent>& events, QString* reason) const {
    events.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        SV_LOG_ERROR(QStringLiteral("Error reading activity log plist: Stream not open"));
        if (reason)
            *reason = file.errorString();
        return file.exists() ? ReadState::Damaged : ReadState::Missing;
    }
    QByteArray bytes;
    char chunk[1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            SV_LOG_ERROR(QStringLiteral("Error reading stream: %1").arg(file.errorString()));
            if (reason)
                *reason = file.errorString();
            return ReadState::Damaged;
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    file.close();
    Result<QList<ActivityLogEvent>> decoded = decodeEvents(bytes);
    if (!decoded.ok()) {
        SV_LOG_ERROR(
            QStringLiteral("Error reading activity log plist: %1").arg(decoded.error().message));
        if (reason)
            *reason = decoded.error().message;
        return ReadState::Damaged;
    }
    events = std::move(decoded).value();
    return ReadState::Read;
}

ActivityLog::ReadState ActivityLog::cachedRead() const {
    const FileStamp now = stampOf(m_filePath);
    if (!m_impl->cached || now != m_impl->stamp) {
        m_impl->state = read(m_impl->events);
        m_impl->stamp = now;
        m_impl->cached = true;
    }
    return m_impl->state;
}

int ActivityLog::lockDescriptor() const {
    if (m_impl->lock.fd < 0)
        m_impl->lock.fd = openLockFile(m_filePath + QStringLiteral(".lock"));
    return m_impl->lock.fd;
}

QList<ActivityLogEvent> ActivityLog::getCurrentEventsFromPlist() const {
    std::lock_guard lock(m_impl->mutex);
    cachedRead();
    return m_impl->events;
}

Result<QList<ActivityLogEvent>> ActivityLog::readEvents() const {
    QList<ActivityLogEvent> events;
    QString reason;
    if (read(events, &reason) == ReadState::Damaged)
        return Error{
            kDomain,
            2,
            QStringLiteral("The activity log %1 cannot be read (%2).").arg(m_filePath, reason),
            {{QStringLiteral("path"), m_filePath}}};
    return events;
}

Status ActivityLog::saveEventsToPlist(const QList<ActivityLogEvent>& events) {
    std::lock_guard lock(m_impl->mutex);
    FileLock fileLock(lockDescriptor());
    return write(events);
}

Status ActivityLog::write(const QList<ActivityLogEvent>& events) {
    m_impl->cached = false;
    const QByteArray bytes = encodeEvents(events);
    QSaveFile file(m_filePath);
    bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    if (written) {
        ::fchmod(file.handle(), 0600);
        stampAsNewVersion(file.handle(), m_filePath);
        written = file.commit();
    }
    if (!written) {
        const QString why = file.errorString();
        SV_LOG_ERROR(QStringLiteral("Error saving activity log plist: %1").arg(why));
        return Error{kDomain,
                     3,
                     QStringLiteral("The activity log could not be saved: %1").arg(why),
                     {{QStringLiteral("path"), m_filePath}}};
    }
    // The file just written is the one on disk: the lock keeps other writers out.
    m_impl->events = events;
    m_impl->state = ReadState::Read;
    m_impl->stamp = stampOf(m_filePath);
    m_impl->cached = m_impl->stamp.exists;
    return {};
}

void ActivityLog::setAsideDamagedFile() {
    const QString aside =
        m_filePath + QStringLiteral(".damaged-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    if (QFile::rename(m_filePath, aside))
        SV_LOG_WARNING(QStringLiteral("The unreadable activity log was kept as %1").arg(aside));
    else
        SV_LOG_ERROR(QStringLiteral("The unreadable activity log could not be set aside"));
}

void ActivityLog::addEventWithDate(const QDateTime& /*date*/, qint64 type, const QString& message,
                                   const Dict& /*payload*/,
                                   const std::optional<ActivityLogUpload>& upload) {
    m_impl->queue.async([this, type, message, upload] {
        // Other processes (svtool, a second instance) append to the same file: the read, the
        // append and the write happen under the lock, so none of their events is lost.
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(lockDescriptor());
        if (cachedRead() == ReadState::Damaged)
            setAsideDamagedFile();
        QList<ActivityLogEvent> events = m_impl->events; // empty unless the file was read
        events.append(
            ActivityLogEvent(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), type, message,
                             upload ? std::optional<QString>(upload->identifier) : std::nullopt,
                             upload ? std::optional<QString>(upload->url) : std::nullopt));
        write(events);
    });
}

Status ActivityLog::clearEventsFromDatabase() {
    Status status;
    m_impl->queue.sync([&] {
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(lockDescriptor());
        if (QFile::exists(m_filePath) && cachedRead() == ReadState::Damaged)
            setAsideDamagedFile();
        status = write({});
    });
    return status;
}

void ActivityLog::waitForPendingEvents() {
    m_impl->queue.sync([] {});
}

} // namespace sv
