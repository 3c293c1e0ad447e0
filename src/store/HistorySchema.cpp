#include "store/HistorySchema.h"

#include "platform/Dict.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "store/SearchFolding.h"
#include "store/SqliteStatement.h"

#include <sqlite3.h>

namespace sv::history {
namespace {

// Tag and TagRule have not changed since version 5.
constexpr const char* kTagTables = R"(
CREATE TABLE IF NOT EXISTS Tag (
  id INTEGER PRIMARY KEY, identifier TEXT NOT NULL UNIQUE, name TEXT, color TEXT);
CREATE TABLE IF NOT EXISTS TagRule (
  id INTEGER PRIMARY KEY, identifier TEXT, extension TEXT, filename TEXT,
  isImage INTEGER NOT NULL DEFAULT 0, isScreenshot INTEGER NOT NULL DEFAULT 0,
  isLandingPage INTEGER NOT NULL DEFAULT 0, ignoreIsImage INTEGER NOT NULL DEFAULT 1,
  ignoreIsScreenshot INTEGER NOT NULL DEFAULT 1, ignoreIsLandingPage INTEGER NOT NULL DEFAULT 1,
  tag TEXT REFERENCES Tag(identifier) ON DELETE CASCADE ON UPDATE CASCADE);
CREATE TABLE IF NOT EXISTS UploadTag (
  upload INTEGER NOT NULL REFERENCES Upload(id) ON DELETE CASCADE,
  tag TEXT NOT NULL REFERENCES Tag(identifier) ON DELETE CASCADE ON UPDATE CASCADE,
  PRIMARY KEY (upload, tag));
CREATE INDEX IF NOT EXISTS UploadTag_tag ON UploadTag(tag);
CREATE INDEX IF NOT EXISTS TagRule_tag ON TagRule(tag);
)";

constexpr const char* kUploadV6 = R"(
CREATE TABLE Upload (
  id INTEGER PRIMARY KEY, identifier TEXT, date REAL, url TEXT, directUrl TEXT,
  restrictedUrl TEXT, trackingUrl TEXT, shortener INTEGER NOT NULL DEFAULT 0,
  originalFilename TEXT, localUrl TEXT, fileHash TEXT, uploadType TEXT, uploadedTo TEXT,
  connectionKey TEXT, isImage INTEGER NOT NULL DEFAULT 0, isScreenshot INTEGER NOT NULL DEFAULT 0,
  isDirectory INTEGER NOT NULL DEFAULT 0, landingPageFolder TEXT, aiDescription TEXT,
  svcEmail TEXT, autodeleteDate REAL, autodeleteType INTEGER NOT NULL DEFAULT 0,
  previewImage BLOB, payload BLOB, upload_device_name TEXT,
  upload_device_type INTEGER NOT NULL DEFAULT 0, cache_bytes INTEGER NOT NULL DEFAULT 0,
  cache_requests INTEGER NOT NULL DEFAULT 0);
CREATE INDEX Upload_identifier ON Upload(identifier);
CREATE INDEX Upload_date ON Upload(date);
)";

// The columns version 6 added, filled from the payload.
constexpr const char* kV6Strings[] = {"url",      "directUrl",  "fileHash",   "landingPageFolder",
                                      "localUrl", "uploadType", "uploadedTo", "svcEmail"};
constexpr const char* kV6Booleans[] = {"isDirectory", "isScreenshot", "isImage", "shortener"};

// Version 7: the folded forms the history is searched by (kept by the store on every write) and
// the indexes of the history window's filters.
constexpr const char* kSearchColumns[] = {"search_filename", "search_description",
                                          "search_identifier", "search_extension"};
constexpr const char* kV7Indexes = R"(
CREATE INDEX IF NOT EXISTS Upload_connectionKey ON Upload(connectionKey);
CREATE INDEX IF NOT EXISTS Upload_device ON Upload(upload_device_name);
CREATE INDEX IF NOT EXISTS Upload_autodelete ON Upload(autodeleteType, autodeleteDate);
CREATE INDEX IF NOT EXISTS Upload_extension ON Upload(search_extension);
CREATE INDEX IF NOT EXISTS UploadTag_tag ON UploadTag(tag);
CREATE INDEX IF NOT EXISTS Upload_search
  ON Upload(search_filename, search_description, search_identifier, date);
)";

// Version 8: what the history synchronisation keeps. The triggers journal every change of a
// carried record (Upload, Tag and TagRule by identifier; an upload's tag links as a change of the
// upload) made by any writer of the file, while SyncControl.mode is 1 (joined, not merging).
// SyncRecord holds each carried record's last change (time, device) and its tombstone,
// SyncApplied the other devices' change-set files already read, SyncState the device's own
// values.
constexpr const char* kSyncTables = R"(
CREATE TABLE SyncControl (id INTEGER PRIMARY KEY CHECK (id = 1), mode INTEGER NOT NULL DEFAULT 0);
INSERT INTO SyncControl (id, mode) VALUES (1, 0);
CREATE TABLE SyncJournal (
  seq INTEGER PRIMARY KEY, entity TEXT NOT NULL, identifier TEXT NOT NULL, time REAL NOT NULL);
CREATE TABLE SyncRecord (
  entity TEXT NOT NULL, identifier TEXT NOT NULL, time REAL NOT NULL, device TEXT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0, pending INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (entity, identifier)) WITHOUT ROWID;
CREATE INDEX SyncRecord_pending ON SyncRecord(pending) WHERE pending = 1;
CREATE TABLE SyncApplied (
  device TEXT NOT NULL, number INTEGER NOT NULL, size INTEGER NOT NULL,
  modified INTEGER NOT NULL DEFAULT 0, skipped INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (device, number)) WITHOUT ROWID;
CREATE TABLE SyncState (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;
)";

// Unix seconds with the fraction, the clock of the journal.
#define SV_SYNC_NOW "((julianday('now') - 2440587.5) * 86400.0)"
#define SV_SYNC_ON "(SELECT mode FROM SyncControl WHERE id = 1) = 1"
#define SV_SYNC_RECORD_TRIGGERS(T)                                                                 \
    "CREATE TRIGGER Sync_" T "_insert AFTER INSERT ON " T                                          \
    " WHEN NEW.identifier <> '' AND " SV_SYNC_ON                                                   \
    " BEGIN INSERT INTO SyncJournal (entity, identifier, time) VALUES ('" T "', "                  \
    "NEW.identifier, " SV_SYNC_NOW "); END;\n"                                                     \
    "CREATE TRIGGER Sync_" T "_update AFTER UPDATE ON " T " WHEN " SV_SYNC_ON " BEGIN "            \
    "INSERT INTO SyncJournal (entity, identifier, time) SELECT '" T                                \
    "', NEW.identifier, " SV_SYNC_NOW " WHERE NEW.identifier <> ''; "                              \
    "INSERT INTO SyncJournal (entity, identifier, time) SELECT '" T                                \
    "', OLD.identifier, " SV_SYNC_NOW                                                              \
    " WHERE OLD.identifier <> '' AND OLD.identifier IS NOT NEW.identifier; END;\n"                 \
    "CREATE TRIGGER Sync_" T "_delete AFTER DELETE ON " T                                          \
    " WHEN OLD.identifier <> '' AND " SV_SYNC_ON                                                   \
    " BEGIN INSERT INTO SyncJournal (entity, identifier, time) VALUES ('" T "', "                  \
    "OLD.identifier, " SV_SYNC_NOW "); END;\n"

constexpr const char* kSyncTriggers =
    SV_SYNC_RECORD_TRIGGERS("Upload") SV_SYNC_RECORD_TRIGGERS("Tag") SV_SYNC_RECORD_TRIGGERS(
        "TagRule") "CREATE TRIGGER Sync_UploadTag_insert AFTER INSERT ON UploadTag WHEN " SV_SYNC_ON
                   " BEGIN INSERT INTO SyncJournal (entity, identifier, time) SELECT 'Upload', "
                   "identifier, " SV_SYNC_NOW " FROM Upload WHERE id = NEW.upload AND identifier "
                   "<> ''; END;\n"
                   "CREATE TRIGGER Sync_UploadTag_delete AFTER DELETE ON UploadTag WHEN " SV_SYNC_ON
                   " BEGIN INSERT INTO SyncJournal (entity, identifier, time) SELECT 'Upload', "
                   "identifier, " SV_SYNC_NOW " FROM Upload WHERE id = OLD.upload AND identifier "
                   "<> ''; END;\n";

#undef SV_SYNC_RECORD_TRIGGERS
#undef SV_SYNC_ON
#undef SV_SYNC_NOW

void textFunction(sqlite3_context* context, sqlite3_value* value, QString (*fn)(const QString&)) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QString result = fn(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    const QByteArray utf8 = result.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString foldedExtension(const QString& name) {
    return foldForSearch(pathExtension(name));
}

QString lowerExtension(const QString& name) {
    return pathExtension(name).toLower();
}

Status registerFunctions(sqlite3* db) {
    const auto fold = [](sqlite3_context* c, int, sqlite3_value** v) {
        textFunction(c, v[0], &foldForSearch);
    };
    const auto extension = [](sqlite3_context* c, int, sqlite3_value** v) {
        textFunction(c, v[0], &foldedExtension);
    };
    const auto lower = [](sqlite3_context* c, int, sqlite3_value** v) {
        textFunction(c, v[0], &lowerExtension);
    };
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function(db, "sv_fold", 1, flags, nullptr, fold, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function(db, "sv_extension", 1, flags, nullptr, extension, nullptr,
                                nullptr) != SQLITE_OK ||
        sqlite3_create_function(db, "sv_lower_extension", 1, flags, nullptr, lower, nullptr,
                                nullptr) != SQLITE_OK)
        return sqliteError(db, QStringLiteral("functions"));
    return {};
}

Result<int> userVersion(sqlite3* db) {
    SqliteStatement query(db, "PRAGMA user_version");
    if (!query.step())
        return sqliteError(db, QStringLiteral("version"));
    return int(query.integer(0));
}

Status setUserVersion(sqlite3* db, int version) {
    // PRAGMA takes no parameters; the value is our own constant.
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(version);
    return sqliteExec(db, sql.constData());
}

bool hasTable(sqlite3* db, const char* name) {
    SqliteStatement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, QString::fromLatin1(name));
    return query.step();
}

Status migrateFrom7(sqlite3* db) {
    if (Status s = sqliteExec(db, kSyncTables); !s)
        return s;
    if (Status s = sqliteExec(db, kSyncTriggers); !s)
        return s;
    return setUserVersion(db, 8);
}

Status migrateFrom6(sqlite3* db) {
    for (const char* column : kSearchColumns) {
        const QByteArray sql = QByteArray("ALTER TABLE Upload ADD COLUMN ") + column + " TEXT";
        if (Status s = sqliteExec(db, sql.constData()); !s)
            return s;
    }
    if (Status s = sqliteExec(db, kV7Indexes); !s)
        return s;
    if (Status s = registerFunctions(db); !s)
        return s;
    if (Status s = sqliteExec(db, "UPDATE Upload SET search_filename = sv_fold(originalFilename), "
                                  "search_description = sv_fold(aiDescription), "
                                  "search_identifier = sv_fold(identifier), "
                                  "search_extension = sv_extension(originalFilename)");
        !s)
        return s;
    return migrateFrom7(db);
}

Status createFresh(sqlite3* db) {
    if (Status s = sqliteExec(db, kUploadV6); !s)
        return s;
    if (Status s = sqliteExec(db, kTagTables); !s)
        return s;
    return migrateFrom6(db);
}

Status migrateFrom5(sqlite3* db) {
    for (const char* column : kV6Strings) {
        const QByteArray sql = QByteArray("ALTER TABLE Upload ADD COLUMN ") + column + " TEXT";
        if (Status s = sqliteExec(db, sql.constData()); !s)
            return s;
    }
    for (const char* column : kV6Booleans) {
        const QByteArray sql =
            QByteArray("ALTER TABLE Upload ADD COLUMN ") + column + " INTEGER NOT NULL DEFAULT 0";
        if (Status s = sqliteExec(db, sql.constData()); !s)
            return s;
    }
    for (const char* sql :
         {"ALTER TABLE Upload ADD COLUMN upload_device_name TEXT",
          "ALTER TABLE Upload ADD COLUMN upload_device_type INTEGER NOT NULL DEFAULT 0"}) {
        // Some version-5 files already carry the device columns.
        sqliteExec(db, sql);
    }
    if (Status s = sqliteExec(db, kTagTables); !s)
        return s;
    sqliteExec(db, "CREATE INDEX IF NOT EXISTS Upload_identifier ON Upload(identifier)");
    sqliteExec(db, "CREATE INDEX IF NOT EXISTS Upload_date ON Upload(date)");

    SqliteStatement rows(db, "SELECT id, payload FROM Upload");
    if (!rows.prepared())
        return sqliteError(db, QStringLiteral("migration"));
    QList<std::pair<qint64, PayloadValues>> values;
    while (rows.step())
        values.append({rows.integer(0), decodeV5Payload(rows.blob(1))});
    if (rows.failed())
        return rows.error();
    for (const auto& [id, v] : values) {
        SqliteStatement row(db, "UPDATE Upload SET url = ?, directUrl = ?, fileHash = ?, "
                                "landingPageFolder = ?, localUrl = ?, uploadType = ?, "
                                "uploadedTo = ?, svcEmail = ?, isDirectory = ?, isScreenshot = ?, "
                                "isImage = ?, shortener = ? WHERE id = ?");
        int i = 1;
        for (const char* key : kV6Strings)
            row.bind(i++, v.string(QString::fromLatin1(key)));
        for (const char* key : kV6Booleans)
            row.bind(i++, v.boolean(QString::fromLatin1(key)));
        row.bind(i, id);
        if (Status s = row.run(); !s)
            return s;
    }
    return migrateFrom6(db);
}

// Called with the write lock held, so that the version cannot change underneath.
Status upgradeSchema(sqlite3* db) {
    const Result<int> version = userVersion(db);
    if (!version)
        return version.error();
    if (*version == kCurrentVersion)
        return {};
    if (*version > kCurrentVersion ||
        (*version != 0 && *version != 5 && *version != 6 && *version != 7) ||
        (*version == 0 && hasTable(db, "Upload")))
        return makeError(QStringLiteral("History"), 1,
                         QStringLiteral("The upload history was written by an unknown version "
                                        "(%1) and was left unchanged.")
                             .arg(*version));
    if (*version == 7)
        return migrateFrom7(db);
    if (*version == 6)
        return migrateFrom6(db);
    return *version == 0 ? createFresh(db) : migrateFrom5(db);
}

} // namespace

QString PayloadValues::string(const QString& key) const {
    if (!decoded)
        return key == QLatin1String("svcEmail") ? QString(QLatin1String("")) : QString();
    const QString value = dict::getString(dict, key);
    return value.isEmpty() ? QString(QLatin1String("")) : value;
}

bool PayloadValues::boolean(const QString& key) const {
    return decoded && dict::getBool(dict, key);
}

PayloadValues decodeV5Payload(const QByteArray& payload) {
    PayloadValues values;
    const Result<QVariant> root = archive::decode(payload);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        SV_LOG_ERROR(
            QStringLiteral("Failed to unarchive upload: %1")
                .arg(root ? QStringLiteral("the root is not a dictionary") : root.error().message));
        return values;
    }
    values.decoded = true;
    values.dict = root->toMap();
    return values;
}

Status registerQueryFunctions(sqlite3* db) {
    const auto contains = [](sqlite3_context* c, int count, sqlite3_value** v) {
        if (count < 1 || sqlite3_value_type(v[0]) == SQLITE_NULL) {
            sqlite3_result_null(c);
            return;
        }
        const auto text = [](sqlite3_value* value) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return std::string_view(data ? data : "", size_t(sqlite3_value_bytes(value)));
        };
        const std::string_view term = text(v[0]);
        for (int i = 1; i < count; ++i) {
            if (sqlite3_value_type(v[i]) != SQLITE_NULL && containsBytes(text(v[i]), term)) {
                sqlite3_result_int(c, 1);
                return;
            }
        }
        sqlite3_result_int(c, 0);
    };
    if (sqlite3_create_function(db, "sv_contains", -1,
                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                contains, nullptr, nullptr) != SQLITE_OK)
        return sqliteError(db, QStringLiteral("functions"));
    // The folding and extension functions too: the distinct values of the sidebar read them on
    // a file opened again, not only on the one that made or migrated it.
    return registerFunctions(db);
}

Status prepareSchema(sqlite3* db) {
    if (const Result<int> version = userVersion(db); version && *version == kCurrentVersion)
        return {};
    // Another process may be preparing the same file at this moment (two uploads started at
    // once): the version is read again once the write lock is held.
    if (Status s = sqliteExec(db, "BEGIN IMMEDIATE"); !s)
        return s;
    const Status result = upgradeSchema(db);
    if (!result) {
        sqliteExec(db, "ROLLBACK");
        return result;
    }
    return sqliteExec(db, "COMMIT");
}

} // namespace sv::history
