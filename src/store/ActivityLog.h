#pragma once

// The activity log: every upload and deletion, oldest first, in "activitylog.data" in the
// application folder as one keyed archive whose root is an NSMutableArray of ActivityLogEvent
// objects. Recording appends in the background; appends and clearing run one at a time on the
// log's serial queue and, across processes, under an advisory lock on "activitylog.data.lock", so
// no event is lost and cleared events do not come back (recordings made while an earlier one is
// being written are written together). The file is replaced atomically, so a reader sees either
// the old or the new list; an append lets the new events into the stored archive without
// decoding the stored ones (store/ActivityLogAppender). The events are kept in memory for the
// process and the file is read again only when it changed on disk (another process wrote it).
// Reading them never waits for a write in progress: a reader gets the version on disk until the
// write has replaced it. A write ends with the folder flushed, while it still holds the lock, so
// that the replacement is on disk and the next file anyone flushes (an upload's history record)
// does not carry it.
//
// A file that cannot be read counts as an empty log (and is logged); before the next write
// replaces it, it is renamed to "activitylog.data.damaged-<UTC time>", so nothing is lost
// silently.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/FileStamp.h"
#include "store/ActivityLogEvent.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

// The parts of a history record that an event keeps.
struct ActivityLogUpload {
    QString identifier;
    QString url;
};

class ActivityLog {
public:
    inline static const QString kFileName = QStringLiteral("activitylog.data");

    // The application's log in its application folder (resolved on first use).
    static ActivityLog& sharedInstance();
    explicit ActivityLog(QString filePath);
    ~ActivityLog(); // waits for recordings in progress
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    const QString& filePath() const { return m_filePath; }

    // Records one event in the background and returns at once. The date and payload are not
    // kept: the event is dated when it is written.
    void addEventWithDate(const QDateTime& date, qint64 type, const QString& message,
                          const Dict& payload = {},
                          const std::optional<ActivityLogUpload>& upload = std::nullopt);
    // Every event in the file, oldest first; empty when there is none or it cannot be read. It
    // takes none of the writers' locks: the events of the file as it is, a write in progress
    // not included.
    QList<ActivityLogEvent> getCurrentEventsFromPlist() const;
    // Whether the events kept in memory are of an older version of the file than the one on
    // disk (another process wrote it since): getCurrentEventsFromPlist() then decodes it again.
    bool keptEventsAreOutdated() const;
    // The same, but a file that cannot be read is an Error naming the file and the reason (a
    // missing file is an empty log).
    Result<QList<ActivityLogEvent>> readEvents() const;
    // Writes the whole list (atomically). Call it from the log's queue or where no recording runs.
    Status saveEventsToPlist(const QList<ActivityLogEvent>& events);
    // Empties the log on the caller's thread, after any recording in progress.
    Status clearEventsFromDatabase();
    // Blocks until every recording queued so far has been written (tests, shut-down).
    void waitForPendingEvents();
    // Runs `done` on the log's queue once every recording queued so far has been written.
    void whenWritten(std::function<void()> done);

    // The archive bytes of a list of events, and the events of archive bytes.
    static QByteArray encodeEvents(const QList<ActivityLogEvent>& events);
    static Result<QList<ActivityLogEvent>> decodeEvents(const QByteArray& bytes);

private:
    enum class ReadState { Missing, Read, Damaged };
    // Reads and decodes the file as it is now; `reason` receives why it could not be read and
    // `stamp` the version read.
    ReadState read(QList<ActivityLogEvent>& events, QString* reason = nullptr,
                   FileStamp* stamp = nullptr) const;
    // The events of the file, from those kept when they are of the version on disk, else read
    // again (and kept).
    ReadState cachedRead(QList<ActivityLogEvent>& events) const;
    // Keeps `events` as those of the version `stamp`.
    void keep(const FileStamp& stamp, ReadState state, QList<ActivityLogEvent> events) const;
    int lockDescriptor() const;
    // Writes the whole list and keeps it as the current events; called with the mutex and the
    // file lock held.
    Status write(const QList<ActivityLogEvent>& events);
    // Adds events to the file (and to the kept events when they are up to date); likewise.
    void append(const QList<ActivityLogEvent>& added);
    // After an append to the version `before`: the kept events of that version grow by `added`.
    void keepAppended(const FileStamp& before, const QList<ActivityLogEvent>& added);
    // Replaces the file atomically with what `fill` writes. A `fill` that returns false without
    // an error of the file leaves the file as it was and sets `declined`, where given.
    Status save(const std::function<bool(QIODevice&)>& fill, bool* declined = nullptr);
    // Writes the recordings waiting since the last clearing before `clearings`; on the queue.
    void writePending(quint64 clearings);
    // Flushes the folder, so that a replacement of the file is on disk.
    void syncFolder() const;
    // Renames a damaged file out of the way before it is overwritten.
    void setAsideDamagedFile();

    QString m_filePath;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
