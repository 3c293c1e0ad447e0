#include "platform/UserDefaults.h"

#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

const QString kFileName = QStringLiteral("net.lumeno.Skyvessel.plist");

Error posixError(const QString& message, const QString& path, int err) {
    return makeError(QStringLiteral("NSPOSIXErrorDomain"), err,
                     message + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)),
                     {{QStringLiteral("path"), path}});
}

// QVariant compares numbers across kinds; a stored 1.0 is not the same as a stored 1.
bool sameValue(const QVariant& a, const QVariant& b) {
    return a.typeId() == b.typeId() && a == b;
}

QStringList changedKeys(const Dict& before, const Dict& after) {
    QStringList keys;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!after.contains(it.key()) || !sameValue(after.value(it.key()), it.value()))
            keys << it.key();
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (!before.contains(it.key()))
            keys << it.key();
    return keys;
}

} // namespace

struct UserDefaults::Impl {
    QString path;
    mutable std::mutex mutex;
    Dict registration;
    mutable Dict persistent;
    mutable FileStamp stamp;
    mutable bool loaded = false;
    // The file could not be read: it is kept as a copy before anything replaces it.
    mutable bool damaged = false;
    mutable std::optional<UserDefaults::Damage> damageReport;
    // A write failed; memory holds the newer values until a write succeeds.
    bool pendingWrite = false;
    Error pendingError;
    int lockFd = -1;
    std::atomic<quint64> tempCounter{0};

    QVariant effective(const QString& key) const {
        auto it = persistent.constFind(key);
        if (it != persistent.constEnd())
            return *it;
        return registration.value(key);
    }

    int lockDescriptor() {
        if (lockFd < 0) {
            ensureFolder();
            lockFd = openLockFile(path + QStringLiteral(".lock"));
        }
        return lockFd;
    }

    Status ensureFolder() const {
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir())
            return {};
        return paths::makeFolder(folder, 0700);
    }

    // Reads the file again when it changed on disk. Gives the keys whose persistent value
    // changed, except on the first read.
    QStringList refresh() const {
        const FileStamp now = stampOf(path);
        if (loaded && (now == stamp || pendingWrite))
            return {};
        const bool first = !loaded;
        const Dict before = persistent;
        persistent = load(now);
        stamp = now;
        loaded = true;
        return first ? QStringList() : changedKeys(before, persistent);
    }

    Dict load(const FileStamp& now) const {
        damaged = false;
        if (!now.exists || now.size == 0)
            return {};
        QFile file(path);
        QString reason;
        if (file.open(QIODevice::ReadOnly)) {
            auto list = plist::read(file.readAll());
            if (list && list->typeId() == QMetaType::QVariantMap)
                return list->toMap();
            reason = list ? QStringLiteral("the root is not a dictionary")
                          : list.error().info.value(QStringLiteral("reason")).toString();
        } else {
            reason = file.errorString();
        }
        damaged = true;
        damageReport = UserDefaults::Damage{path, reason, {}};
        SV_LOG_ERROR(QStringLiteral("The user defaults file %1 cannot be read (%2); it counts as "
                                    "empty and is kept as a copy before it is next written")
                         .arg(path, reason));
        return {};
    }

    Status backUpDamagedFile() {
        if (!damaged)
            return {};
        if (!QFileInfo::exists(path)) {
            damaged = false;
            return {};
        }
        const QString base =
            path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString backup = base;
        for (int n = 2; QFileInfo::exists(backup); ++n)
            backup = base + QLatin1Char('-') + QString::number(n);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) !=
            0)
            return posixError(QStringLiteral("Could not keep a copy of the damaged settings file"),
                              path, errno);
        SV_LOG_WARNING(QStringLiteral("The damaged user defaults file was kept as %1").arg(backup));
        damaged = false;
        if (!damageReport)
            damageReport = UserDefaults::Damage{path, {}, {}};
        damageReport->keptAs = backup;
        return {};
    }

    // Writes the persistent domain to a new file beside the old one and renames it over it.
    Status write() {
        if (Status s = ensureFolder(); !s)
            return s;
        if (Status s = backUpDamagedFile(); !s)
            return s;
        const QByteArray bytes = plist::write(persistent, plist::Format::Xml);
        QString temp;
        int fd = -1;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = path + QStringLiteral(".tmp-%1-%2").arg(::getpid()).arg(++tempCounter);
            auto created = paths::createExclusiveFile(temp, 0600);
            if (created)
                fd = *created;
            else if (created.error().code != EEXIST)
                return created.error();
        }
        if (fd < 0)
            return posixError(QStringLiteral("Could not save the settings"), temp, EEXIST);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : EIO;
                ::close(fd);
                ::unlink(QFile::encodeName(temp).constData());
                return posixError(QStringLiteral("Could not save the settings"), path, err);
            }
            done += n;
        }
        stampAsNewVersion(fd, path);
        struct stat st {};
        const bool synced = ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
        const int syncError = errno;
        ::close(fd);
        if (!synced || ::rename(QFile::encodeName(temp).constData(),
                                QFile::encodeName(path).constData()) != 0) {
            const int err = synced ? errno : syncError;
            ::unlink(QFile::encodeName(temp).constData());
            return posixError(QStringLiteral("Could not save the settings"), path, err);
        }
        stamp = stampFrom(st);
        loaded = true;
        return {};
    }

    static Error saveError(const Error& cause) {
        Error e = cause;
        e.message = QStringLiteral("The settings could not be saved (%1).").arg(cause.message);
        return e;
    }

    // Writes now; a failure is kept for synchronize() and the next change to retry.
    void writeThrough() {
        Status s = write();
        pendingWrite = !s.ok();
        if (!s) {
            pendingError = saveError(s.error());
            SV_LOG_ERROR(pendingError.message);
        }
    }
};

static void postChanges(const UserDefaults* defaults, const QStringList& keys) {
    for (const QString& key : keys)
        NotificationCenter::defaultCenter().post(notes::UserDefaultsDidChange,
                                                 {{QStringLiteral("key"), key}}, defaults);
}

static std::atomic<UserDefaults*> g_standard{nullptr};

UserDefaults& UserDefaults::standard() {
    // Never destroyed: queues still running at exit may use it.
    static UserDefaults* instance = [] {
        auto* made = new UserDefaults(paths::configFolder() + QLatin1Char('/') + kFileName);
        g_standard = made;
        return made;
    }();
    return *instance;
}

UserDefaults* UserDefaults::standardIfUsed() {
    return g_standard.load();
}

UserDefaults::UserDefaults(const QString& filePath)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->path = QFileInfo(filePath).absoluteFilePath();
}

UserDefaults::~UserDefaults() {
    if (m_impl->lockFd >= 0)
        ::close(m_impl->lockFd);
}

QString UserDefaults::filePath() const {
    return m_impl->path;
}

QVariant UserDefaults::object(const QString& key) const {
    QStringList changed;
    QVariant value;
    {
        std::lock_guard lock(m_impl->mutex);
        changed = m_impl->refresh();
        value = m_impl->effective(key);
    }
    postChanges(this, changed);
    return value;
}

bool UserDefaults::contains(const QString& key) const {
    return object(key).isValid();
}

void UserDefaults::setObject(const QString& key, const QVariant& value) {
    const QVariant stored = plist::normalized(value);
    if (value.isValid() && !stored.isValid()) {
        SV_LOG_WARNING(QStringLiteral("A value of an unsupported kind (%1) was not stored for the "
                                      "key %2")
                           .arg(QString::fromLatin1(value.typeName()), key));
        return;
    }
    QStringList changed;
    {
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(m_impl->lockDescriptor());
        changed = m_impl->refresh();
        const QVariant before = m_impl->effective(key);
        const bool had = m_impl->persistent.contains(key);
        // Storing what is already stored neither writes nor notifies.
        const bool same =
            stored.isValid() ? had && sameValue(m_impl->persistent.value(key), stored) : !had;
        if (!same || m_impl->pendingWrite) {
            if (stored.isValid())
                m_impl->persistent.insert(key, stored);
            else
                m_impl->persistent.remove(key);
            m_impl->writeThrough();
            if (!sameValue(m_impl->effective(key), before) && !changed.contains(key))
                changed << key;
        }
    }
    postChanges(this, changed);
}

void UserDefaults::remove(const QString& key) {
    setObject(key, QVariant());
}

Status UserDefaults::update(const Change& change) {
    QStringList changed;
    Status result;
    {
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(m_impl->lockDescriptor());
        changed = m_impl->refresh();
        const Dict before = m_impl->persistent;
        Dict values = before;
        result = change(values);
        QStringList keys;
        if (result) {
            keys = changedKeys(before, values);
            for (const QString& key : std::as_const(keys)) {
                auto it = values.find(key);
                if (it == values.end())
                    continue;
                const QVariant stored = plist::normalized(*it);
                if (!stored.isValid()) {
                    result = makeError(kAppErrorDomain, 1,
                                       QStringLiteral("A value of an unsupported kind (%1) cannot "
                                                      "be stored for the key %2.")
                                           .arg(QString::fromLatin1(it->typeName()), key));
                    break;
                }
                *it = stored;
            }
        }
        if (result) {
            // Normalising may have turned a change back into the stored value.
            keys = changedKeys(before, values);
            if (!keys.isEmpty() || m_impl->pendingWrite) {
                QVariantList effectiveBefore;
                for (const QString& key : std::as_const(keys))
                    effectiveBefore << m_impl->effective(key);
                m_impl->persistent = values;
                if (Status s = m_impl->write(); !s) {
                    m_impl->persistent = before;
                    result = Impl::saveError(s.error());
                    SV_LOG_ERROR(result.error().message);
                } else {
                    m_impl->pendingWrite = false;
                    for (qsizetype i = 0; i < keys.size(); ++i)
                        if (!sameValue(m_impl->effective(keys.at(i)), effectiveBefore.at(i)) &&
                            !changed.contains(keys.at(i)))
                            changed << keys.at(i);
                }
            }
        }
    }
    postChanges(this, changed);
    return result;
}

std::optional<UserDefaults::Damage> UserDefaults::damage() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->damageReport;
}

bool UserDefaults::boolForKey(const QString& key) const {
    return dict::toBool(object(key));
}
qint64 UserDefaults::integerForKey(const QString& key) const {
    return dict::toInt(object(key));
}
double UserDefaults::doubleForKey(const QString& key) const {
    return dict::toDouble(object(key));
}
QString UserDefaults::stringForKey(const QString& key) const {
    return dict::toString(object(key));
}
QByteArray UserDefaults::dataForKey(const QString& key) const {
    return dict::toData(object(key));
}
Dict UserDefaults::dictForKey(const QString& key) const {
    return dict::toDict(object(key));
}
List UserDefaults::arrayForKey(const QString& key) const {
    return dict::toList(object(key));
}

void UserDefaults::setBool(const QString& key, bool value) {
    setObject(key, value);
}
void UserDefaults::setInteger(const QString& key, qint64 value) {
    setObject(key, value);
}
void UserDefaults::setDouble(const QString& key, double value) {
    setObject(key, value);
}
void UserDefaults::setString(const QString& key, const QString& value) {
    setObject(key, value);
}
void UserDefaults::setData(const QString& key, const QByteArray& value) {
    setObject(key, value);
}

void UserDefaults::registerDefaults(const Dict& defaults) {
    std::lock_guard lock(m_impl->mutex);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        const QVariant v = plist::normalized(it.value());
        if (v.isValid())
            m_impl->registration.insert(it.key(), v);
    }
}

Status UserDefaults::synchronize() {
    QStringList changed;
    Status result;
    {
        std::lock_guard lock(m_impl->mutex);
        FileLock fileLock(m_impl->lockDescriptor());
        if (m_impl->pendingWrite) {
            m_impl->writeThrough();
            if (m_impl->pendingWrite)
                result = m_impl->pendingError;
        } else {
            changed = m_impl->refresh();
        }
    }
    postChanges(this, changed);
    return result;
}

Dict UserDefaults::persistentDomain() const {
    QStringList changed;
    Dict domain;
    {
        std::lock_guard lock(m_impl->mutex);
        changed = m_impl->refresh();
        domain = m_impl->persistent;
    }
    postChanges(this, changed);
    return domain;
}

Dict UserDefaults::dictionaryRepresentation() const {
    QStringList changed;
    Dict all;
    {
        std::lock_guard lock(m_impl->mutex);
        changed = m_impl->refresh();
        all = m_impl->registration;
        for (auto it = m_impl->persistent.constBegin(); it != m_impl->persistent.constEnd(); ++it)
            all.insert(it.key(), it.value());
    }
    postChanges(this, changed);
    return all;
}

} // namespace sv
