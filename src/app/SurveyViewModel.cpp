#include "app/SurveyViewModel.h"

#include "app/MakerAddresses.h"
#include "links/ShortenerSettings.h"
#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <unistd.h>

namespace sv {

namespace {

QString annotateName(qint64 app) {
    switch (app) {
    case 1:
        return QStringLiteral("preview");
    case 2:
        return QStringLiteral("skitch");
    case 3:
        return QStringLiteral("napkin");
    case 4:
        return QStringLiteral("annotate");
    case 5:
        return QStringLiteral("cleanshot");
    case 6:
        return QStringLiteral("cleanshotx");
    default:
        return QStringLiteral("skyvessel");
    }
}

QString randomizeName(qint64 value) {
    switch (value) {
    case 1:
        return QStringLiteral("random_suffix");
    case 2:
        return QStringLiteral("randomize");
    case 3:
        return QStringLiteral("timestamp_suffix");
    case 4:
        return QStringLiteral("timestamp");
    case 5:
        return QStringLiteral("mnemonic");
    default:
        return QStringLiteral("original_filename");
    }
}

// The label of a shortener choice; empty above 6 (left out of the record).
QString shortenerName(qint64 value) {
    switch (value) {
    case 0:
        return QStringLiteral("none");
    case 1:
        return QLatin1String(shortener::kTezloDefaultHost.fallback);
    case 2:
        return QStringLiteral("rebrandly");
    case 3:
        return QStringLiteral("custom");
    case 4:
        return QLatin1String(shortener::kBitlyDomain.fallback);
    case 5:
        return QStringLiteral("short.io");
    case 6:
        return QStringLiteral("kutt.it");
    default:
        return {};
    }
}

} // namespace

SurveyViewModel::SurveyViewModel(ShellServices services, QObject* parent)
    : WindowModel(QStringLiteral("Skyvessel User Survey"), QSize(480, 240), parent)
    , m_services(std::move(services)) {
    setKeepsGeometry(false);
}

QString SurveyViewModel::heading() const {
    return QStringLiteral("Help us improve Skyvessel");
}

QString SurveyViewModel::line() const {
    return QStringLiteral(
        "Send an anonymous summary of how Skyvessel is set up: the kinds of connections, the "
        "number "
        "of uploads and which settings are on. No file names, links, addresses or passwords are "
        "sent. Review the summary first if you like.");
}

QString SurveyViewModel::reviewTitle() const {
    return QStringLiteral("Review Data");
}

QString SurveyViewModel::sendTitle() const {
    return QStringLiteral("Send");
}

QString SurveyViewModel::cancelTitle() const {
    return QStringLiteral("Cancel");
}

int SurveyViewModel::shortcutSet(const QVariant& stored) {
    return stored.toByteArray().size() > kShortcutSetBytes ? 1 : 0;
}

QJsonObject SurveyViewModel::connectionsPart(const List& connections) {
    QJsonArray types;
    QStringList seen;
    for (const QVariant& record : connections) {
        const QString type = dict::getString(record.toMap(), QStringLiteral("uploadMethod"));
        if (seen.contains(type))
            continue;
        seen << type;
        types.append(type);
    }
    return {{QStringLiteral("count"), qint64(seen.size())}, {QStringLiteral("types"), types}};
}

QJsonObject SurveyViewModel::surveyData() {
    const UserDefaults& d = UserDefaults::standard();
    const SecureDefaults& s = SecureDefaults::standard();
    auto shortcut = [&d](const char* key) { return shortcutSet(d.object(QLatin1String(key))); };
    auto secureBool = [&s](const char* key) { return s.boolForKey(QLatin1String(key)); };

    QJsonObject general{
        {QStringLiteral("disableNotifications"), secureBool("notifications")},
        {QStringLiteral("tips"), d.boolForKey(QStringLiteral("disableHelp"))},
        {QStringLiteral("dockIcon"), d.boolForKey(QStringLiteral("showDockIcon"))},
        {QStringLiteral("shortcutClipboard"), shortcut("pasteboardUploadShortcut")},
        {QStringLiteral("shortcutScreenrecording"), shortcut("screenRecordingShortcut")},
        {QStringLiteral("shortcutNote"), shortcut("composeNoteShortcut")},
        {QStringLiteral("shortcutDevice"), shortcut("importFromDeviceShortcut")},
    };
    QJsonObject screenshot{
        {QStringLiteral("annotate"), annotateName(s.integerForKey(QStringLiteral("annotate_app")))},
        {QStringLiteral("format"), s.integerForKey(QStringLiteral("screenshot_format")) == 0
                                       ? QStringLiteral("png")
                                       : QStringLiteral("jpg")},
        {QStringLiteral("downscale"), secureBool("screenshot_downscale")},
        {QStringLiteral("removeShadow"), secureBool("screenshot_shadow")},
        {QStringLiteral("copy"), secureBool("screenshot_copy")},
        {QStringLiteral("shortcutFullscreen"), shortcut("captureScreenShortcut")},
        {QStringLiteral("shortcutSelection"), shortcut("captureSelectionShortcut")},
        {QStringLiteral("shortcutAnnotate"), shortcut("captureAnnotateShortcut")},
        {QStringLiteral("floatingWindow"), secureBool("screenshot_floating")},
    };
    QJsonObject upload{
        {QStringLiteral("randomizeFilenames"),
         randomizeName(s.integerForKey(QStringLiteral("randomizeFilenames")))},
        {QStringLiteral("alwaysAskForConnection"), secureBool("alwaysAskForConnection")},
        {QStringLiteral("markdown"), secureBool("markdown")},
        {QStringLiteral("copyBeforeComplete"), secureBool("copyBeforeComplete")},
        {QStringLiteral("zone"), d.boolForKey(QStringLiteral("zone"))},
        {QStringLiteral("appendHash"), d.boolForKey(QStringLiteral("appendFilehash"))},
    };
    if (const QString name = shortenerName(d.integerForKey(QStringLiteral("shortener_5")));
        !name.isEmpty())
        upload.insert(QStringLiteral("shortener"), name);
    QJsonObject landingPage{{QStringLiteral("enabled"), secureBool("landingPage")}};
    const qint64 type = VXLandingPageService::getLandingPageType();
    if (type == 0)
        landingPage.insert(QStringLiteral("type"), QStringLiteral("custom"));
    else if (type >= 1 && type <= 5)
        landingPage.insert(QStringLiteral("type"), QStringLiteral("template%1").arg(type));

    const QJsonObject preferences{
        {QStringLiteral("general"), general},
        {QStringLiteral("screenshot"), screenshot},
        {QStringLiteral("upload"), upload},
        {QStringLiteral("landingPage"), landingPage},
        {QStringLiteral("icloud"),
         QJsonObject{
             {QStringLiteral("enabled"), d.boolForKey(QStringLiteral("sync_isOptedOut")) ? 0 : 1}}},
        {QStringLiteral("mirror"),
         QJsonObject{{QStringLiteral("shortcutIos"), shortcut("captureiOSShortcut")},
                     {QStringLiteral("shortcutAndroid"), shortcut("captureAndroidShortcut")}}},
    };
    const HistoryStore::Uploads all =
        VXCoreDataService::historyStore().uploadHistoryWithPredicate(std::nullopt);
    const qint64 uploads = all ? all->size() : 0;
    return {
        {QStringLiteral("connections"),
         connectionsPart(
             VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted())},
        {QStringLiteral("uploads"), QJsonObject{{QStringLiteral("count"), uploads}}},
        {QStringLiteral("preferences"), preferences},
    };
}

Result<QString> SurveyViewModel::writeData() {
    const Result<QString> folder = paths::temporaryFolder();
    if (!folder)
        return folder.error();
    const QString path = *folder + QStringLiteral("skyvessel-user-survey.txt");
    // A review left from before is replaced by a file of our own, never written through.
    ::unlink(QFile::encodeName(path).constData());
    const Result<int> fd = paths::createExclusiveFile(path, 0600);
    if (!fd)
        return fd.error();
    QFile file;
    if (!file.open(*fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return makeError(QStringLiteral("Survey"), 1,
                         QStringLiteral("The survey file could not be written."));
    file.write(QJsonDocument(surveyData()).toJson(QJsonDocument::Indented));
    file.close();
    return path;
}

void SurveyViewModel::reviewData() {
    const Result<QString> path = writeData();
    if (!path) {
        SV_LOG_ERROR(QStringLiteral("Failed to write survey data: %1").arg(path.error().message));
        return;
    }
    if (m_services.urls)
        m_services.urls->open(QUrl::fromLocalFile(*path).toString());
}

void SurveyViewModel::sendData() {
    if (m_sending)
        return;
    m_sending = true;
    Q_EMIT sendingChanged();
    HttpRequest request("POST", makeraddresses::surveyEndpoint());
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Cache-Control", "no-cache");
    request.body = HttpBody::fromData(QJsonDocument(surveyData()).toJson(QJsonDocument::Compact));
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.idleTimeoutSeconds = 60;
    QPointer<SurveyViewModel> self(this);
    HttpClient(settings).performAsync(std::move(request), [self](Result<HttpResponse> response) {
        QString failure;
        if (!response)
            failure = response.error().message;
        else if (response->status < 200 || response->status >= 300)
            failure = QStringLiteral("The server answered with status %1.").arg(response->status);
        if (!failure.isEmpty())
            SV_LOG_ERROR(QStringLiteral("Failed to transfer survey data: %1").arg(failure));
        else
            SV_LOG_INFO(QStringLiteral("Survey data successfully transfered."));
        dispatch::main([self, failure] {
            if (!self)
                return;
            if (failure.isEmpty())
                self->finish();
            else
                self->failed(failure);
        });
    });
}

// A send that failed is not a send: the survey stays unsent and its window open, so that the
// user can try again.
void SurveyViewModel::failed(const QString& reason) {
    Alert alert;
    alert.identifier = QStringLiteral("surveyNotSent");
    alert.title = QStringLiteral("The survey could not be sent.");
    alert.text = reason;
    alert.style = AlertStyle::Warning;
    alert.window = QStringLiteral("survey");
    endSending(alert, false);
}

void SurveyViewModel::finish() {
    UserDefaults::standard().setBool(QStringLiteral("userSurveySent2021"), true);
    Alert alert;
    alert.identifier = QStringLiteral("surveyThankYou");
    alert.title = QStringLiteral("Thank you very much for your support!");
    alert.style = AlertStyle::Informational;
    alert.window = QStringLiteral("survey");
    endSending(alert, true);
}

void SurveyViewModel::endSending(const Alert& alert, bool closeAfter) {
    QPointer<SurveyViewModel> self(this);
    auto done = [self, closeAfter](const AlertResponse&) {
        if (!self)
            return;
        self->m_sending = false;
        Q_EMIT self->sendingChanged();
        if (closeAfter)
            self->close();
    };
    if (m_services.alerts)
        m_services.alerts->show(alert, done);
    else
        done({});
}

} // namespace sv
