#include "transports/ssh/SftpPartRecord.h"

#include "platform/Dict.h"
#include "platform/Log.h"
#include "platform/SshSession.h"
#include "platform/UserDefaults.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace sv {

namespace {

const QString kConnection = QStringLiteral("connection");
const QString kPath = QStringLiteral("path");
const QString kProcess = QStringLiteral("pid");

// The parts this process writes now.
QMutex g_mutex;
QSet<QString> g_writing;

QString keyOf(const QString& connectionKey, const QString& path) {
    return connectionKey + QLatin1Char('\n') + path;
}

bool processIsGone(qint64 pid) {
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

void edit(const std::function<void(QVariantList&)>& change) {
    const Status saved = UserDefaults::standard().update([&](Dict& values) {
        QVariantList list = values.value(SftpPartRecord::kKey).toList();
        change(list);
        if (list.isEmpty())
            values.remove(SftpPartRecord::kKey);
        else
            values.insert(SftpPartRecord::kKey, list);
        return Status();
    });
    if (!saved)
        SV_LOG_WARNING(QStringLiteral("SFTP: the record of part files could not be written: %1")
                           .arg(saved.error().message));
}

} // namespace

bool SftpPartRecord::isPartName(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^\\..+\\.sv-[a-z0-9]{6}\\.part$"));
    return name.match(path.section(QLatin1Char('/'), -1)).hasMatch();
}

void SftpPartRecord::begin(const QString& connectionKey, const QString& path) {
    {
        QMutexLocker lock(&g_mutex);
        g_writing.insert(keyOf(connectionKey, path));
    }
    edit([&](QVariantList& list) {
        list << QVariantMap{
            {kConnection, connectionKey}, {kPath, path}, {kProcess, qint64(::getpid())}};
    });
}

void SftpPartRecord::end(const QString& connectionKey, const QString& path) {
    {
        QMutexLocker lock(&g_mutex);
        g_writing.remove(keyOf(connectionKey, path));
    }
    edit([&](QVariantList& list) {
        list.removeIf([&](const QVariant& v) {
            const Dict entry = v.toMap();
            return dict::getString(entry, kConnection) == connectionKey &&
                   dict::getString(entry, kPath) == path;
        });
    });
}

void SftpPartRecord::leave(const QString& connectionKey, const QString& path) {
    QMutexLocker lock(&g_mutex);
    g_writing.remove(keyOf(connectionKey, path));
}

SftpChannel::PartWatch SftpPartRecord::watch(const QString& connectionKey) {
    return [connectionKey](const QString& part, SftpChannel::PartState state) {
        if (state == SftpChannel::PartState::Writing)
            begin(connectionKey, part);
        else if (state == SftpChannel::PartState::Ended)
            end(connectionKey, part);
        else
            leave(connectionKey, part);
    };
}

void SftpPartRecord::removeStale(SshSession& session, const QString& connectionKey) {
    for (const QString& part : stale(connectionKey)) {
        if (const Status removed =
                session.executeFileCommand(QStringLiteral("rm"), {QStringLiteral("-f")}, {part});
            !removed) {
            SV_LOG_INFO(QStringLiteral("SCP: %1, left by an upload that did not end, stays: %2")
                            .arg(part, removed.error().message));
            continue;
        }
        end(connectionKey, part);
        SV_LOG_INFO(
            QStringLiteral("SCP: removed %1, left by an upload that did not end").arg(part));
    }
}

void SftpPartRecord::removeStale(SftpChannel& sftp, const QString& connectionKey) {
    for (const QString& part : stale(connectionKey)) {
        const Status removed = sftp.remove(part);
        if (removed || SftpChannel::isMissingPath(removed.error())) {
            end(connectionKey, part);
            if (removed)
                SV_LOG_INFO(QStringLiteral("SFTP: removed %1, left by an upload that did not end")
                                .arg(part));
        } else {
            SV_LOG_INFO(QStringLiteral("SFTP: %1, left by an upload that did not end, stays: %2")
                            .arg(part, removed.error().message));
        }
    }
}

QStringList SftpPartRecord::connectionsWithStaleParts() {
    QStringList keys;
    for (const QVariant& v : UserDefaults::standard().arrayForKey(kKey)) {
        const QString key = dict::getString(v.toMap(), kConnection);
        if (!key.isEmpty() && !keys.contains(key) && !stale(key).isEmpty())
            keys << key;
    }
    return keys;
}

QStringList SftpPartRecord::stale(const QString& connectionKey) {
    QStringList out;
    const qint64 self = ::getpid();
    for (const QVariant& v : UserDefaults::standard().arrayForKey(kKey)) {
        const Dict entry = v.toMap();
        const QString path = dict::getString(entry, kPath);
        if (dict::getString(entry, kConnection) != connectionKey || !isPartName(path) ||
            out.contains(path))
            continue;
        const qint64 pid = entry.value(kProcess).toLongLong();
        bool writing = false;
        if (pid == self) {
            QMutexLocker lock(&g_mutex);
            writing = g_writing.contains(keyOf(connectionKey, path));
        } else {
            writing = !processIsGone(pid);
        }
        if (!writing)
            out << path;
    }
    return out;
}

} // namespace sv
