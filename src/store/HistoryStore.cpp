#include "store/HistoryStore.h"

#include "platform/Dispatch.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/HistorySchema.h"
#include "store/RecordArena.h"
#include "store/SearchFolding.h"
#include "store/SqliteStatement.h"
#include "store/services/AppLogging.h"
#include "store/services/RandomString.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv {
namespace {

constexpr const char* kUploadColumns =
    "id, identifier, date, url, directUrl, restrictedUrl, trackingUrl, shortener, "
    "originalFilename, localUrl, fileHash, uploadType, uploadedTo, connectionKey, isImage, "
    "isScreenshot, isDirectory, landingPageFolder, aiDescription, svcEmail, autodeleteDate, "
    "autodeleteType, previewImage, payload, upload_device_name, upload_device_type, cache_bytes, "
    "cache_requests";

// Binds every attribute after the key, in kUploadColumns order, from position `first`.
int bindUpload(SqliteStatement& s, const Upload& u, int i) {
    s.bind(i++, u.identifier);
    s.bind(i++, u.date);
    s.bind(i++, u.url);
    s.bind(i++, u.directUrl);
    s.bind(i++, u.restrictedUrl);
    s.bind(i++, u.trackingUrl);
    s.bind(i++, u.shortener);
    s.bind(i++, u.originalFilename);
    s.bind(i++, u.localUrl);
    s.bind(i++, u.fileHash);
    s.bind(i++, u.uploadType);
    s.bind(i++, u.uploadedTo);
    s.bind(i++, u.connectionKey);
    s.bind(i++, u.isImage);
    s.bind(i++, u.isScreenshot);
    s.bind(i++, u.isDirectory);
    s.bind(i++, u.landingPageFolder);
    s.bind(i++, u.aiDescription);
    s.bind(i++, u.svcEmail);
    s.bind(i++, u.autodeleteDate);
    s.bind(i++, u.autodeleteType);
    s.bind(i++, u.previewImage);
    s.bind(i++, u.payload);
    s.bind(i++, u.upload_device_name);
    s.bind(i++, qint64(u.upload_device_type));
    s.bind(i++, u.cache_bytes);
    s.bind(i++, u.cache_requests);
    // The folded forms searches and filters read.
    s.bind(i++, history::foldForSearch(u.originalFilename));
    s.bind(i++, history::foldForSearch(u.aiDescription));
    s.bind(i++, history::foldForSearch(u.identifier));
    s.bind(i++, u.originalFilename.isNull()
                    ? QString()
                    : history::foldForSearch(history::pathExtension(u.originalFilename)));
    return i;
}

// The same columns for lists, which leave the payload archive in the file.
const QByteArray& uploadListColumns() {
    static const QByteArray columns = QByteArray(kUploadColumns).replace("payload,", "NULL,");
    return columns;
}

// Reads upload rows in kUploadColumns order. Texts that repeat from row to row (a connection,
// an upload type, a device) and a direct link equal to the link share one string instead of
// each row holding a copy.
class UploadReader {
public:
    explicit UploadReader(bool withPayload)
        : m_withPayload(withPayload) {}

    void read(const SqliteStatement& s, Upload& u) {
        int i = 0;
        u.rowId = s.integer(i++);
        u.identifier = s.text(i++);
        u.date = s.date(i++);
        u.url = s.text(i++);
        u.directUrl = sameOr(s, i++, u.url);
        u.restrictedUrl = s.text(i++);
        u.trackingUrl = s.text(i++);
        u.shortener = s.integer(i++) != 0;
        u.originalFilename = s.text(i++);
        u.localUrl = s.text(i++);
        u.fileHash = s.text(i++);
        u.uploadType = m_uploadType = sameOr(s, i++, m_uploadType);
        u.uploadedTo = s.text(i++);
        u.connectionKey = m_connectionKey = sameOr(s, i++, m_connectionKey);
        u.isImage = s.integer(i++) != 0;
        u.isScreenshot = s.integer(i++) != 0;
        u.isDirectory = s.integer(i++) != 0;
        u.landingPageFolder = s.text(i++);
        u.aiDescription = s.text(i++);
        u.svcEmail = m_svcEmail = sameOr(s, i++, m_svcEmail);
        u.autodeleteDate = s.date(i++);
        u.autodeleteType = s.integer(i++);
        u.previewImage = s.blob(i++);
        if (m_withPayload)
            u.payload = s.blob(i);
        else
            u.payloadUnread = true;
        ++i;
        u.upload_device_name = m_deviceName = sameOr(s, i++, m_deviceName);
        u.upload_device_type = qint16(s.integer(i++));
        u.cache_bytes = s.integer(i++);
        u.cache_requests = s.integer(i++);
    }

private:
    // The column's text: `same` when it holds that text (NULL only for a null `same`).
    static QString sameOr(const SqliteStatement& s, int column, const QString& same) {
        if (s.isNull(column))
            return {};
        if (!same.isNull() && QAnyStringView::equal(s.utf8(column), same))
            return same;
        return s.text(column);
    }

    bool m_withPayload;
    QString m_uploadType;
    QString m_connectionKey;
    QString m_svcEmail;
    QString m_deviceName;
};

constexpr const char* kRuleColumns =
    "id, identifier, extension, filename, isImage, isScreenshot, isLandingPage, ignoreIsImage, "
    "ignoreIsScreenshot, ignoreIsLandingPage, tag";

int bindRule(SqliteStatement& s, const TagRule& r, int i) {
    s.bind(i++, r.identifier);
    s.bind(i++, r.extension);
    s.bind(i++, r.filename);
    s.bind(i++, r.isImage);
    s.bind(i++, r.isScreenshot);
    s.bind(i++, r.isLandingPage);
    s.bind(i++, r.ignoreIsImage);
    s.bind(i++, r.ignoreIsScreenshot);
    s.bind(i++, r.ignoreIsLandingPage);
    s.bind(i++, r.tag.isEmpty() ? QString() : r.tag); // no tag is NULL, not a dangling key
    return i;
}

TagRule readRule(const SqliteStatement& s) {
    TagRule r;
    r.rowId = s.integer(0);
    r.identifier = s.text(1);
    r.extension = s.text(2);
    r.filename = s.text(3);
    r.isImage = s.integer(4) != 0;
    r.isScreenshot = s.integer(5) != 0;
    r.isLandingPage = s.integer(6) != 0;
    r.ignoreIsImage = s.integer(7) != 0;
    r.ignoreIsScreenshot = s.integer(8) != 0;
    r.ignoreIsLandingPage = s.integer(9) != 0;
    r.tag = s.text(10);
    return r;
}

// The file's own bytes are wrong (marked, so that it is told from a lock or the disk failing).
Error damagedError(const QString& detail) {
    return makeError(QStringLiteral("History"), 3,
                     QStringLiteral("The upload history is damaged (%1).").arg(detail),
                     {{QStringLiteral("damaged"), true}});
}

// A file of the current version can still lack a column (written by hand, or by a build that
// never finished its change): every read would fail. That is found at opening, as damage.
Status checkColumns(sqlite3* db) {
    const QByteArray queries[] = {
        QByteArray("SELECT ") + kUploadColumns + " FROM Upload LIMIT 0",
        QByteArray("SELECT ") + kRuleColumns + " FROM TagRule LIMIT 0",
        "SELECT id, identifier, name, color FROM Tag LIMIT 0",
        "SELECT upload, tag FROM UploadTag LIMIT 0",
        "SELECT mode FROM SyncControl LIMIT 0",
        "SELECT seq, entity, identifier, time FROM SyncJournal LIMIT 0",
        "SELECT search_filename, search_description, search_identifier, search_extension "
        "FROM Upload LIMIT 0",
    };
    for (const QByteArray& sql : queries) {
        SqliteStatement query(db, sql.constData());
        if (!query.prepared())
            return damagedError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return {};
}

QString nonEmpty(const Dict& d, const char* key) {
    const QVariant v = d.value(QString::fromLatin1(key));
    return dict::isString(v) ? v.toString() : QString();
}

// The object handed out for a record just read: the one handed out before, its state replaced
// by what was read unless it was changed in memory, or else the fresh one.
template <typename T, typename Map>
std::shared_ptr<T> adopt(Map& loaded, std::shared_ptr<T> fresh) {
    const RecordFingerprint read = fingerprint(*fresh);
    auto it = loaded.find(fresh->rowId);
    if (it == loaded.end()) {
        loaded.insert(fresh->rowId, {fresh, read});
        return fresh;
    }
    if (fingerprint(*it->object) == it->saved)
        *it->object = std::move(*fresh);
    it->saved = read;
    return it->object;
}

// The history is the user's alone: the file is made 0600 before SQLite opens it, and SQLite
// gives its -wal and -shm files the mode of the database file. Files of an older version get
// the same mode.
void keepPrivate(const QByteArray& file) {
    const int made =
        ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QByteArray path = file + suffix;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info {};
        // Narrowed only: the group's and others' rights go, a file the user made read-only
        // stays so.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            (info.st_mode & 07777) != (info.st_mode & 0600) && ::fchmod(fd, info.st_mode & 0600) != 0)
            SV_LOG_WARNING(
                QStringLiteral("The permissions of %1 could not be narrowed: %2")
                    .arg(QString::fromUtf8(path), QString::fromLocal8Bit(strerror(errno))));
        ::close(fd);
    }
}

// Whether the file (when there is one) and its folder, where the journal's files are made, can
// be written: a write probe before anything is written.
bool canWrite(const QByteArray& file) {
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QString::fromUtf8(file)).absolutePath());
    const bool fileWritable = ::access(file.constData(), W_OK) == 0 || errno == ENOENT;
    return fileWritable && ::access(folder.constData(), W_OK) == 0;
}

// A file that can only be read opens as a URI that says so. With no journal beside it, nothing
// can change it while it is open (no one can write it), so SQLite then reads it without making
// the journal's files it cannot write.
QByteArray readOnlyName(const QByteArray& file) {
    const QFileInfo journal(QString::fromUtf8(file + "-wal"));
    const bool noJournal = !journal.exists() || journal.size() == 0;
    return "file:" + QUrl::toPercentEncoding(QString::fromUtf8(file), "/") + "?mode=ro" +
           (noJournal ? "&immutable=1" : "");
}

} // namespace

HistoryStore::HistoryStore(QString path)
    : m_path(std::move(path))
    , m_thread(QThread::currentThread())
    , m_tracker([](const QString& event) { AppLogging::shared().track(event); }) {}

HistoryStore::~HistoryStore() {
    close();
}

void HistoryStore::close() {
    // An opening started ahead and never taken: its connection is closed unused.
    if (m_ahead.valid()) {
        const Opened opened = m_ahead.get();
        if (opened.db)
            sqlite3_close_v2(opened.db);
    }
    if (m_writeBack)
        m_writeBack->sync([] {}); // a write-back still running ends first
    if (m_outlineReads)
        m_outlineReads->sync([] {}); // so does a read through a connection of its own
    if (m_linkReads)
        m_linkReads->sync([] {});
    if (!m_db)
        return;
    m_statements.clear(); // finalized before their connection closes
    // Everything into the main file, so that it alone holds the history (a copy of it, too).
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
        SQLITE_OK)
        SV_LOG_WARNING(QStringLiteral("The history's journal could not be written back: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    ++m_opened;
}

QString HistoryStore::storeUrl() {
    const Result<QString> folder = paths::applicationFolder();
    return folder ? *folder + QStringLiteral("History.sqlite") : QString();
}

QSet<QString> HistoryStore::versionIdentifiers() {
    return {QStringLiteral("History 5"),
            QStringLiteral("History %1").arg(history::kCurrentVersion)};
}

SqliteStatement& HistoryStore::cachedStatement(const char* sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<SqliteStatement>(m_db, sql);
    else
        slot->reset();
    return *slot;
}

void HistoryStore::assertMainThread() const {
    Q_ASSERT_X(QThread::currentThread() == m_thread, "HistoryStore",
               "the history is used only on the thread that made it");
}

namespace {

// Whether an open failed on the file's own bytes (as against a lock, the disk, a newer build).
bool isDamage(const Status& status) {
    if (status)
        return false;
    const int code = status.error().code & 0xff;
    return status.error().domain == QLatin1String("History") &&
           (code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
            status.error().info.value(QStringLiteral("damaged")).toBool());
}

// The file and its journal renamed to "<file>.damaged-<UTC time>" (and "-wal", "-shm"); the
// name kept, or an Error when the file could not be moved.
Result<QString> setAside(const QString& path) {
    const QString base =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = base;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = base + QLatin1Char('-') + QString::number(n);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QByteArray from = QFile::encodeName(path + QLatin1String(suffix));
        const QByteArray to = QFile::encodeName(kept + QLatin1String(suffix));
        if (::rename(from.constData(), to.constData()) != 0 && errno != ENOENT && *suffix == 0)
            return makeError(QStringLiteral("History"), 4,
                             QStringLiteral("The damaged upload history could not be set aside "
                                            "(%1).")
                                 .arg(QString::fromLocal8Bit(strerror(errno))));
    }
    return kept;
}

} // namespace

Status HistoryStore::openFile(sqlite3** opened, bool* readOnly) {
    sqlite3* db = nullptr;
    const QByteArray file = QFileInfo(m_path).absoluteFilePath().toUtf8();
    keepPrivate(file);
    // A file that cannot be written is opened read-only, and said so, before anything tries to
    // write to it.
    *readOnly = !canWrite(file);
    const QByteArray name = *readOnly ? readOnlyName(file) : file;
    const int flags = *readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Status status = rc == SQLITE_OK ? Status() : Status(sqliteError(db, QStringLiteral("open")));
    if (status && sqlite3_db_readonly(db, "main") == 1)
        *readOnly = true;
    if (status)
        status = sqliteExec(db, "PRAGMA foreign_keys = ON; PRAGMA busy_timeout = 5000");
    // Reads go through a memory map and a page cache that holds the common lists, instead of
    // one read call per page.
    if (status)
        sqliteExec(db, "PRAGMA mmap_size = 268435456; PRAGMA cache_size = -32768");
    // A file whose pages or records are broken is found before anything writes into it (the
    // quick form of the integrity check: every page and record, without the indexes' contents).
    if (status) {
        SqliteStatement check(db, "PRAGMA quick_check(1)");
        if (!check.step())
            status = check.failed() ? Status(check.error())
                                    : Status(sqliteError(db, QStringLiteral("check")));
        else if (check.text(0) != QLatin1String("ok"))
            status = damagedError(check.text(0).left(200));
    }
    if (status)
        status = history::registerQueryFunctions(db);
    if (status)
        status = history::prepareSchema(db);
    if (status)
        status = checkColumns(db);
    // Only a file found whole is switched to WAL: a damaged one is left exactly as it was.
    if (status && !*readOnly) {
        SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
        if (!wal.step())
            status = sqliteError(db, QStringLiteral("journal"));
        // In WAL mode a commit needs no flush to disk to be safe from a crash of the program;
        // the journal is flushed when it is written back. Saves on the main thread then do not
        // wait for the disk.
        if (status)
            status = sqliteExec(db, "PRAGMA synchronous = NORMAL");
    }
    if (!status) {
        sqlite3_close_v2(db);
        return status;
    }
    *opened = db;
    return {};
}

void HistoryStore::openAhead() {
    assertMainThread();
    if (m_db || m_ahead.valid() || m_path.isEmpty())
        return;
    m_ahead = std::async(std::launch::async, [this] {
        Opened opened;
        opened.status = openFile(&opened.db, &opened.readOnly);
        return opened;
    });
}

Status HistoryStore::initCoreData() {
    assertMainThread();
    if (m_db)
        return {};
    if (m_path.isEmpty())
        return makeError(QStringLiteral("History"), 2,
                         QStringLiteral("The folder for the upload history could not be made."));
    sqlite3* db = nullptr;
    Status status;
    bool readOnly = false;
    if (m_ahead.valid()) {
        const Opened opened = m_ahead.get();
        status = opened.status;
        db = opened.db;
        readOnly = opened.readOnly;
    } else {
        status = openFile(&db, &readOnly);
    }
    if (isDamage(status)) {
        // Nothing is written into a damaged file: it is kept as it is under another name, for
        // the user to recover, and a new history starts in its place.
        SV_LOG_ERROR(QStringLiteral("The upload history %1 is damaged: %2")
                         .arg(m_path, status.error().toString()));
        const Result<QString> kept = setAside(m_path);
        if (kept) {
            SV_LOG_WARNING(QStringLiteral("The damaged upload history was kept as %1").arg(*kept));
            m_setAside = *kept;
            status = openFile(&db, &readOnly);
            // What still reads of the damaged file goes into the new one.
            if (status)
                m_salvaged = history::salvage(
                    db, *kept, readOnlyName(QFileInfo(*kept).absoluteFilePath().toUtf8()));
        } else {
            status = kept.error();
        }
    }
    if (!status) {
        SV_LOG_ERROR(QStringLiteral("Failed to initialize persistent store for History: %1")
                         .arg(status.error().toString()));
        return status;
    }
    m_db = db;
    m_readOnly = readOnly;
    ++m_opened;
    SV_LOG_INFO(QStringLiteral("Using database at %1").arg(m_path));
    if (m_readOnly)
        SV_LOG_WARNING(QStringLiteral("The upload history %1 cannot be written: it is read, and "
                                      "new records are not kept")
                           .arg(m_path));
    return {};
}

QByteArray HistoryStore::readerName() const {
    const QByteArray file = QFileInfo(m_path).absoluteFilePath().toUtf8();
    return m_readOnly ? readOnlyName(file) : file;
}

bool HistoryStore::hasChanges() const {
    if (!m_uploads.inserted.isEmpty() || !m_tags.inserted.isEmpty() ||
        !m_rules.inserted.isEmpty() || !m_uploads.deleted.isEmpty() || !m_tags.deleted.isEmpty() ||
        !m_rules.deleted.isEmpty())
        return true;
    const auto anyChanged = [](const auto& loaded) {
        for (const auto& [object, saved] : loaded)
            if (fingerprint(*object) != saved)
                return true;
        return false;
    };
    return anyChanged(m_uploads.loaded) || anyChanged(m_tags.loaded) || anyChanged(m_rules.loaded);
}

HistoryStore::UploadPtr HistoryStore::newUpload() {
    assertMainThread();
    auto upload = std::make_shared<Upload>();
    m_uploads.inserted.append(upload);
    return upload;
}

HistoryStore::TagPtr HistoryStore::newTag() {
    assertMainThread();
    auto tag = std::make_shared<Tag>();
    tag->identifier = randomAlphanumericString(16);
    m_tags.inserted.append(tag);
    return tag;
}

HistoryStore::TagRulePtr HistoryStore::newTagRule() {
    assertMainThread();
    auto rule = std::make_shared<TagRule>();
    rule->identifier = randomAlphanumericString(16);
    m_rules.inserted.append(rule);
    return rule;
}

HistoryStore::UploadPtr HistoryStore::newUploadFromDict(const std::optional<Dict>& payload) {
    assertMainThread();
    if (!payload) {
        SV_LOG_ERROR(QStringLiteral("Failed to archive: %1").arg(QStringLiteral("no payload")));
        return nullptr;
    }
    UploadPtr upload = newUpload();
    Dict copy = *payload;
    upload->date = dict::getDate(copy, QStringLiteral("date"));
    upload->connectionKey = dict::getString(copy, QStringLiteral("connection"));
    upload->identifier = dict::getString(copy, QStringLiteral("identifier"));
    upload->originalFilename = dict::getString(copy, QStringLiteral("originalFilename"));

    const std::pair<const char*, QString Upload::*> strings[] = {
        {"directUrl", &Upload::directUrl},   {"svcEmail", &Upload::svcEmail},
        {"fileHash", &Upload::fileHash},     {"landingPageFolder", &Upload::landingPageFolder},
        {"localUrl", &Upload::localUrl},     {"uploadedTo", &Upload::uploadedTo},
        {"uploadType", &Upload::uploadType}, {"url", &Upload::url}};
    for (const auto& [key, member] : strings) {
        const QString value = nonEmpty(copy, key);
        if (!value.isEmpty()) {
            (*upload).*member = value;
            copy.remove(QString::fromLatin1(key));
        }
    }
    const std::pair<const char*, bool Upload::*> booleans[] = {
        {"isDirectory", &Upload::isDirectory},
        {"isImage", &Upload::isImage},
        {"isScreenshot", &Upload::isScreenshot},
        {"shortener", &Upload::shortener}};
    for (const auto& [key, member] : booleans) {
        (*upload).*member = dict::getBool(copy, QString::fromLatin1(key));
        copy.remove(QString::fromLatin1(key));
    }
    if (const QString text = nonEmpty(copy, "aiDescription"); !text.isEmpty()) {
        upload->aiDescription = text;
        copy.remove(QStringLiteral("aiDescription"));
    }
    if (const QString name = nonEmpty(copy, "uploadDeviceName"); !name.isEmpty()) {
        upload->upload_device_name = name;
        upload->upload_device_type = 0;
        copy.remove(QStringLiteral("uploadDeviceName"));
        copy.remove(QStringLiteral("uploadDeviceType"));
    }
    upload->payload = archive::encode(copy);
    return upload;
}

void HistoryStore::deleteUpload(const UploadPtr& upload) {
    assertMainThread();
    if (!upload)
        return;
    if (!m_uploads.inserted.removeOne(upload) && upload->rowId != 0 &&
        !m_uploads.deleted.contains(upload->rowId)) {
        m_uploads.deleted.append(upload->rowId);
        ++m_deletions;
    }
}

void HistoryStore::deleteTag(const TagPtr& tag) {
    assertMainThread();
    if (!tag)
        return;
    if (!m_tags.inserted.removeOne(tag) && tag->rowId != 0 && !m_tags.deleted.contains(tag->rowId))
        m_tags.deleted.append(tag->rowId);
    // The store drops the tag's links with it; uploads in memory forget it as well.
    // Links not changed in memory stay unchanged, as the stored ones lose the tag as well.
    for (auto& [upload, saved] : m_uploads.loaded) {
        if (!upload->tags.contains(tag->identifier))
            continue;
        const bool unchanged = fingerprint(*upload).links == saved.links;
        upload->tags.remove(tag->identifier);
        if (unchanged)
            saved.links = fingerprint(*upload).links;
    }
    for (const UploadPtr& upload : std::as_const(m_uploads.inserted))
        upload->tags.remove(tag->identifier);
}

void HistoryStore::deleteTagRule(const TagRulePtr& rule) {
    assertMainThread();
    if (!rule)
        return;
    if (!m_rules.inserted.removeOne(rule) && rule->rowId != 0 &&
        !m_rules.deleted.contains(rule->rowId))
        m_rules.deleted.append(rule->rowId);
}

QList<HistoryStore::UploadPtr>
HistoryStore::fetchUploads(const char* where, const QString& argument, Payload payload) {
    QVariantList arguments;
    if (!argument.isNull())
        arguments.append(argument);
    Error error;
    std::optional<QList<UploadPtr>> result =
        fetchUploads(QByteArray(where), arguments, payload, &error);
    if (!result) {
        SV_LOG_ERROR(QStringLiteral("Failed to fetch history: %1").arg(error.toString()));
        return {};
    }
    return *result;
}

std::optional<QList<HistoryStore::UploadPtr>>
HistoryStore::fetchUploads(const QByteArray& tail, const QVariantList& arguments, Payload payload,
                           Error* error) {
    assertMainThread();
    if (!m_db) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    // One read transaction: the rows and their tags come from one snapshot, and SQLite takes
    // its read lock once instead of once per statement.
    const bool ownTransaction = sqlite3_get_autocommit(m_db) != 0 && sqliteExec(m_db, "BEGIN");
    const QByteArray sql =
        "SELECT " + (payload == Payload::Read ? QByteArray(kUploadColumns) : uploadListColumns()) +
        " FROM Upload " + tail;
    SqliteStatement query(m_db, sql.constData());
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    std::optional<QList<UploadPtr>> result = readUploads(query, payload, error);
    if (ownTransaction)
        sqliteExec(m_db, "COMMIT");
    return result;
}

std::optional<QList<HistoryStore::UploadPtr>>
HistoryStore::readUploads(SqliteStatement& query, Payload payload, Error* error) {
    QList<UploadPtr> rows;
    UploadReader reader(payload == Payload::Read);
    // Past the first few hundred, rows are made in blocks of their own: a short list keeps to
    // the heap, and a long one is spared a page fault every few records.
    constexpr qsizetype kOnHeap = 256;
    RecordArena arena;
    while (query.step()) {
        if (!m_uploads.deleted.isEmpty() && m_uploads.deleted.contains(query.integer(0)))
            continue;
        auto row = rows.size() < kOnHeap ? std::make_shared<Upload>() : arena.make<Upload>();
        reader.read(query, *row);
        rows.append(std::move(row));
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    // A long list reads every link at once (finding its rows only once there is a link); a
    // shorter one asks for its own through the key, so that a list read in slices (a few
    // hundred keys each) does not read the whole table once per slice.
    constexpr qsizetype kOneByOne = 4096;
    if (rows.size() > kOneByOne) {
        QHash<qint64, qsizetype> position;
        SqliteStatement& links = cachedStatement("SELECT upload, tag FROM UploadTag");
        while (links.step()) {
            if (position.isEmpty()) {
                position.reserve(rows.size());
                for (qsizetype i = 0; i < rows.size(); ++i)
                    position.insert(rows[i]->rowId, i);
            }
            const auto it = position.constFind(links.integer(0));
            if (it != position.constEnd())
                rows[*it]->tags.insert(links.text(1));
        }
    } else {
        for (const UploadPtr& row : std::as_const(rows)) {
            SqliteStatement& links = cachedStatement("SELECT tag FROM UploadTag WHERE upload = ?");
            links.bind(1, row->rowId);
            while (links.step())
                row->tags.insert(links.text(0));
        }
    }
    // Records handed out before are given back as the same objects.
    m_uploads.loaded.reserve(m_uploads.loaded.size() + rows.size());
    for (UploadPtr& row : rows)
        row = adopt(m_uploads.loaded, std::move(row));
    return rows;
}

QList<HistoryStore::TagPtr> HistoryStore::fetchTags(const char* where, const QString& argument,
                                                   bool* failed) {
    assertMainThread();
    QList<TagPtr> result;
    if (failed)
        *failed = !m_db;
    if (!m_db)
        return result;
    const QByteArray sql = QByteArray("SELECT id, identifier, name, color FROM Tag ") + where;
    SqliteStatement query(m_db, sql.constData());
    if (!argument.isNull())
        query.bind(1, argument);
    while (query.step()) {
        auto tag = std::make_shared<Tag>(
            Tag{query.text(1), query.text(2), query.text(3), query.integer(0)});
        if (!m_tags.deleted.contains(tag->rowId))
            result.append(adopt(m_tags.loaded, std::move(tag)));
    }
    if (query.failed()) {
        SV_LOG_ERROR(QStringLiteral("Failed to fetch tags: %1").arg(query.error().toString()));
        if (failed)
            *failed = true;
    }
    return result;
}

QList<HistoryStore::TagRulePtr> HistoryStore::fetchRules(const char* where,
                                                         const QString& argument) {
    assertMainThread();
    QList<TagRulePtr> result;
    if (!m_db)
        return result;
    const QByteArray sql = QByteArray("SELECT ") + kRuleColumns + " FROM TagRule " + where;
    SqliteStatement query(m_db, sql.constData());
    if (!argument.isNull())
        query.bind(1, argument);
    while (query.step()) {
        auto rule = std::make_shared<TagRule>(readRule(query));
        if (!m_rules.deleted.contains(rule->rowId))
            result.append(adopt(m_rules.loaded, std::move(rule)));
    }
    if (query.failed())
        SV_LOG_ERROR(QStringLiteral("Failed to fetch tag rules: %1").arg(query.error().toString()));
    return result;
}

QList<HistoryStore::UploadPtr> HistoryStore::historyFetchRequest() {
    return fetchUploads("ORDER BY date DESC, id DESC", {}, Payload::Later);
}

QList<HistoryStore::TagPtr> HistoryStore::tags() {
    return fetchTags("ORDER BY name ASC");
}

std::optional<QList<HistoryStore::TagPtr>> HistoryStore::readTags() {
    bool failed = false;
    QList<TagPtr> tags = fetchTags("ORDER BY name ASC", {}, &failed);
    if (failed)
        return std::nullopt;
    return tags;
}

QList<HistoryStore::TagRulePtr> HistoryStore::tagRules() {
    return fetchRules("");
}

QList<HistoryStore::TagRulePtr> HistoryStore::rulesForTag(const QString& tagIdentifier) {
    return fetchRules("WHERE tag = ?", tagIdentifier);
}

QList<HistoryStore::UploadPtr> HistoryStore::uploadsForTag(const QString& tagIdentifier) {
    return fetchUploads(
        "WHERE id IN (SELECT upload FROM UploadTag WHERE tag = ?) ORDER BY date DESC",
        tagIdentifier, Payload::Later);
}

HistoryStore::UploadPtr HistoryStore::uploadById(const QString& identifier) {
    const QList<UploadPtr> found =
        fetchUploads("WHERE identifier = ? LIMIT 1",
                     identifier.isNull() ? QString(QLatin1String("")) : identifier, Payload::Read);
    return found.isEmpty() ? nullptr : found.first();
}

QString HistoryStore::arrivalDevice(const QString& identifier) {
    assertMainThread();
    if (!m_db)
        return {};
    // Made by the synchronisation's first pass; a history that never merged has none.
    SqliteStatement table(
        m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SyncArrival'");
    if (!table.step())
        return {};
    SqliteStatement query(m_db, "SELECT device FROM SyncArrival WHERE identifier = ?");
    query.bind(1, identifier);
    return query.step() ? query.text(0) : QString();
}

Status HistoryStore::readPayload(Upload& upload) {
    if (!upload.payloadUnread)
        return {};
    if (!upload.payload.isNull()) { // assigned meanwhile
        upload.payloadUnread = false;
        return {};
    }
    if (!m_db)
        return makeError(QStringLiteral("History"), 3,
                         QStringLiteral("The upload history is not available."));
    SqliteStatement& query = cachedStatement("SELECT payload FROM Upload WHERE id = ?");
    query.bind(1, upload.rowId);
    const bool found = query.step();
    if (query.failed())
        return query.error();
    // A record deleted from the file meanwhile has none.
    upload.payload = found ? query.blob(0) : QByteArray();
    upload.payloadUnread = false;
    query.reset();
    return {};
}

QByteArray HistoryStore::payloadOf(const UploadPtr& upload) {
    assertMainThread();
    if (!upload)
        return {};
    if (!upload->payloadUnread)
        return upload->payload;
    // Reading it is no change of the record.
    const auto it = m_uploads.loaded.find(upload->rowId);
    const bool unchanged =
        it != m_uploads.loaded.end() && it->object == upload && fingerprint(*upload) == it->saved;
    if (const Status read = readPayload(*upload); !read) {
        SV_LOG_ERROR(QStringLiteral("Failed to read the payload of an upload: %1")
                         .arg(read.error().toString()));
        return {};
    }
    if (unchanged)
        it->saved = fingerprint(*upload);
    return upload->payload;
}

HistoryStore::TagPtr HistoryStore::tagById(const QString& identifier) {
    const QList<TagPtr> found =
        fetchTags("WHERE identifier = ? LIMIT 1",
                  identifier.isNull() ? QString(QLatin1String("")) : identifier);
    return found.isEmpty() ? nullptr : found.first();
}

namespace {

QByteArray orderClause(HistorySort sort) {
    switch (sort) {
    case HistorySort::NewestFirst:
        return " ORDER BY date DESC, id DESC";
    case HistorySort::AutodeleteSoonest:
        return " ORDER BY autodeleteDate ASC, id ASC";
    case HistorySort::None:
        break;
    }
    return {};
}

QByteArray requestTail(const HistoryFetchRequest& request) {
    QByteArray order = orderClause(request.sort);
    // A filtered list reads the table in one pass and sorts what matched; walking the date
    // index would visit every row out of order to test it.
    if (!request.predicate.matchesEverything())
        order.replace(" BY date", " BY +date");
    QByteArray tail = "WHERE " + request.predicate.sql() + order;
    if (request.limit > 0)
        tail += " LIMIT " + QByteArray::number(request.limit); // our own number, not input
    return tail;
}

HistoryPredicate withPredicate(const HistoryPredicate& first,
                               const std::optional<HistoryPredicate>& predicate) {
    return predicate ? HistoryPredicate::allOf({first, *predicate}) : first;
}

} // namespace

HistoryStore::Uploads HistoryStore::execute(const HistoryFetchRequest& request,
                                            const QString& failure) {
    Error error;
    Uploads result =
        fetchUploads(requestTail(request), request.predicate.arguments(), Payload::Later, &error);
    if (!result)
        SV_LOG_ERROR(QStringLiteral("%1: %2").arg(failure, error.toString()));
    return result;
}

std::optional<QList<qint64>> HistoryStore::fetchKeys(const HistoryFetchRequest& request,
                                                     Error* error) {
    assertMainThread();
    if (!m_db) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    const QByteArray sql = "SELECT id FROM Upload " + requestTail(request);
    SqliteStatement query(m_db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    // Gathered where appending costs least, then copied once.
    std::vector<qint64> keys;
    while (query.step()) {
        const qint64 key = query.integer(0);
        if (m_uploads.deleted.isEmpty() || !m_uploads.deleted.contains(key))
            keys.push_back(key);
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    return QList<qint64>(keys.cbegin(), keys.cend());
}

std::optional<QList<HistoryStore::UploadSummary>>
HistoryStore::fetchSummaries(const HistoryFetchRequest& request, Error* error) {
    assertMainThread();
    if (!m_db) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    const QByteArray sql = "SELECT id, date, directUrl, originalFilename, upload_device_name, "
                           "upload_device_type FROM Upload " +
                           requestTail(request);
    SqliteStatement query(m_db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    QList<UploadSummary> summaries;
    while (query.step()) {
        const qint64 key = query.integer(0);
        if (!m_uploads.deleted.isEmpty() && m_uploads.deleted.contains(key))
            continue;
        // A record changed in memory is listed as it is now.
        if (const auto it = m_uploads.loaded.constFind(key); it != m_uploads.loaded.constEnd()) {
            const Upload& u = *it->object;
            summaries.append({key, u.date, u.directUrl, u.originalFilename, u.upload_device_name,
                              u.upload_device_type});
            continue;
        }
        summaries.append({key, query.date(1), query.text(2), query.text(3), query.text(4),
                          qint16(query.integer(5))});
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    return summaries;
}

namespace {

// One read of the matching rows, in the request's order; each value's place is the first row
// that has it. The limit, our own number, applies to the rows before they are grouped.
std::optional<HistoryStore::DistinctValues>
readDistinctValues(sqlite3* db, const HistoryFetchRequest& request, Error* error) {
    QByteArray rows = "SELECT sv_lower_extension(originalFilename) AS e, upload_device_name AS d, "
                      "upload_device_type AS t, ROW_NUMBER() OVER (" +
                      orderClause(request.sort).trimmed() + ") AS pos FROM Upload WHERE " +
                      request.predicate.sql();
    if (request.limit > 0)
        rows += " LIMIT " + QByteArray::number(request.limit);
    const QByteArray sql = "WITH r AS MATERIALIZED (" + rows +
                           ") SELECT 0, e, 0, MIN(pos) FROM r WHERE e <> '' GROUP BY e "
                           "UNION ALL SELECT 1, d, t, MIN(pos) FROM r WHERE d <> '' GROUP BY d "
                           "ORDER BY 1, 4";
    SqliteStatement query(db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    HistoryStore::DistinctValues values;
    while (query.step()) {
        if (query.integer(0) == 0)
            values.extensions.append(query.text(1));
        else
            values.devices.append({query.text(1), qint16(query.integer(2))});
    }
    if (query.failed()) {
        if (error)
            *error = query.error();
        return std::nullopt;
    }
    return values;
}

} // namespace

std::optional<HistoryStore::DistinctValues>
HistoryStore::fetchDistinctValues(const HistoryFetchRequest& request, Error* error) {
    assertMainThread();
    if (!m_db || hasChanges()) {
        if (error)
            *error = makeError(QStringLiteral("History"), 3,
                               QStringLiteral("The upload history is not available."));
        return std::nullopt;
    }
    return readDistinctValues(m_db, request, error);
}

bool HistoryStore::fetchDistinctValuesLater(const HistoryFetchRequest& request, DistinctDone done) {
    assertMainThread();
    if (!m_db || hasChanges())
        return false;
    readOnOwnConnection([request, done = std::move(done)](sqlite3* db, Error error) mutable {
        std::optional<DistinctValues> values;
        if (db)
            values = readDistinctValues(db, request, &error);
        return std::function<void()>(
            [values = std::move(values), error, done = std::move(done)] { done(values, error); });
    });
    return true;
}

std::optional<bool> HistoryStore::anyTagged(const HistoryFetchRequest& request) {
    assertMainThread();
    if (!m_db || hasChanges())
        return std::nullopt;
    const QByteArray sql = "SELECT EXISTS (SELECT 1 FROM UploadTag WHERE upload IN (SELECT id "
                           "FROM Upload " +
                           requestTail(request) + "))";
    SqliteStatement query(m_db, sql.constData());
    const QVariantList& arguments = request.predicate.arguments();
    for (int i = 0; i < arguments.size(); ++i)
        query.bind(i + 1, arguments.at(i));
    if (!query.step() || query.failed())
        return std::nullopt;
    return query.integer(0) != 0;
}

QList<HistoryStore::UploadPtr> HistoryStore::uploadsWithKeys(const QList<qint64>& keys) {
    QList<UploadPtr> result;
    if (keys.isEmpty())
        return result;
    // In slices, each one statement with a parameter per key.
    constexpr qsizetype kSlice = 200;
    QHash<qint64, UploadPtr> found;
    for (qsizetype first = 0; first < keys.size(); first += kSlice) {
        const QList<qint64> slice = keys.mid(first, kSlice);
        QByteArray tail = "WHERE id IN (";
        QVariantList arguments;
        for (qsizetype i = 0; i < slice.size(); ++i) {
            tail += i ? ", ?" : "?";
            arguments.append(slice.at(i));
        }
        tail += ')';
        const Uploads rows = fetchUploads(tail, arguments, Payload::Later, nullptr);
        if (!rows)
            continue;
        for (const UploadPtr& upload : *rows)
            found.insert(upload->rowId, upload);
    }
    result.reserve(keys.size());
    for (const qint64 key : keys)
        if (const UploadPtr upload = found.value(key))
            result.append(upload);
    return result;
}

int HistoryStore::popupLimit(qint64 numberOfUploadsInHistory) {
    return numberOfUploadsInHistory >= 11 ? int(std::min<qint64>(numberOfUploadsInHistory, 1 << 30))
                                          : 10;
}

HistoryStore::Uploads HistoryStore::uploadHistoryForPopup() {
    const qint64 wanted =
        UserDefaults::standard().integerForKey(QStringLiteral("numberOfUploadsInHistory"));
    return execute({HistoryPredicate::base(), HistorySort::NewestFirst, popupLimit(wanted)});
}

HistoryStore::Uploads
HistoryStore::uploadHistoryWithPredicate(const std::optional<HistoryPredicate>& predicate) {
    return execute({withPredicate(HistoryPredicate::base(), predicate)});
}

HistoryStore::Uploads
HistoryStore::uploadHistoryWithSearchTerm(const QString& term,
                                          const std::optional<HistoryPredicate>& predicate) {
    return execute({withPredicate(HistoryPredicate::filenameContains(term), predicate)});
}

HistoryPredicate HistoryStore::predicateWithSearchTerm(
    const QString& term, const QStringList& extensions, const QStringList& connections,
    const std::optional<HistoryPredicate>& predicate, const QStringList& tags,
    const QStringList& staticTags, const QStringList& devices) {
    const auto group = [](const QStringList& values, HistoryPredicate (*make)(const QString&)) {
        QList<HistoryPredicate> members;
        for (const QString& value : values)
            members.append(make(value));
        return HistoryPredicate::anyOf(members);
    };
    QList<HistoryPredicate> groups;
    if (!extensions.isEmpty())
        groups.append(group(extensions, &HistoryPredicate::extension));
    if (!connections.isEmpty())
        groups.append(group(connections, &HistoryPredicate::connection));
    if (!term.isEmpty())
        groups.append(HistoryPredicate::search(term));
    if (!tags.isEmpty())
        groups.append(group(tags, &HistoryPredicate::tag));
    if (!devices.isEmpty())
        groups.append(group(devices, &HistoryPredicate::device));
    QList<HistoryPredicate> fixed;
    for (const QString& name : staticTags)
        if (const auto condition = HistoryPredicate::staticFilter(name))
            fixed.append(*condition);
    if (!fixed.isEmpty())
        groups.append(HistoryPredicate::anyOf(fixed));
    return withPredicate(HistoryPredicate::allOf(groups), predicate);
}

HistoryFetchRequest
HistoryStore::fetchRequestWithSearchTerm(const QString& term, const QStringList& extensions,
                                         const QStringList& connections,
                                         const std::optional<HistoryPredicate>& predicate,
                                         const QStringList& tags, const QStringList& staticTags) {
    return {predicateWithSearchTerm(term, extensions, connections, predicate, tags, staticTags, {}),
            HistorySort::NewestFirst};
}

HistoryStore::Uploads
HistoryStore::uploadHistoryWithSearchTerm(const QString& term, const QStringList& extensions,
                                          const QStringList& connections,
                                          const std::optional<HistoryPredicate>& predicate,
                                          const QStringList& tags, const QStringList& staticTags) {
    return execute(
        fetchRequestWithSearchTerm(term, extensions, connections, predicate, tags, staticTags));
}

HistoryStore::Uploads
HistoryStore::uploadHistoryWithSearchTerm(const QString& term, const QStringList& extensions,
                                          const QStringList& connections,
                                          const std::optional<HistoryPredicate>& predicate) {
    return uploadHistoryWithSearchTerm(term, extensions, connections, predicate, {}, {});
}

HistoryStore::Uploads
HistoryStore::uploadHistoryWithExtensionFilter(const QStringList& extensions) {
    QList<HistoryPredicate> members;
    for (const QString& extension : extensions)
        members.append(HistoryPredicate::extension(extension));
    return execute({HistoryPredicate::anyOf(members)});
}

HistoryPredicate HistoryStore::predicateWithExpiredAutodelete() {
    return HistoryPredicate::autodeleteDue(QDateTime::currentDateTimeUtc());
}

QList<HistoryStore::UploadPtr> HistoryStore::uploadHistoryWithExpiredUploads() {
    return uploadHistoryWithExpiredUploads(QDateTime::currentDateTimeUtc());
}

QList<HistoryStore::UploadPtr> HistoryStore::uploadHistoryWithExpiredUploads(const QDateTime& now) {
    const QString failure = QStringLiteral("Failed to fetch history of expired uploads");
    return execute({HistoryPredicate::autodeleteDue(now), HistorySort::AutodeleteSoonest}, failure)
        .value_or(QList<UploadPtr>());
}

QList<HistoryStore::UploadPtr> HistoryStore::uploadHistoryWithAutoDeletionUploads() {
    const QString failure = QStringLiteral("Failed to fetch history of expired uploads");
    return execute({HistoryPredicate::autodeleteScheduled(), HistorySort::AutodeleteSoonest},
                   failure)
        .value_or(QList<UploadPtr>());
}

quint64 HistoryStore::addSaveObserver(SaveObserver observer) {
    const quint64 token = m_nextObserver++;
    m_saveObservers.emplace_back(token, std::move(observer));
    return token;
}

void HistoryStore::removeSaveObserver(quint64 token) {
    std::erase_if(m_saveObservers, [token](const auto& entry) { return entry.first == token; });
}

void HistoryStore::mergeChangesFromSync() {
    mergeChangesFromSync({}, true);
}

void HistoryStore::mergeChangesFromSync(const QSet<QString>& uploadIdentifiers, bool tagsOrRules) {
    assertMainThread();
    if (!m_db)
        return;
    // Records changed in memory keep their changes (they win at their next save); the others
    // take what the file holds now, in the same objects, and those gone from it are let go.
    QList<qint64> keys;
    for (auto it = m_uploads.loaded.cbegin(); it != m_uploads.loaded.cend(); ++it)
        if (tagsOrRules || uploadIdentifiers.contains(it->object->identifier))
            keys.append(it.key());
    const QList<UploadPtr> read = uploadsWithKeys(keys);
    QSet<qint64> present;
    for (const UploadPtr& upload : read)
        present.insert(upload->rowId);
    const auto forget = [](auto& loaded, const QSet<qint64>& kept, const QList<qint64>& asked) {
        for (const qint64 key : asked) {
            const auto it = loaded.find(key);
            if (it != loaded.end() && !kept.contains(key) && fingerprint(*it->object) == it->saved)
                loaded.erase(it);
        }
    };
    forget(m_uploads.loaded, present, keys);
    if (!tagsOrRules)
        return;
    present.clear();
    for (const TagPtr& tag : fetchTags(""))
        present.insert(tag->rowId);
    forget(m_tags.loaded, present, m_tags.loaded.keys());
    present.clear();
    for (const TagRulePtr& rule : fetchRules(""))
        present.insert(rule->rowId);
    forget(m_rules.loaded, present, m_rules.loaded.keys());
}

Status HistoryStore::clearDatabase() {
    const QList<UploadPtr> all = historyFetchRequest();
    SV_LOG_INFO(QStringLiteral("Deleting %1 uploads from database").arg(all.size()));
    for (const UploadPtr& upload : all)
        deleteUpload(upload);
    return save();
}

void HistoryStore::setBytesCache(qint64 value, const QString& identifier) {
    if (const UploadPtr upload = uploadById(identifier))
        upload->cache_bytes = value;
}

void HistoryStore::setRequestsCache(qint64 value, const QString& identifier) {
    if (const UploadPtr upload = uploadById(identifier))
        upload->cache_requests = value;
}

qint64 HistoryStore::bytesCacheForUpload(const QString& identifier) {
    const UploadPtr upload = uploadById(identifier);
    return upload ? upload->cache_bytes : -1;
}

qint64 HistoryStore::requestsCacheForUpload(const QString& identifier) {
    const UploadPtr upload = uploadById(identifier);
    return upload ? upload->cache_requests : -1;
}

void HistoryStore::setUsageTracker(std::function<void(const QString&)> tracker) {
    m_tracker = std::move(tracker);
}

void HistoryStore::forgetUnchanged(const QList<qint64>& keys) {
    assertMainThread();
    for (const qint64 key : keys) {
        const auto it = m_uploads.loaded.find(key);
        if (it != m_uploads.loaded.end() && it->object.use_count() == 1 &&
            fingerprint(*it->object) == it->saved)
            m_uploads.loaded.erase(it);
    }
}

QList<HistoryStore::TagRulePtr> HistoryStore::tagRulesInEffect() {
    QList<TagRulePtr> rules = tagRules();
    rules += m_rules.inserted;
    return rules;
}

void HistoryStore::applyTagsForUpload(const UploadPtr& upload, bool andSave) {
    assertMainThread();
    if (!upload)
        return;
    if (!m_db) {
        SV_LOG_ERROR(QStringLiteral("Failed to fetch tag rules: %1")
                         .arg(QStringLiteral("the history is not open")));
        return;
    }
    applyTagsForUpload(upload, tagRulesInEffect(), andSave);
}

void HistoryStore::applyTagsForUpload(const UploadPtr& upload, const QList<TagRulePtr>& rules,
                                      bool andSave) {
    assertMainThread();
    if (!upload)
        return;
    QSet<QString> toApply;
    for (const TagRulePtr& rule : rules) {
        if (!rule || rule->tag.isEmpty() || !rule->matches(*upload))
            continue;
        toApply.insert(rule->tag);
        if (m_tracker)
            m_tracker(QStringLiteral("tag_applied"));
    }
    upload->tags.unite(toApply);
    if (andSave)
        save();
}

template <typename T> HistoryStore::Changed<T> HistoryStore::changed(Tracked<T>& tracked) {
    Changed<T> result;
    for (Loaded<T>& entry : tracked.loaded)
        if (const RecordFingerprint now = fingerprint(*entry.object); now != entry.saved)
            result.emplace_back(&entry, now);
    return result;
}

Status HistoryStore::save() {
    assertMainThread();
    // One pass over what was handed out finds what changed.
    Changed<Upload> changedUploads = changed(m_uploads);
    const Changed<Tag> changedTags = changed(m_tags);
    const Changed<TagRule> changedRules = changed(m_rules);
    if (changedUploads.empty() && changedTags.empty() && changedRules.empty() &&
        m_uploads.inserted.isEmpty() && m_tags.inserted.isEmpty() && m_rules.inserted.isEmpty() &&
        m_uploads.deleted.isEmpty() && m_tags.deleted.isEmpty() && m_rules.deleted.isEmpty())
        return {};
    if (!m_db) {
        const Error error = makeError(QStringLiteral("History"), 3,
                                      QStringLiteral("The upload history is not available."));
        SV_LOG_ERROR(QStringLiteral("Failed to save database: %1").arg(error.toString()));
        return error;
    }
    if (m_readOnly) {
        const Error error = makeError(
            QStringLiteral("History"), SQLITE_READONLY,
            QStringLiteral("The upload history %1 is read-only; the changes were not kept.")
                .arg(m_path),
            {{QStringLiteral("readOnly"), true}});
        SV_LOG_WARNING(QStringLiteral("Failed to save database: %1").arg(error.toString()));
        return error;
    }
    // A record whose attributes changed is written whole: its payload is read first where a
    // list left it. One whose links alone changed keeps its row.
    for (auto& [entry, now] : changedUploads) {
        if (!entry->object->payloadUnread || now.attributes == entry->saved.attributes)
            continue;
        if (const Status read = readPayload(*entry->object); !read) {
            SV_LOG_ERROR(
                QStringLiteral("Failed to save database: %1").arg(read.error().toString()));
            return read;
        }
        now = fingerprint(*entry->object);
    }
    if (Status s = sqliteExec(m_db, "BEGIN IMMEDIATE"); !s)
        return s;
    const Status written = writeChanges(changedUploads, changedTags, changedRules);
    if (!written || !sqliteExec(m_db, "COMMIT")) {
        const Error error = written ? sqliteError(m_db, QStringLiteral("commit")) : written.error();
        sqliteExec(m_db, "ROLLBACK");
        for (const UploadPtr& u : m_uploads.inserted)
            u->rowId = 0;
        for (const TagPtr& t : m_tags.inserted)
            t->rowId = 0;
        for (const TagRulePtr& r : m_rules.inserted)
            r->rowId = 0;
        SV_LOG_ERROR(QStringLiteral("Failed to save database: %1").arg(error.toString()));
        return error;
    }
    // Committed: the written state becomes the saved state (before the tables change, as the
    // lists point into them).
    const auto remember = [](const auto& changes) {
        for (const auto& [entry, now] : changes)
            entry->saved = now;
    };
    remember(changedUploads);
    remember(changedTags);
    remember(changedRules);
    for (const qint64 id : std::as_const(m_uploads.deleted))
        m_uploads.loaded.remove(id);
    for (const qint64 id : std::as_const(m_tags.deleted))
        m_tags.loaded.remove(id);
    for (const qint64 id : std::as_const(m_rules.deleted))
        m_rules.loaded.remove(id);
    if (!m_uploads.deleted.isEmpty())
        ++m_deletions;
    m_uploads.deleted.clear();
    m_tags.deleted.clear();
    m_rules.deleted.clear();
    const auto adoptInserted = [](auto& tracked) {
        tracked.loaded.reserve(tracked.loaded.size() + tracked.inserted.size());
        for (const auto& object : std::as_const(tracked.inserted))
            tracked.loaded.insert(object->rowId, {object, fingerprint(*object)});
        tracked.inserted.clear();
    };
    adoptInserted(m_uploads);
    adoptInserted(m_tags);
    adoptInserted(m_rules);
    if (m_observerHolds > 0) {
        m_savedWhileHeld = true;
        return {};
    }
    tellSaveObservers();
    return {};
}

void HistoryStore::tellSaveObservers() {
    // Observers may fetch again or remove themselves while being told.
    const auto observers = m_saveObservers;
    for (const auto& [token, observer] : observers)
        if (observer)
            observer();
}

void HistoryStore::holdSaveObservers() {
    assertMainThread();
    ++m_observerHolds;
}

void HistoryStore::releaseSaveObservers() {
    assertMainThread();
    if (m_observerHolds == 0 || --m_observerHolds > 0 || !m_savedWhileHeld)
        return;
    m_savedWhileHeld = false;
    tellSaveObservers();
}

Status HistoryStore::writeChanges(const Changed<Upload>& uploads, const Changed<Tag>& tags,
                                  const Changed<TagRule>& rules) {
    const auto removeRows = [this](const char* sql, const QList<qint64>& ids) -> Status {
        for (const qint64 id : ids) {
            SqliteStatement s(m_db, sql);
            s.bind(1, id);
            if (Status st = s.run(); !st)
                return st;
        }
        return {};
    };
    if (Status s = removeRows("DELETE FROM Upload WHERE id = ?", m_uploads.deleted); !s)
        return s;
    if (Status s = removeRows("DELETE FROM TagRule WHERE id = ?", m_rules.deleted); !s)
        return s;
    if (Status s = removeRows("DELETE FROM Tag WHERE id = ?", m_tags.deleted); !s)
        return s;

    // Tags first: rules and upload links refer to them.
    const auto writeTag = [this](Tag& tag, bool insert) -> Status {
        SqliteStatement s(
            m_db, insert ? "INSERT INTO Tag (identifier, name, color) VALUES (?, ?, ?)"
                         : "UPDATE Tag SET identifier = ?, name = ?, color = ? WHERE id = ?");
        s.bind(1, tag.identifier.isNull() ? QString(QLatin1String("")) : tag.identifier);
        s.bind(2, tag.name);
        s.bind(3, tag.color);
        if (!insert)
            s.bind(4, tag.rowId);
        if (Status st = s.run(); !st)
            return st;
        if (insert)
            tag.rowId = sqlite3_last_insert_rowid(m_db);
        return {};
    };
    for (const TagPtr& tag : std::as_const(m_tags.inserted))
        if (Status s = writeTag(*tag, true); !s)
            return s;
    for (const auto& [entry, now] : tags)
        if (Status s = writeTag(*entry->object, false); !s)
            return s;

    const auto writeRule = [this](TagRule& rule, bool insert) -> Status {
        SqliteStatement s(
            m_db, insert ? "INSERT INTO TagRule (identifier, extension, filename, isImage, "
                           "isScreenshot, isLandingPage, ignoreIsImage, ignoreIsScreenshot, "
                           "ignoreIsLandingPage, tag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                         : "UPDATE TagRule SET identifier = ?, extension = ?, filename = ?, "
                           "isImage = ?, isScreenshot = ?, isLandingPage = ?, ignoreIsImage = ?, "
                           "ignoreIsScreenshot = ?, ignoreIsLandingPage = ?, tag = ? WHERE id = ?");
        const int next = bindRule(s, rule, 1);
        if (!insert)
            s.bind(next, rule.rowId);
        if (Status st = s.run(); !st)
            return st;
        if (insert)
            rule.rowId = sqlite3_last_insert_rowid(m_db);
        return {};
    };
    for (const TagRulePtr& rule : std::as_const(m_rules.inserted))
        if (Status s = writeRule(*rule, true); !s)
            return s;
    for (const auto& [entry, now] : rules)
        if (Status s = writeRule(*entry->object, false); !s)
            return s;

    const auto writeUpload = [this](Upload& upload, bool insert, bool tagsChanged,
                                    bool attributesChanged = true) -> Status {
        SqliteStatement& s = cachedStatement(
            insert ? "INSERT INTO Upload (identifier, date, url, directUrl, restrictedUrl, "
                     "trackingUrl, shortener, originalFilename, localUrl, fileHash, uploadType, "
                     "uploadedTo, connectionKey, isImage, isScreenshot, isDirectory, "
                     "landingPageFolder, aiDescription, svcEmail, autodeleteDate, autodeleteType, "
                     "previewImage, payload, upload_device_name, upload_device_type, cache_bytes, "
                     "cache_requests, search_filename, search_description, search_identifier, "
                     "search_extension) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                   : "UPDATE Upload SET identifier = ?, date = ?, url = ?, directUrl = ?, "
                     "restrictedUrl = ?, trackingUrl = ?, shortener = ?, originalFilename = ?, "
                     "localUrl = ?, fileHash = ?, uploadType = ?, uploadedTo = ?, "
                     "connectionKey = ?, isImage = ?, isScreenshot = ?, isDirectory = ?, "
                     "landingPageFolder = ?, aiDescription = ?, svcEmail = ?, "
                     "autodeleteDate = ?, autodeleteType = ?, previewImage = ?, payload = ?, "
                     "upload_device_name = ?, upload_device_type = ?, cache_bytes = ?, "
                     "cache_requests = ?, search_filename = ?, search_description = ?, "
                     "search_identifier = ?, search_extension = ? WHERE id = ?");
        // A record whose links alone changed keeps its row.
        if (insert || attributesChanged) {
            const int next = bindUpload(s, upload, 1);
            if (!insert)
                s.bind(next, upload.rowId);
            if (Status st = s.run(); !st)
                return st;
        }
        if (insert)
            upload.rowId = sqlite3_last_insert_rowid(m_db);
        if (!tagsChanged)
            return {};
        // Only the links that came or went are written, so that adding a tag to a record
        // rewrites (and journals for the synchronisation) none of its other links.
        QSet<QString> stored;
        if (!insert) {
            SqliteStatement& read = cachedStatement("SELECT tag FROM UploadTag WHERE upload = ?");
            read.bind(1, upload.rowId);
            while (read.step())
                stored.insert(read.text(0));
            if (read.failed())
                return read.error();
        }
        for (const QString& tag : std::as_const(stored)) {
            if (upload.tags.contains(tag))
                continue;
            SqliteStatement& unlink =
                cachedStatement("DELETE FROM UploadTag WHERE upload = ? AND tag = ?");
            unlink.bind(1, upload.rowId);
            unlink.bind(2, tag);
            if (Status st = unlink.run(); !st)
                return st;
        }
        for (const QString& tag : std::as_const(upload.tags)) {
            if (stored.contains(tag))
                continue;
            SqliteStatement& link =
                cachedStatement("INSERT INTO UploadTag (upload, tag) VALUES (?, ?)");
            link.bind(1, upload.rowId);
            link.bind(2, tag);
            if (Status st = link.run(); !st)
                return st;
        }
        return {};
    };
    for (const UploadPtr& upload : std::as_const(m_uploads.inserted))
        if (Status s = writeUpload(*upload, true, !upload->tags.isEmpty()); !s)
            return s;
    for (const auto& [entry, now] : uploads)
        if (Status s = writeUpload(*entry->object, false, now.links != entry->saved.links,
                                   now.attributes != entry->saved.attributes);
            !s)
            return s;
    return {};
}

} // namespace sv
