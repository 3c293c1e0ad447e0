#include "store/ActivityLog.h"

#include "platform/Dispatch.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "store/ActivityLogAppender.h"
#include "store/ActivityLogObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <fcntl.h>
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
    // Held by a change across its read, append and write (and the file lock with it).
    std::mutex mutex;
    LockFile lock;
    // The events of the version of the file in `stamp`, as last read or written. Their own
    // mutex is held only to look at them or replace them, never across reading or writing the
    // file, so that a reader does not wait for a change.
    std::mutex keptMutex;
    bool cached = false;
    FileStamp stamp;
    ReadState state = ReadState::Missing;
    QList<ActivityLogEvent> events;
    // Recordings not written yet, oldest first, each with the number of clearings asked for
    // before it: a write takes those recorded since the last clearing, so several recordings in
    // quick succession are written at once while none crosses a clearing.
    struct Pending {
        quint64 clearings = 0;
        qint64 type = 0;
        QString message;
        std::optional<ActivityLogUpload> upload;
    };
    std::mutex pendingMutex;
    QList<Pending> pending;
    quint64 clearings = 0;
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
    ActivityLogObjects objects;
    QVariantList refs;
    refs.reserve(events.size());
    for (const ActivityLogEvent& event : events)
        refs.append(objects.add(event));
    objects.objects()[1] =
        QVariantMap{{QStringLiteral("NS.objects"), refs}, {kClass, objects.addRootClass()}};
    const QVariantMap top{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), plist::makeUid(1)}}},
        {QStringLiteral("$objects"), objects.objects()}};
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

ActivityLog::ReadState ActivityLog::read(QList<ActivityLogEvent>& events, QString* reason,
                                         FileStamp* stamp) const {
    events.clear();
    QFile file(m_filePath);
    if (stamp)
        *stamp = {};
    if (!file.open(QIODevice::ReadOnly)) {
        SV_LOG_ERROR(QStringLiteral("Error reading activity log plist: Stream not open"));
        if (reason)
            *reason = file.errorString();
        return file.exists() ? ReadState::Damaged : ReadState::Missing;
    }
    if (stamp)
        *stamp = stampOf(file.handle()); // of what is read, even if it is replaced meanwhile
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

ActivityLog::ReadState ActivityLog::cachedRead(QList<ActivityLogEvent>& events) const {
    const FileStamp now = stampOf(m_filePath);
    {
        std::lock_guard lock(m_impl->keptMutex);
        if (m_impl->cached && now == m_impl->stamp) {
            events = m_impl->events;
            return m_impl->state;
        }
    }
    FileStamp stamp;
    const ReadState state = read(events, nullptr, &stamp);
    keep(stamp, state, events);
    return state;
}

void ActivityLog::keep(const FileStamp& stamp, ReadState state,
                       QList<ActivityLogEvent> events) const {
    std::lock_guard lock(m_impl->keptMutex);
    m_impl->events = std::move(events);
    m_impl->state = state;
    m_impl->stamp = stamp;
    // A file that vanished while it was read has no version to keep.
    m_impl->cached = stamp.exists || state == ReadState::Missing;
}

int ActivityLog::lockDescriptor() const {
    if (m_impl->lock.fd < 0)
        m_impl->lock.fd = openLockFile(m_filePath + QStringLiteral(".lock"));
    return m_impl->lock.fd;
}

bool ActivityLog::keptEventsAreOutdated() const {
    const FileStamp now = stampOf(m_filePath);
    std::lock_guard lock(m_impl->keptMutex);
    return m_impl->cached && now != m_impl->stamp;
}

QList<ActivityLogEvent> ActivityLog::getCurrentEventsFromPlist() const {
    QList<ActivityLogEvent> events;
    cachedRead(events);
    return events;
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
    const QByteArray bytes = encodeEvents(events);
    const Status saved =
        save([&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
    if (!saved)
        return saved;
    syncFolder();
    // The file just written is the one on disk: the lock keeps other writers out.
    keep(stampOf(m_filePath), ReadState::Read, events);
    return {};
}

Status ActivityLog::save(const std::function<bool(QIODevice&)>& fill, bool* declined) {
    QSaveFile file(m_filePath);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && !fill(file)) {
        written = false;
        if (declined && file.error() == QFileDevice::NoError) {
            // Nothing failed: the content was not to be had this way.
            *declined = true;
            file.cancelWriting();
            return {};
        }
    }
    written = written && file.flush();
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
    return {};
}

void ActivityLog::append(const QList<ActivityLogEvent>& added) {
    // The stored events stay as they are: the new ones are let into the archive on disk. That
    // takes a time that grows with the file's bytes only, not with decoding and encoding every
    // event again.
    const FileStamp before = stampOf(m_filePath);
    if (before.exists && before.size > 0) {
        // Read where it lies: a copy as large as the log would cost more than the append.
        QFile file(m_filePath);
        const uchar* mapped = file.open(QIODevice::ReadOnly) && file.size() == before.size
                                  ? file.map(0, before.size)
                                  : nullptr;
        if (mapped) {
            bool declined = false;
            const QByteArrayView archive(mapped, qsizetype(before.size));
            const Status saved = save(
                [&](QIODevice& out) { return ActivityLogAppender::append(archive, added, out); },
                &declined);
            if (!declined) {
                // The version replaced goes now, while the lock is held, and with it the
                // space it took, before the folder is flushed.
                file.close();
                if (saved) {
                    syncFolder();
                    keepAppended(before, added);
                }
                return;
            }
        }
    }
    // A new log, or one in another layout or damaged: read, add and write the whole list.
    QList<ActivityLogEvent> events; // empty unless the file was read
    if (cachedRead(events) == ReadState::Damaged)
        setAsideDamagedFile();
    events.append(added);
    write(events);
}

void ActivityLog::keepAppended(const FileStamp& before, const QList<ActivityLogEvent>& added) {
    // Kept events of the version appended to grow by the new ones; any others are of an older
    // version than the file and are read again when asked for.
    QList<ActivityLogEvent> events;
    {
        std::lock_guard lock(m_impl->keptMutex);
        if (!m_impl->cached || m_impl->stamp != before || m_impl->state != ReadState::Read)
            return;
        events = m_impl->events;
    }
    events.append(added); // the copy, outside the lock
    const FileStamp after = stampOf(m_filePath);
    std::lock_guard lock(m_impl->keptMutex);
    if (m_impl->cached && m_impl->stamp == before && after.exists) {
        m_impl->events = std::move(events);
        m_impl->stamp = after;
    }
}

void ActivityLog::syncFolder() const {
    // The rename itself reaches the disk here, in the background, rather than with the next
    // file that anyone else flushes (an upload's history record).
    const QByteArray folder = QFile::encodeName(QFileInfo(m_filePath).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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
    quint64 clearings = 0;
    {
        std::lock_guard lock(m_impl->pendingMutex);
        clearings = m_impl->clearings;
        m_impl->pending.append({clearings, type, message, upload});
    }
    m_impl->queue.async([this, clearings] { writePending(clearings); });
}

void ActivityLog::writePending(quint64 clearings) {
    QList<Impl::Pending> batch;
    {
        std::lock_guard lock(m_impl->pendingMutex);
        qsizetype n = 0;
        while (n < m_impl->pending.size() && m_impl->pending[n].clearings <= clearings)
            ++n;
        batch = m_impl->pending.first(n);
        m_impl->pending.remove(0, n);
    }
    if (batch.isEmpty())
        return; // written with an earlier recording
    // Other processes (svtool, a second instance) append to the same file: the read, the
    // append and the write happen under the lock, so none of their events is lost.
    std::lock_guard lock(m_impl->mutex);
    FileLock fileLock(lockDescriptor());
    QList<ActivityLogEvent> added;
    added.reserve(batch.size());
    for (const Impl::Pending& p : batch)
        added.append(ActivityLogEvent(
            QUuid::createUuid(), QDateTime::currentDateTimeUtc(), p.type, p.message,
            p.upload ? std::optional<QString>(p.upload->identifier) : std::nullopt,
            p.upload ? std::optional<QString>(p.upload->url) : std::nullopt));
    append(added);
}

Status ActivityLog::clearEventsFromDatabase() {
    {
        // What is recorded from now on comes after the clearing.
        std::lock_guard lock(m_impl->pendingMutex);
        ++m_impl->clearings;
    }
    Status status;
    m_impl->queue.sync([&] {
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(lockDescriptor());
        QList<ActivityLogEvent> events;
        if (QFile::exists(m_filePath) && cachedRead(events) == ReadState::Damaged)
            setAsideDamagedFile();
        status = write({});
    });
    return status;
}

void ActivityLog::waitForPendingEvents() {
    m_impl->queue.sync([] {});
}

void ActivityLog::whenWritten(std::function<void()> done) {
    m_impl->queue.async(std::move(done));
}

} // namespace sv
