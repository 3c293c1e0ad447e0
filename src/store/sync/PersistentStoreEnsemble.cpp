#include "store/sync/PersistentStoreEnsemble.h"

#include "platform/FileLock.h"
#include "platform/FolderBelow.h"
#include "platform/Log.h"
#include "platform/OutsideFile.h"
#include "platform/SyncFolder.h"
#include "store/SearchFolding.h"
#include "store/SqliteStatement.h"
#include "store/sync/ChangeSet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace sv {
namespace {

using namespace ensemble;

std::mutex g_logMutex;
PersistentStoreEnsemble::LogHandler g_log;

void logLine(const QString& line) {
    PersistentStoreEnsemble::LogHandler handler;
    {
        std::lock_guard lock(g_logMutex);
        handler = g_log;
    }
    if (handler)
        handler(line);
    else
        SV_LOG_WARNING(line);
}

Error storageError(const QString& what) {
    return makeError(kErrorDomain, Storage, what);
}

// One pass's connection to the history file.
class Connection {
public:
    explicit Connection(const QString& path) {
        const QByteArray file = QFileInfo(path).absoluteFilePath().toUtf8();
        // The store made the file and its tables; a missing file is no history to join.
        if (!QFileInfo::exists(path)) {
            m_error =
                storageError(QStringLiteral("The upload history %1 does not exist.").arg(path));
            return;
        }
        if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            m_error = sqliteError(m_db, QStringLiteral("open"));
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            return;
        }
        sqliteExec(m_db, "PRAGMA foreign_keys = ON; PRAGMA busy_timeout = 10000; "
                         "PRAGMA synchronous = NORMAL");
        SqliteStatement check(m_db, "SELECT mode FROM SyncControl WHERE id = 1");
        if (!check.step()) {
            m_error = storageError(
                QStringLiteral("The upload history %1 has no synchronisation tables.").arg(path));
            return;
        }
        check.reset();
        if (Status s = makeArrivals(); !s)
            m_error = s.error();
    }
    ~Connection() {
        m_statements.clear();
        if (m_db)
            sqlite3_close_v2(m_db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return m_db && !m_error; }
    Error error() const { return m_error ? *m_error : storageError(QStringLiteral("no history")); }
    sqlite3* db() const { return m_db; }

    SqliteStatement& statement(const QByteArray& sql) {
        auto& slot = m_statements[sql];
        if (!slot)
            slot = std::make_unique<SqliteStatement>(m_db, sql.constData());
        else
            slot->reset();
        return *slot;
    }

    QString state(const char* key) {
        SqliteStatement& s = statement("SELECT value FROM SyncState WHERE key = ?");
        s.bind(1, QString::fromLatin1(key));
        return s.step() ? s.text(0) : QString();
    }
    Status setState(const char* key, const QString& value) {
        SqliteStatement& s = statement("INSERT INTO SyncState (key, value) VALUES (?, ?) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        s.bind(1, QString::fromLatin1(key));
        s.bind(2, value);
        return s.run();
    }
    Status setMode(int mode) {
        SqliteStatement& s = statement("UPDATE SyncControl SET mode = ? WHERE id = 1");
        s.bind(1, qint64(mode));
        return s.run();
    }
    Result<QString> device() {
        QString id = state("device");
        if (isDeviceIdentifier(id))
            return id;
        id = newDeviceIdentifier();
        if (Status s = setState("device", id); !s)
            return s.error();
        return id;
    }
    bool joined() { return state("joined") == QLatin1String("1"); }

    // Runs `work` in one write transaction; rolled back when it fails.
    Status transaction(const std::function<Status()>& work) {
        if (Status s = sqliteExec(m_db, "BEGIN IMMEDIATE"); !s)
            return s;
        Status result = work();
        if (result)
            result = sqliteExec(m_db, "COMMIT");
        if (!result)
            sqliteExec(m_db, "ROLLBACK");
        return result;
    }

private:
    // SyncArrival names the uploads that another device's change set brought here or whose
    // place, connection or automatic deletion it changed (kArrivalColumns), with that device:
    // their automatic deletion from the server is left to the device that made the upload.
    // Histories that merged before the table was made count every upload last changed by
    // another device.
    Status makeArrivals() {
        {
            SqliteStatement exists(
                m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SyncArrival'");
            if (exists.step())
                return {};
            if (exists.failed())
                return exists.error();
        }
        return transaction([&]() -> Status {
            if (Status s = sqliteExec(m_db, "CREATE TABLE IF NOT EXISTS SyncArrival ("
                                            "identifier TEXT PRIMARY KEY, device TEXT NOT NULL) "
                                            "WITHOUT ROWID");
                !s)
                return s;
            SqliteStatement& fill = statement(
                "INSERT OR IGNORE INTO SyncArrival (identifier, device) SELECT identifier, device "
                "FROM SyncRecord WHERE entity = 'Upload' AND deleted = 0 AND device <> "
                "coalesce((SELECT value FROM SyncState WHERE key = 'device'), '')");
            return fill.run();
        });
    }

    sqlite3* m_db = nullptr;
    std::optional<Error> m_error;
    std::map<QByteArray, std::unique_ptr<SqliteStatement>> m_statements;
};

QByteArray columnList(Entity entity) {
    QByteArray columns;
    for (const Attribute& a : attributes(entity)) {
        if (a.kind == Kind::Identifiers)
            continue;
        columns += columns.isEmpty() ? "" : ", ";
        columns += a.key;
    }
    return columns;
}

// The record's current state in the file, as a change's values; nullopt when it is gone.
std::optional<Dict> readRecord(Connection& c, Entity entity, const QString& identifier) {
    SqliteStatement& s =
        c.statement("SELECT id, " + columnList(entity) + " FROM " + tableName(entity) +
                    " WHERE identifier = ? ORDER BY id LIMIT 1");
    s.bind(1, identifier);
    if (!s.step())
        return std::nullopt;
    const qint64 rowId = s.integer(0);
    Dict values;
    int column = 1;
    for (const Attribute& a : attributes(entity)) {
        if (a.kind == Kind::Identifiers)
            continue;
        const int i = column++;
        if (s.isNull(i))
            continue;
        const QString key = QString::fromLatin1(a.key);
        switch (a.kind) {
        case Kind::String:
            values.insert(key, s.text(i));
            break;
        case Kind::Bool:
            values.insert(key, s.integer(i) != 0);
            break;
        case Kind::Integer:
            values.insert(key, s.integer(i));
            break;
        case Kind::Date:
            values.insert(key, s.date(i));
            break;
        case Kind::Data:
            values.insert(key, s.blob(i));
            break;
        case Kind::Identifiers:
            break;
        }
    }
    if (entity == Entity::Upload) {
        SqliteStatement& links =
            c.statement("SELECT tag FROM UploadTag WHERE upload = ? ORDER BY tag");
        links.bind(1, rowId);
        QStringList tags;
        while (links.step())
            tags.append(links.text(0));
        values.insert(QStringLiteral("tags"), tags);
    }
    return values;
}

// Binds the attributes in columnList order from position `i`; the next position.
int bindValues(SqliteStatement& s, Entity entity, const Dict& values, int i) {
    for (const Attribute& a : attributes(entity)) {
        if (a.kind == Kind::Identifiers)
            continue;
        const auto it = values.constFind(QString::fromLatin1(a.key));
        if (it == values.constEnd()) {
            if (a.kind == Kind::Bool || a.kind == Kind::Integer)
                s.bind(i++, a.fallback);
            else
                s.bind(i++, QString());
            continue;
        }
        switch (a.kind) {
        case Kind::String:
            s.bind(i++, it->toString());
            break;
        case Kind::Bool:
            s.bind(i++, it->toBool());
            break;
        case Kind::Integer:
            s.bind(i++, it->toLongLong());
            break;
        case Kind::Date:
            s.bind(i++, it->toDateTime());
            break;
        case Kind::Data:
            s.bind(i++, it->toByteArray());
            break;
        case Kind::Identifiers:
            break;
        }
    }
    return i;
}

// The folded forms the history's searches read, as the store writes them.
int bindSearchColumns(SqliteStatement& s, const QString& identifier, const Dict& values, int i) {
    const QString name = values.value(QStringLiteral("originalFilename")).toString();
    const bool hasName = values.contains(QStringLiteral("originalFilename"));
    s.bind(i++, hasName ? history::foldForSearch(name) : QString());
    const auto description = values.constFind(QStringLiteral("aiDescription"));
    s.bind(i++, description == values.constEnd() ? QString()
                                                 : history::foldForSearch(description->toString()));
    s.bind(i++, history::foldForSearch(identifier));
    s.bind(i++, hasName ? history::foldForSearch(history::pathExtension(name)) : QString());
    return i;
}

// Writes a change into the file (the caller holds the transaction); whether anything changed.
// What an upload's deletion from its server is made of: where it is, on which connection, and
// when it is deleted automatically. One text per record, to see whether a change moved them.
constexpr const char* kArrivalColumns =
    "SELECT quote(uploadType) || quote(uploadedTo) || quote(landingPageFolder) || "
    "quote(connectionKey) || quote(svcEmail) || quote(autodeleteType) || quote(autodeleteDate) || "
    "quote(payload) FROM Upload WHERE id = ?";

QString arrivalColumns(Connection& c, qint64 rowId) {
    SqliteStatement& s = c.statement(kArrivalColumns);
    s.bind(1, rowId);
    return s.step() ? s.text(0) : QString();
}

Status markArrival(Connection& c, const QString& identifier, const QString& device) {
    SqliteStatement& s =
        c.statement("INSERT INTO SyncArrival (identifier, device) VALUES (?, ?) "
                    "ON CONFLICT(identifier) DO UPDATE SET device = excluded.device");
    s.bind(1, identifier);
    s.bind(2, device);
    return s.run();
}

// `from` is the device whose file holds the change.
Result<bool> applyToTable(Connection& c, const Change& change, const QString& from) {
    const QByteArray table = tableName(change.entity);
    if (change.op == Op::Delete) {
        SqliteStatement& s = c.statement("DELETE FROM " + table + " WHERE identifier = ?");
        s.bind(1, change.identifier);
        if (Status st = s.run(); !st)
            return st.error();
        return sqlite3_changes(c.db()) > 0;
    }
    Dict values = change.values;
    // A rule's tag that this file does not hold would break the reference: the rule goes
    // without one.
    if (change.entity == Entity::TagRule && values.contains(QStringLiteral("tag"))) {
        SqliteStatement& tag = c.statement("SELECT 1 FROM Tag WHERE identifier = ?");
        tag.bind(1, values.value(QStringLiteral("tag")).toString());
        if (!tag.step())
            values.remove(QStringLiteral("tag"));
    }
    const bool upload = change.entity == Entity::Upload;
    SqliteStatement& find =
        c.statement("SELECT id FROM " + table + " WHERE identifier = ? ORDER BY id LIMIT 1");
    find.bind(1, change.identifier);
    qint64 rowId = find.step() ? find.integer(0) : 0;
    const QByteArray columns = columnList(change.entity);
    const QByteArray search =
        upload ? ", search_filename, search_description, search_identifier, search_extension" : "";
    if (rowId == 0) {
        QByteArray marks = "?";
        const int count = int(columns.count(',')) + 1 + (upload ? 4 : 0);
        for (int i = 0; i < count; ++i)
            marks += ", ?";
        SqliteStatement& s = c.statement("INSERT INTO " + table + " (identifier, " + columns +
                                         search + ") VALUES (" + marks + ")");
        s.bind(1, change.identifier);
        int next = bindValues(s, change.entity, values, 2);
        if (upload)
            bindSearchColumns(s, change.identifier, values, next);
        if (Status st = s.run(); !st)
            return st.error();
        rowId = sqlite3_last_insert_rowid(c.db());
        if (upload)
            if (Status st = markArrival(c, change.identifier, from); !st)
                return st.error();
    } else {
        const QString before = upload ? arrivalColumns(c, rowId) : QString();
        QByteArray assignments;
        for (const QByteArray& column : (columns + search).split(',')) {
            assignments += assignments.isEmpty() ? "" : ", ";
            assignments += column.trimmed() + " = ?";
        }
        SqliteStatement& s =
            c.statement("UPDATE " + table + " SET " + assignments + " WHERE id = ?");
        int next = bindValues(s, change.entity, values, 1);
        if (upload)
            next = bindSearchColumns(s, change.identifier, values, next);
        s.bind(next, rowId);
        if (Status st = s.run(); !st)
            return st.error();
        if (upload && arrivalColumns(c, rowId) != before)
            if (Status st = markArrival(c, change.identifier, from); !st)
                return st.error();
    }
    if (upload) {
        SqliteStatement& clear = c.statement("DELETE FROM UploadTag WHERE upload = ?");
        clear.bind(1, rowId);
        if (Status st = clear.run(); !st)
            return st.error();
        // Links to tags this file does not hold are left out.
        for (const QString& tag : values.value(QStringLiteral("tags")).toStringList()) {
            SqliteStatement& link =
                c.statement("INSERT OR IGNORE INTO UploadTag (upload, tag) "
                            "SELECT ?, identifier FROM Tag WHERE identifier = ?");
            link.bind(1, rowId);
            link.bind(2, tag);
            if (Status st = link.run(); !st)
                return st.error();
        }
    }
    return true;
}

// The journal's changes become pending records of this device, each later than the record's
// last known change (so a local change after a merged one wins even when clocks differ).
Status foldJournal(Connection& c, const QString& device) {
    // Most passes find nothing to fold, and then write nothing.
    SqliteStatement& any = c.statement("SELECT 1 FROM SyncJournal LIMIT 1");
    const bool journaled = any.step();
    if (any.failed())
        return any.error();
    if (!journaled)
        return {};
    return c.transaction([&]() -> Status {
        SqliteStatement& fold = c.statement(
            "INSERT INTO SyncRecord (entity, identifier, time, device, deleted, pending) "
            "SELECT entity, identifier, max(time), ?, 0, 1 FROM SyncJournal WHERE true "
            "GROUP BY entity, identifier "
            "ON CONFLICT(entity, identifier) DO UPDATE SET "
            "time = max(excluded.time, SyncRecord.time + 0.001), device = excluded.device, "
            "pending = 1");
        fold.bind(1, device);
        if (Status s = fold.run(); !s)
            return s;
        return sqliteExec(c.db(), "DELETE FROM SyncJournal");
    });
}

struct Ensemble {
    QString identifier;
    QString storePath;
    std::shared_ptr<SyncFolderFileSystem> fileSystem;
};

// A device's files, by number.
QMap<qint64, QString> deviceFiles(const QString& folder) {
    QMap<qint64, QString> files;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names)
        if (const auto number = fileNumber(name))
            files.insert(*number, folder + QLatin1Char('/') + name);
    return files;
}

// The device's own files, by number: their names in its folder.
QMap<qint64, QString> ownFiles(const FolderBelow& folder) {
    QMap<qint64, QString> files;
    for (const QString& name : folder.fileNames())
        if (const auto number = fileNumber(name))
            files.insert(*number, name);
    return files;
}

// Writes the pending records (all of them for a baseline) into new files of the device and
// marks them exported; the numbers written.
Result<QList<qint64>> exportRecords(Connection& c, const QString& device, const FolderBelow& folder,
                                    bool baseline) {
    struct Row {
        Entity entity;
        QString identifier;
        double time;
        QString device;
    };
    std::vector<Row> rows;
    {
        SqliteStatement& s = c.statement(
            baseline ? QByteArray("SELECT entity, identifier, time, device FROM SyncRecord")
                     : QByteArray("SELECT entity, identifier, time, device FROM SyncRecord "
                                  "WHERE pending = 1"));
        while (s.step()) {
            const auto entity = entityNamed(s.text(0));
            if (entity)
                rows.push_back({*entity, s.text(1), s.real(2), s.text(3)});
        }
        if (s.failed())
            return s.error();
    }
    if (rows.empty() && !baseline)
        return QList<qint64>();
    // Tags before the rules and uploads that name them.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const auto rank = [](Entity e) {
            return e == Entity::Tag ? 0 : e == Entity::TagRule ? 1 : 2;
        };
        return rank(a.entity) < rank(b.entity);
    });
    qint64 next = c.state("nextNumber").toLongLong();
    const QMap<qint64, QString> existing = ownFiles(folder);
    if (!existing.isEmpty())
        next = std::max(next, existing.lastKey() + 1);
    next = std::max<qint64>(next, 1);

    QList<qint64> written;
    std::vector<std::pair<QString, bool>> exported; // (entity|identifier, deleted)
    ChangeSet set;
    qint64 bytes = 0;
    const auto flush = [&]() -> Status {
        set.device = device;
        set.number = next;
        set.baseline = baseline;
        set.created = QDateTime::currentDateTimeUtc();
        if (Status s = folder.writeFile(fileName(next), encode(set), 0644); !s)
            return s;
        written.append(next);
        ++next;
        set.changes.clear();
        bytes = 0;
        return {};
    };
    for (const Row& row : rows) {
        Change change;
        change.entity = row.entity;
        change.identifier = row.identifier;
        change.time = row.time;
        change.device = row.device;
        std::optional<Dict> values = readRecord(c, row.entity, row.identifier);
        if (values) {
            change.op = baseline ? Op::Insert : Op::Update;
            change.values = std::move(*values);
            for (const QVariant& v : std::as_const(change.values))
                bytes += v.typeId() == QMetaType::QByteArray ? v.toByteArray().size() : 16;
        } else {
            change.op = Op::Delete;
        }
        exported.emplace_back(row.identifier, !values.has_value());
        set.changes.push_back(std::move(change));
        // Files stay well below what a reader takes.
        if (int(set.changes.size()) >= PersistentStoreEnsemble::kBaselinePart ||
            bytes >= kMaxFileBytes / 4)
            if (Status s = flush(); !s)
                return s.error();
    }
    if (!set.changes.empty() || (baseline && written.isEmpty()))
        if (Status s = flush(); !s)
            return s.error();
    const Status marked = c.transaction([&]() -> Status {
        for (size_t i = 0; i < rows.size(); ++i) {
            SqliteStatement& s = c.statement("UPDATE SyncRecord SET pending = 0, deleted = ? "
                                             "WHERE entity = ? AND identifier = ?");
            s.bind(1, exported[i].second);
            s.bind(2, entityName(rows[i].entity));
            s.bind(3, rows[i].identifier);
            if (Status st = s.run(); !st)
                return st;
        }
        return c.setState("nextNumber", QString::number(next));
    });
    if (!marked)
        return marked.error();
    return written;
}

// A new baseline replaces the device's files once they are too many.
Status compact(Connection& c, const QString& device, const FolderBelow& folder) {
    const QMap<qint64, QString> files = ownFiles(folder);
    if (files.size() <= PersistentStoreEnsemble::kCompactAbove)
        return {};
    Result<QList<qint64>> baseline = exportRecords(c, device, folder, true);
    if (!baseline)
        return baseline.error();
    const qint64 first = baseline->isEmpty() ? 0 : baseline->first();
    int removed = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it.key() < first && folder.removeFile(it.value()))
            ++removed;
    SV_LOG_INFO(QStringLiteral("History sync: %1 change sets compacted into a baseline from %2")
                    .arg(removed)
                    .arg(first));
    return {};
}

// The device's own folder, made when missing; no link on the way below the sync folder.
Result<FolderBelow> deviceFolder(const Ensemble& e, const QString& device) {
    return e.fileSystem->deviceFolder(e.identifier, device, true);
}

// Passes of two processes of one home (the application and svtool) take turns: each reads and
// numbers the device's files.
QString passLockPath(const Ensemble& e) {
    return e.storePath + QStringLiteral(".sync-lock");
}

Status leechStore(const Ensemble& e) {
    const FileLock lock(passLockPath(e));
    Connection c(e.storePath);
    if (!c.ok())
        return c.error();
    Result<QString> device = c.device();
    if (!device)
        return device.error();
    if (c.joined())
        return {};
    Result<FolderBelow> folder = deviceFolder(e, *device);
    if (!folder)
        return folder.error();
    // Every record already in the file is part of the baseline: an upload at its own date, the
    // others as of no particular time, so that any change made elsewhere wins over them.
    const Status prepared = c.transaction([&]() -> Status {
        if (Status s = c.setMode(1); !s)
            return s;
        for (const Entity entity : {Entity::Upload, Entity::Tag, Entity::TagRule}) {
            const QByteArray time = entity == Entity::Upload ? "coalesce(date, 0)" : "0";
            SqliteStatement& s = c.statement(
                "INSERT OR IGNORE INTO SyncRecord (entity, identifier, time, device, deleted, "
                "pending) SELECT ?, identifier, " +
                time + ", ?, 0, 1 FROM " + tableName(entity) + " WHERE identifier <> ''");
            s.bind(1, entityName(entity));
            s.bind(2, *device);
            if (Status st = s.run(); !st)
                return st;
        }
        return {};
    });
    if (!prepared)
        return prepared;
    if (Status s = foldJournal(c, *device); !s)
        return s;
    Result<QList<qint64>> written = exportRecords(c, *device, *folder, true);
    if (!written)
        return written.error();
    return c.transaction([&] { return c.setState("joined", QStringLiteral("1")); });
}

// Applies one file of another device in one transaction; false when it was damaged.
Result<bool> applyFile(Connection& c, const QString& device, qint64 number, const QString& path,
                       qint64 size, qint64 modified, MergeReport& report) {
    const auto skip = [&](const QString& reason) -> Result<bool> {
        logLine(QStringLiteral("The change set %1 of device %2 is skipped: %3")
                    .arg(fileName(number), device, reason));
        const Status recorded = c.transaction([&]() -> Status {
            SqliteStatement& s =
                c.statement("INSERT INTO SyncApplied (device, number, size, modified, skipped) "
                            "VALUES (?, ?, ?, ?, 1) ON CONFLICT(device, number) DO UPDATE SET "
                            "size = excluded.size, modified = excluded.modified, skipped = 1");
            s.bind(1, device);
            s.bind(2, number);
            s.bind(3, size);
            s.bind(4, modified);
            return s.run();
        });
        if (!recorded)
            return recorded.error();
        ++report.skippedFiles;
        return false;
    };
    if (size > kMaxFileBytes)
        return skip(QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes));
    // The file is read as outside input: no link, no FIFO or device, never more than the cap.
    const QFileInfo place(path);
    const Result<QByteArray> bytes =
        outsidefile::read(place.path(), place.fileName(), kMaxFileBytes);
    if (!bytes)
        return skip(bytes.error().message);
    Result<ChangeSet> set = decode(*bytes, device, number);
    if (!set)
        return skip(set.error().message);
    int changes = 0;
    QSet<QString> uploads;
    bool others = false;
    const Status applied = c.transaction([&]() -> Status {
        if (Status s = c.setMode(2); !s)
            return s;
        for (const Change& change : set->changes) {
            const QString entity = entityName(change.entity);
            SqliteStatement& known = c.statement(
                "SELECT time, device FROM SyncRecord WHERE entity = ? AND identifier = ?");
            known.bind(1, entity);
            known.bind(2, change.identifier);
            if (known.step()) {
                const double time = known.real(0);
                const QString by = known.text(1);
                const bool later =
                    change.time > time || (change.time == time && change.device > by);
                if (!later)
                    continue;
            }
            Result<bool> wrote = applyToTable(c, change, device);
            if (!wrote)
                return wrote.error();
            if (*wrote) {
                ++changes;
                if (change.entity == Entity::Upload)
                    uploads.insert(change.identifier);
                else
                    others = true;
            }
            SqliteStatement& record = c.statement(
                "INSERT INTO SyncRecord (entity, identifier, time, device, deleted, pending) "
                "VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT(entity, identifier) DO UPDATE SET "
                "time = excluded.time, device = excluded.device, deleted = excluded.deleted, "
                "pending = 0");
            record.bind(1, entity);
            record.bind(2, change.identifier);
            record.bind(3, QVariant(change.time));
            record.bind(4, change.device);
            record.bind(5, change.op == Op::Delete);
            if (Status s = record.run(); !s)
                return s;
        }
        SqliteStatement& done =
            c.statement("INSERT INTO SyncApplied (device, number, size, modified, skipped) "
                        "VALUES (?, ?, ?, ?, 0) ON CONFLICT(device, number) DO UPDATE SET "
                        "size = excluded.size, modified = excluded.modified, skipped = 0");
        done.bind(1, device);
        done.bind(2, number);
        done.bind(3, size);
        done.bind(4, modified);
        if (Status s = done.run(); !s)
            return s;
        return c.setMode(1);
    });
    if (!applied) {
        // A file whose records the history cannot take (a constraint, a value too large) would
        // stop every later pass here: it is skipped like a damaged one. Anything else (the file
        // busy, the disk) is tried again next time.
        const int code = applied.error().code & 0xff;
        const bool fromSqlite = applied.error().domain == QLatin1String("History");
        if (fromSqlite && (code == SQLITE_CONSTRAINT || code == SQLITE_MISMATCH ||
                           code == SQLITE_TOOBIG || code == SQLITE_RANGE))
            return skip(applied.error().message);
        return applied.error();
    }
    report.changes += changes;
    report.changedUploads.unite(uploads);
    report.changedTagsOrRules = report.changedTagsOrRules || others;
    ++report.appliedFiles;
    return true;
}

Result<MergeReport> mergeStore(const Ensemble& e) {
    const FileLock lock(passLockPath(e));
    Connection c(e.storePath);
    if (!c.ok())
        return c.error();
    Result<QString> device = c.device();
    if (!device)
        return device.error();
    if (!c.joined())
        return makeError(kErrorDomain, NotJoined,
                         QStringLiteral("The upload history has not joined the ensemble."));
    Result<QString> root = e.fileSystem->ensembleFolder(e.identifier);
    if (!root)
        return root.error();
    if (Status s = foldJournal(c, *device); !s)
        return s.error();

    // What was read before, per device: number → its size and time then, and whether it was
    // skipped.
    struct Seen {
        qint64 size;
        qint64 modified;
        bool skipped;
    };
    QHash<QString, QHash<qint64, Seen>> applied;
    {
        SqliteStatement& s =
            c.statement("SELECT device, number, size, modified, skipped FROM SyncApplied");
        while (s.step())
            applied[s.text(0)].insert(s.integer(1),
                                      {s.integer(2), s.integer(3), s.integer(4) != 0});
    }
    MergeReport report;
    const QStringList devices =
        QDir(*root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& other : devices) {
        if (other == *device || !isDeviceIdentifier(other))
            continue; // conflict copies of folders too
        const QString folder = *root + QLatin1Char('/') + other;
        const QMap<qint64, QString> files = deviceFiles(folder);
        const auto& known = applied.value(other);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QFileInfo info(it.value());
            const qint64 size = info.size();
            const qint64 modified = info.lastModified().toMSecsSinceEpoch();
            const auto seen = known.constFind(it.key());
            // A skipped file is read again once it changed (a sync tool finished carrying it).
            if (seen != known.constEnd() &&
                (!seen->skipped || (seen->size == size && seen->modified == modified)))
                continue;
            Result<bool> done = applyFile(c, other, it.key(), it.value(), size, modified, report);
            if (!done)
                return done.error();
        }
        // Files gone from the folder (compacted) are forgotten.
        const bool anyGone = std::any_of(known.keyBegin(), known.keyEnd(),
                                         [&](qint64 number) { return !files.contains(number); });
        if (!anyGone)
            continue;
        const Status pruned = c.transaction([&]() -> Status {
            for (auto k = known.cbegin(); k != known.cend(); ++k) {
                if (files.contains(k.key()))
                    continue;
                SqliteStatement& s =
                    c.statement("DELETE FROM SyncApplied WHERE device = ? AND number = ?");
                s.bind(1, other);
                s.bind(2, k.key());
                if (Status st = s.run(); !st)
                    return st;
            }
            return {};
        });
        if (!pruned)
            return pruned.error();
    }
    if (Status s = foldJournal(c, *device); !s)
        return s.error();
    const Result<FolderBelow> own = deviceFolder(e, *device);
    if (!own)
        return own.error();
    Result<QList<qint64>> written = exportRecords(c, *device, *own, false);
    if (!written)
        return written.error();
    if (Status s = compact(c, *device, *own); !s)
        return s.error();
    return report;
}

Status deleechStore(const Ensemble& e) {
    const FileLock lock(passLockPath(e));
    Connection c(e.storePath);
    if (!c.ok())
        return c.error();
    return c.transaction([&]() -> Status {
        if (Status s = c.setMode(0); !s)
            return s;
        if (Status s = sqliteExec(c.db(), "DELETE FROM SyncJournal; DELETE FROM SyncApplied"); !s)
            return s;
        return c.setState("joined", QStringLiteral("0"));
    });
}

} // namespace

Result<QString> SyncFolderFileSystem::ensembleFolder(const QString& ensembleIdentifier) const {
    const auto root = m_folder.folder();
    if (!root)
        return makeError(kErrorDomain, NoFolder,
                         QStringLiteral("No sync folder is set, or the folder it names does not "
                                        "exist or cannot be written."));
    return *root + QStringLiteral("/History/") + ensembleIdentifier;
}

Result<FolderBelow> SyncFolderFileSystem::deviceFolder(const QString& ensembleIdentifier,
                                                       const QString& device, bool create) const {
    const auto root = m_folder.folder();
    if (!root)
        return makeError(kErrorDomain, NoFolder,
                         QStringLiteral("No sync folder is set, or the folder it names does not "
                                        "exist or cannot be written."));
    if (!isDeviceIdentifier(device))
        return makeError(kErrorDomain, Storage,
                         QStringLiteral("“%1” is no device identifier.").arg(device));
    Result<FolderBelow> folder = FolderBelow::open(
        *root, QStringLiteral("History/%1/%2").arg(ensembleIdentifier, device), create);
    if (!folder)
        return makeError(kErrorDomain,
                         folder.error().code == FolderBelow::NotAFolder ? FolderRefused : Storage,
                         folder.error().message, folder.error().info);
    return folder;
}

PersistentStoreEnsemble::PersistentStoreEnsemble(QString ensembleIdentifier, QString storePath,
                                                 std::shared_ptr<SyncFolderFileSystem> fileSystem)
    : m_identifier(std::move(ensembleIdentifier))
    , m_storePath(std::move(storePath))
    , m_fileSystem(std::move(fileSystem))
    , m_queue(std::make_unique<dispatch::SerialQueue>(QStringLiteral("history-sync"))) {
    // The first task on the queue: every queued operation comes after it.
    auto read = std::make_shared<std::promise<void>>();
    m_firstRead = read->get_future().share();
    m_queue->async([this, read] {
        Connection c(m_storePath);
        m_leeched = c.ok() && c.joined();
        read->set_value();
    });
}

PersistentStoreEnsemble::~PersistentStoreEnsemble() {
    m_alive.reset();
    m_queue.reset();
}

void PersistentStoreEnsemble::setLogHandler(LogHandler handler) {
    std::lock_guard lock(g_logMutex);
    g_log = std::move(handler);
}

Status PersistentStoreEnsemble::leech() {
    m_firstRead.wait();
    const Status s = leechStore({m_identifier, m_storePath, m_fileSystem});
    if (s)
        m_leeched = true;
    else
        logLine(QStringLiteral("Joining failed: %1").arg(s.error().message));
    return s;
}

Result<MergeReport> PersistentStoreEnsemble::merge() {
    Result<MergeReport> r = mergeStore({m_identifier, m_storePath, m_fileSystem});
    if (!r)
        logLine(QStringLiteral("Merging failed: %1").arg(r.error().message));
    return r;
}

Status PersistentStoreEnsemble::deleech() {
    m_firstRead.wait();
    const Status s = deleechStore({m_identifier, m_storePath, m_fileSystem});
    if (s)
        m_leeched = false;
    return s;
}

Result<EnsembleStatus> PersistentStoreEnsemble::status() const {
    Connection c(m_storePath);
    if (!c.ok())
        return c.error();
    EnsembleStatus status;
    status.joined = c.joined();
    status.device = c.state("device");
    SqliteStatement& s = c.statement(
        "SELECT device, max(number) FROM SyncApplied WHERE skipped = 0 GROUP BY device");
    while (s.step())
        status.lastApplied.insert(s.text(0), s.integer(1));
    if (isDeviceIdentifier(status.device))
        if (const Result<FolderBelow> own =
                m_fileSystem->deviceFolder(m_identifier, status.device, false))
            status.ownFiles = int(ownFiles(*own).size());
    return status;
}

void PersistentStoreEnsemble::leechPersistentStore(Completion completion) {
    m_queue->async([this, alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)] {
        const Status s = leech();
        dispatch::main([alive, completion, s] {
            if (alive.lock() && completion)
                completion(s ? std::nullopt : std::optional<Error>(s.error()));
        });
    });
}

void PersistentStoreEnsemble::mergeWithCompletion(Completion completion) {
    m_queue->async([this, alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)] {
        Result<MergeReport> r = merge();
        dispatch::main([this, alive, completion, r] {
            // An ensemble dropped meanwhile (a reset) reports nothing.
            if (!alive.lock())
                return;
            if (r && r->changedStore() && m_delegate)
                m_delegate->persistentStoreEnsembleDidSaveMergeChanges(*this, *r);
            if (completion)
                completion(r ? std::nullopt : std::optional<Error>(r.error()));
        });
    });
}

void PersistentStoreEnsemble::dismantle() {
    m_delegate = nullptr;
    m_queue->sync([this] {
        if (const Status s = deleech(); !s)
            logLine(QStringLiteral("Leaving failed: %1").arg(s.error().message));
    });
}

} // namespace sv
