#include "FuzzEntries.h"

#include "app/entry/ConnectionImport.h"
#include "app/entry/ExportFile.h"
#include "app/entry/LocalHttpEndpoint.h"
#include "app/entry/PreferencesImport.h"
#include "app/entry/UrlSchemeHandler.h"
#include "connections/transfer/ConnectionSharing.h"
#include "links/ShortenerAnswers.h"
#include "platform/HttpResponse.h"
#include "platform/KeyedArchive.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/OAuth1.h"
#include "platform/OutsideName.h"
#include "platform/PropertyList.h"
#include "platform/SecureDefaults.h"
#include "platform/ServiceLink.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DropboxAnswers.h"
#include "providers/drives/ServiceCalls.h"
#include "providers/hosts/CustomApiClient.h"
#include "providers/hosts/FlickrApiClient.h"
#include "providers/hosts/ImageHostTableClient.h"
#include "providers/hosts/ImgurApiClient.h"
#include "providers/hosts/ResponseTemplate.h"
#include "store/ActivityLog.h"
#include "store/HistorySchema.h"
#include "store/services/FilenameTemplate.h"
#include "store/services/PassphraseEnvelope.h"
#include "store/sync/ChangeSet.h"
#include "transports/s3/S3ResponseCheck.h"
#include "upload/CssSanitizer.h"
#include "upload/HtmlSanitizer.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sv::fuzz {

namespace {

const QString kPassphrase = QStringLiteral("fuzzing passphrase");

// The input cut at its first newline: a short setting and then the text it applies to.
std::pair<QString, QByteArray> firstLineAndRest(const QByteArray& bytes) {
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0)
        return {QString::fromUtf8(bytes), QByteArray()};
    return {QString::fromUtf8(bytes.left(newline)), bytes.mid(newline + 1)};
}

QStringList lines(const QByteArray& bytes, int count) {
    QStringList out = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    while (out.size() < count)
        out << QString();
    return out;
}

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sv-fuzz-XXXXXX"));
    return dir;
}

// A folder in memory (tmpfs) where there is one: the settings an entry writes through per input
// are flushed there without waiting for a disk.
QTemporaryDir& memoryScratch() {
    static QTemporaryDir dir(
        (QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm")
                                                        : QDir::tempPath()) +
        QStringLiteral("/sv-fuzz-XXXXXX"));
    return dir.isValid() ? dir : scratch();
}

// The input as what an export file holds inside its envelope: its first byte chooses between
// the file's bytes as they are (the envelope and the passphrase check) and the rest as the
// decrypted archive (sealed here with the passphrase), so that the layers inside are reached.
QByteArray exportFileBytes(const QByteArray& bytes) {
    if (bytes.isEmpty() || (bytes[0] & 1) == 0)
        return bytes.mid(bytes.isEmpty() ? 0 : 1);
    const QString hex = QString::fromLatin1(bytes.mid(1).toHex().toUpper());
    auto sealed = PassphraseEnvelope::encrypt(hex, kPassphrase);
    return sealed ? *sealed : QByteArray();
}

void propertyList(const QByteArray& bytes) {
    auto root = plist::read(bytes);
    if (!root)
        return;
    // What was read writes and reads back, in both forms.
    for (plist::Format format : {plist::Format::Binary, plist::Format::Xml}) {
        const QByteArray written = plist::write(*root, format);
        if (!plist::read(written))
            fuzzFault("a property list that was read does not read back after a write");
    }
}

void keyedArchive(const QByteArray& bytes) {
    archive::DecodeLimits limits;
    limits.extraClasses = {ActivityLogEvent::kClassName};
    auto root = archive::decode(bytes, QStringLiteral("root"), limits);
    if (root && !archive::decode(archive::encode(*root)))
        fuzzFault("a decoded archive does not decode after it is encoded again");
}

void exportFile(const QByteArray& bytes) {
    const QByteArray file = exportFileBytes(bytes);
    for (auto kinds : {exportfile::Kinds::WithoutData, exportfile::Kinds::WithData}) {
        auto payload = exportfile::decode(file, kPassphrase, kinds);
        if (payload && !exportfile::hasOnlyAllowedKinds(*payload, kinds))
            fuzzFault("an export file's payload holds a kind its reader refuses");
    }
}

void preferencesImport(const QByteArray& bytes) {
    auto payload =
        exportfile::decode(exportFileBytes(bytes), kPassphrase, exportfile::Kinds::WithData);
    if (!payload)
        return;
    const QString path = memoryScratch().filePath(QStringLiteral("preferences.plist"));
    QFile::remove(path);
    UserDefaults plain(path);
    // A setting of each kind already present, so that the kind checks meet every pairing.
    plain.setObject(QStringLiteral("shortener_5"), qint64(1));
    plain.setObject(QStringLiteral("doNotCopyURLAfterUpload"), false);
    SecureDefaults settings(plain);
    settings.setSecret(QStringLiteral("fuzzing application secret"));
    PreferencesImport::apply(payload->value(QStringLiteral("data")).toMap(), settings);
    PreferencesImport::apply(*payload, settings);
}

LocalHttpEndpoint& endpoint() {
    static LocalHttpEndpoint* shared = [] {
        LocalHttpEndpointOptions options;
        options.port = 0;
        options.maximumUpload = 1 << 20;
        options.bodyBudget = 2 << 20;
        auto* made = new LocalHttpEndpoint(QByteArrayLiteral("fuzzing endpoint secret"), options);
        made->setUploadStarter([](const QString&, const QString&) {});
        return made;
    }();
    return *shared;
}

void endpointRequest(const QByteArray& bytes) {
    endpoint().answerBytes(bytes);
}

void urlScheme(const QByteArray& bytes) {
    const QStringList parts = lines(bytes, 3);
    const QString& url = parts[0];
    UrlSchemeHandler::isOwnUrl(url);
    UrlSchemeHandler::redirectParameters(url);
    UrlSchemeHandler::requestText(url);
    const QString callback = UrlSchemeHandler::callbackUrl(url, parts[1], parts[2]);
    if (!callback.isEmpty() && UrlSchemeHandler::isOwnUrl(callback))
        fuzzFault("a callback URL goes to one of the application's own schemes");
}

void activityLog(const QByteArray& bytes) {
    auto events = ActivityLog::decodeEvents(bytes);
    if (events && !ActivityLog::decodeEvents(ActivityLog::encodeEvents(*events)))
        fuzzFault("decoded activity-log events do not decode after they are encoded again");
}

void historyPayload(const QByteArray& bytes) {
    const history::PayloadValues values = history::decodeV5Payload(bytes);
    values.string(QStringLiteral("url"));
    values.boolean(QStringLiteral("deleted"));
}

HttpResponse answerOf(const QByteArray& body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.bodySize = body.size();
    return response;
}

// JSON answers: the image hosts' (ImgBB, vgy, Lensdump, Imgur), the custom API's key paths and
// placeholders, the shorteners' and the drives' members read through the same JSON reading.
void jsonAnswer(const QByteArray& bytes) {
    auto [setting, body] = firstLineAndRest(bytes);
    const HttpResponse response = answerOf(body);
    auto document = response.json();
    if (document) {
        const QVariant value = document->toVariant();
        resolveResponseKeyPath(setting, value);
        replaceResponsePlaceholders(setting, value);
        responseValueText(value);
    }
    imgurAnswerError(answerOf(body, 400));
    // The cloud drives' answers (Box, pCloud, Koofr, kDrive, Zoho, WeTransfer) and their members.
    const ServiceAnswer drive = ServiceCalls::read(response);
    drive.string(setting);
    drive.hasString(setting);
    drive.bodyText();
    if (drive.object)
        jsonAt(*drive.object, setting);
    CustomApiSettings custom;
    custom.responseContentType = QStringLiteral("json");
    custom.responseUrl = setting;
    custom.deleteUrl = setting;
    CustomApiClient(custom).mapAnswer(response);
    custom.responseContentType = QStringLiteral("text");
    CustomApiClient(custom).mapAnswer(response);
}

// XML answers: Flickr's replies and the object stores' (S3 and its family) error bodies.
void xmlAnswer(const QByteArray& bytes) {
    auto [bucket, body] = firstLineAndRest(bytes);
    parseFlickrReply(body);
    const HttpResponse response = answerOf(body, 400);
    response.xmlError();
    response.xmlElementText(QStringLiteral("Code"));
    S3ResponseCheck::isAcceptable(response);
    S3ResponseCheck::failureFromResponse(response);
    S3ResponseCheck::failureFromResponse(answerOf(body, 301));
    S3ResponseCheck::advisedRegionHost(body, bucket);
    S3ResponseCheck::textBetween(body, QByteArrayLiteral("<Endpoint>"),
                                 QByteArrayLiteral("</Endpoint>"));
}

void formBody(const QByteArray& bytes) {
    oauth1::decodeForm(QString::fromUtf8(bytes));
}

void filenameTemplate(const QByteArray& bytes) {
    auto [name, config] = firstLineAndRest(bytes);
    FilenameTemplate::Environment environment;
    environment.now = [] { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC); };
    environment.words = [] {
        return std::optional<QStringList>(QStringList{QStringLiteral("able")});
    };
    const QString configText = QString::fromUtf8(config);
    for (bool landing : {false, true}) {
        for (const std::optional<QString>& extension :
             {std::optional<QString>(), std::optional<QString>(QStringLiteral("png"))}) {
            const QString out =
                FilenameTemplate::expand(name, configText, landing, extension, environment);
            if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..") ||
                out.contains(QLatin1Char('/')) || out.contains(QChar(0)) ||
                out.toUtf8().size() > FilenameTemplate::kMaxNameBytes)
                fuzzFault("a file name from the template breaks the rules of a file name");
        }
    }
    pathByReplacingPlaceholders(configText, QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC));
}

void landingPage(const QByteArray& bytes) {
    LandingPageInput input;
    input.templateHtml = QString::fromUtf8(bytes);
    input.baseName = QStringLiteral("shot");
    input.extension = QStringLiteral("png");
    input.fileToUpload = scratch().filePath(QStringLiteral("absent.png"));
    input.typeIdentifier = QStringLiteral("public.png");
    input.path = QStringLiteral("/shots/");
    input.previewUrl = QStringLiteral("https://example.com/shot.png");
    input.landingPageUrl = QStringLiteral("https://example.com/shot/");
    input.imageSource = QStringLiteral("shot.png");
    input.isImage = true;
    input.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    LandingPageFiller::fill(input);
}

// A design from the sync folder: its style judged as a sheet and as an attribute holds still
// when judged again, and the design, sanitised as it arrives, is filled as a page.
void landingDesign(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const QString sheet = CssSanitizer::styleSheet(text);
    if (CssSanitizer::styleSheet(sheet) != sheet)
        fuzzFault("a judged style sheet changes when it is judged again");
    const QString declarations = CssSanitizer::declarations(text);
    if (CssSanitizer::declarations(declarations) != declarations)
        fuzzFault("judged declarations change when they are judged again");
    LandingPageInput input;
    input.templateHtml = HtmlSanitizer::sanitizeDocument(text);
    input.baseName = QStringLiteral("shot");
    input.extension = QStringLiteral("png");
    input.fileToUpload = scratch().filePath(QStringLiteral("absent.png"));
    input.path = QStringLiteral("/shots/shot.png");
    input.previewUrl = QStringLiteral("https://example.com/shot.png");
    input.landingPageUrl = QStringLiteral("https://example.com/shot/");
    input.imageSource = QStringLiteral("shot.png");
    input.isImage = true;
    input.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC);
    LandingPageFiller::fill(input);
}

// The answer's status on the first line ("200" when it holds no number), its body after it.
HttpResponse statusAndBody(const QByteArray& bytes) {
    auto [status, body] = firstLineAndRest(bytes);
    bool ok = false;
    const int code = status.trimmed().toInt(&ok);
    return answerOf(body, ok ? code : 200);
}

bool isLinkOrEmpty(const QString& link) {
    return link.isEmpty() || servicelink::isAcceptable(link);
}

// ImgBB, vgy and Lensdump: an upload is recorded only with a link, and only with http(s) links.
void imageHostAnswer(const QByteArray& bytes) {
    const HttpResponse response = statusAndBody(bytes);
    for (const char* host : {"imgbb", "vgy", "lensdump"}) {
        const ImageHostSpec* spec = imageHostSpec(QLatin1String(host));
        const Result<ImageHostLinks> links = readImageHostAnswer(*spec, response);
        if (!links) {
            if (links.error().message.isEmpty())
                fuzzFault("an image host's answer failed without words for the user");
            continue;
        }
        if (response.status >= 300)
            fuzzFault("an image host's failing status was read as an upload");
        if ((links->page.isEmpty() && links->direct.isEmpty()) || !isLinkOrEmpty(links->page) ||
            !isLinkOrEmpty(links->direct) || !isLinkOrEmpty(links->deletion))
            fuzzFault("an image host's answer gave an upload without a usable link");
    }
}

// Dropbox: a failing status is an error of its own domain and code, in words for the user.
void dropboxAnswer(const QByteArray& bytes) {
    const HttpResponse response = statusAndBody(bytes);
    const Result<HttpResponse> checked = dropboxanswers::checked(response);
    if (checked.ok() != response.isSuccess())
        fuzzFault("Dropbox's answer was read as a success it is not, or the other way round");
    if (!checked && (checked.error().domain != kDropboxErrorDomain ||
                     checked.error().code != response.status || checked.error().message.isEmpty()))
        fuzzFault("Dropbox's failing answer became an error of another domain, code or no words");
    if (dropboxanswers::isExpiredToken(response) && response.status != 401)
        fuzzFault("an answer other than a 401 was read as an expired access token");
    if (!checked && !checked.error().message.isValidUtf16())
        fuzzFault("Dropbox's failing answer was cut inside a character");
    if (dropboxanswers::tokenError(response).message.isEmpty())
        fuzzFault("the token endpoint's refusal has no words for the user");
}

// The short-link services: a short link is handed on only when it is an http(s) link, and a
// failure of the second custom engine always says why.
void shortenerAnswer(const QByteArray& bytes) {
    auto [member, rest] = firstLineAndRest(bytes);
    const HttpResponse response = statusAndBody(rest);
    const QString link = QStringLiteral("https://example.com/shot.png");
    const QString custom = shorteneranswers::customLink(response.body, link);
    if (custom != link && !servicelink::isAcceptable(custom))
        fuzzFault("the custom shortener's answer gave a short link that is no link");
    for (qint64 type : {0, 1}) {
        const auto [result, error] = shorteneranswers::custom2Link(response, type, member);
        if (result.isEmpty() == error.isEmpty())
            fuzzFault("the second custom engine gave both a link and an error, or neither");
        if (!result.isEmpty() && !servicelink::isAcceptable(result))
            fuzzFault("the second custom engine gave a short link that is no link");
    }
    const QString tezlo = shorteneranswers::tezloLink(response.body, link, QStringLiteral("sho.rt"),
                                                      QStringLiteral("tez.lo"));
    if (tezlo != link && !servicelink::isAcceptable(tezlo))
        fuzzFault("the maker's short-link answer gave a short link that is no link");
}

// ---- what the sync folder hands in

const QString kFuzzDevice = QStringLiteral("0123456789abcdef0123456789abcdef");

// A change-set file of another device (named as the fuzz corpus' files are: file 7 of
// kFuzzDevice): what is decoded keeps the promises of the format, and writes and reads back.
void changeSet(const QByteArray& bytes) {
    using namespace ensemble;
    const Result<ChangeSet> set = decode(bytes, kFuzzDevice, 7);
    if (!set)
        return;
    for (const Change& change : set->changes) {
        if (!isIdentifier(change.identifier) || !isDeviceIdentifier(change.device))
            fuzzFault("a change set gave a change without a valid identifier or device");
        for (const char* key : {"url", "directUrl", "restrictedUrl", "trackingUrl"}) {
            const QString link = change.values.value(QLatin1String(key)).toString();
            if (!link.isEmpty() && !servicelink::isAcceptable(link))
                fuzzFault("a change set gave a record a link that is no http(s) link");
        }
        const QString name = change.values.value(QStringLiteral("originalFilename")).toString();
        if (change.entity == Entity::Upload && outsideName(name) != name)
            fuzzFault("a change set gave an upload a file name that is not cleaned");
        for (auto it = change.values.cbegin(); it != change.values.cend(); ++it) {
            bool known = false;
            for (const Attribute& attribute : attributes(change.entity))
                known = known || it.key() == QLatin1String(attribute.key);
            if (!known)
                fuzzFault("a change set kept an attribute its entity does not have");
        }
    }
    const Result<ChangeSet> again = decode(encode(*set), kFuzzDevice, 7);
    if (!again || again->changes.size() != set->changes.size())
        fuzzFault("a decoded change set does not decode after it is written again");
}

// The sync folder of the entries: a folder of the scratch space that the settings name.
SyncFolder& syncFolder() {
    static SyncFolder* folder = [] {
        const QString root = scratch().filePath(QStringLiteral("sync"));
        QDir().mkpath(root + QStringLiteral("/Documents"));
        static UserDefaults settings(scratch().filePath(QStringLiteral("sync-settings.plist")));
        auto* made = new SyncFolder(settings);
        made->setFolder(root);
        return made;
    }();
    return *folder;
}

// The sync folder's key-value file, read by the folder and looked through as the shared
// connections' list is: no entry names a file outside the folder's documents.
void keyValueFile(const QByteArray& bytes) {
    SyncFolder& folder = syncFolder();
    const QString path = folder.storePath();
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fuzzFault("the scratch key-value file cannot be written");
        file.write(bytes);
    }
    const Result<Dict> values = folder.values();
    if (!values)
        return;
    static MemoryKeyring keyring;
    ConnectionSharing sharing(folder, ConnectionTransfer(keyring, exportfile::encode));
    const QString documents = QFileInfo(folder.documentPath(QStringLiteral("x"))).path();
    for (const SharedConnection& entry : sharing.entries()) {
        const QString file = sharing.filePath(entry.id);
        if (QFileInfo(file).path() != documents)
            fuzzFault("a shared connection's entry names a file outside the documents");
    }
    sharing.count();
}

// A shared connection's file (an export): read as the import reads it, and the record it would
// become has a key of the form keys have.
void sharedConnection(const QByteArray& bytes) {
    const QString path = scratch().filePath(QStringLiteral("shared.svconn"));
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fuzzFault("the scratch connection file cannot be written");
        file.write(exportFileBytes(bytes));
    }
    const Result<Dict> exported = ConnectionImport::readFile(path, kPassphrase);
    if (!exported)
        return;
    const QString key = ConnectionImport::keyFor(*exported);
    if (!ConnectionImport::isKeyForm(key))
        fuzzFault("an imported connection would be stored under a key that is no UUID");
    const ImportedConnection imported = ConnectionImport::fromExport(*exported, key, 0);
    if (dict::getString(imported.record, QStringLiteral("key")) != key)
        fuzzFault("an imported connection's record names another key than it is stored under");
}

} // namespace

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"plist", propertyList},
        {"keyed_archive", keyedArchive},
        {"export_file", exportFile},
        {"preferences_import", preferencesImport},
        {"endpoint_request", endpointRequest},
        {"url_scheme", urlScheme},
        {"activity_log", activityLog},
        {"history_payload", historyPayload},
        {"json_answer", jsonAnswer},
        {"xml_answer", xmlAnswer},
        {"form_body", formBody},
        {"filename_template", filenameTemplate},
        {"landing_page", landingPage},
        {"landing_design", landingDesign},
        {"image_host_answer", imageHostAnswer},
        {"dropbox_answer", dropboxAnswer},
        {"shortener_answer", shortenerAnswer},
        {"change_set", changeSet},
        {"key_value", keyValueFile},
        {"shared_connection", sharedConnection},
    };
    return list;
}

const Entry* entry(const QString& name) {
    for (const Entry& e : entries())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

void initialize() {
    static const bool done = [] {
        scratch();
        memoryScratch();
        endpoint();
        syncFolder();
        return true;
    }();
    (void)done;
}

void fuzzFault(const char* what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

} // namespace sv::fuzz
