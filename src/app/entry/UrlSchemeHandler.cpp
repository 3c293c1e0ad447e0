#include "app/entry/UrlSchemeHandler.h"

#include "app/SingleInstance.h"
#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "app/entry/CaptureOperations.h"
#include "app/entry/ControlGrants.h"
#include "app/settings/SettingsPagesTexts.h"
#include "connections/pages/WizardLoginSheets.h"
#include "links/VXShortenerService.h"
#include "platform/AlertService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/Dispatch.h"
#include "platform/HandedFile.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/OutsideName.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/DropboxSignIn.h"
#include "providers/drives/OneDriveSignIn.h"
#include "store/services/PendingSignIns.h"
#include "upload/LandingPageFiller.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace sv {

namespace {

const QString kControl = QStringLiteral("skyvessel5");
const QString kControlShort = QStringLiteral("skyvessel");
const QString kFlickr = QStringLiteral("skyvessel-flickr");
const QString kImgur = QStringLiteral("skyvessel-imgur");
const QString kPcloud = QStringLiteral("skyvessel-pcloud");

// Schemes a callback never goes to, whoever declares them, besides this application's own: the
// web, files and documents, and every other scheme that reaches the network or runs code.
const QStringList kRefusedCallbackSchemes = {
    QStringLiteral("http"),        QStringLiteral("https"),  QStringLiteral("file"),
    QStringLiteral("data"),        QStringLiteral("blob"),   QStringLiteral("javascript"),
    QStringLiteral("vbscript"),    QStringLiteral("about"),  QStringLiteral("view-source"),
    QStringLiteral("ftp"),         QStringLiteral("ftps"),   QStringLiteral("sftp"),
    QStringLiteral("ssh"),         QStringLiteral("scp"),    QStringLiteral("telnet"),
    QStringLiteral("smb"),         QStringLiteral("cifs"),   QStringLiteral("nfs"),
    QStringLiteral("afp"),         QStringLiteral("dav"),    QStringLiteral("davs"),
    QStringLiteral("webdav"),      QStringLiteral("webcal"), QStringLiteral("webcals"),
    QStringLiteral("rtsp"),        QStringLiteral("rtsps"),  QStringLiteral("rtmp"),
    QStringLiteral("mms"),         QStringLiteral("ws"),     QStringLiteral("wss"),
    QStringLiteral("ldap"),        QStringLiteral("ldaps"),  QStringLiteral("irc"),
    QStringLiteral("ircs"),        QStringLiteral("mailto"), QStringLiteral("news"),
    QStringLiteral("nntp"),        QStringLiteral("snews"),  QStringLiteral("gopher"),
    QStringLiteral("feed"),        QStringLiteral("magnet"), QStringLiteral("sip"),
    QStringLiteral("sips"),        QStringLiteral("tel"),    QStringLiteral("callto"),
    QStringLiteral("xmpp"),        QStringLiteral("git"),    QStringLiteral("svn"),
    QStringLiteral("ms-settings"),
};

// The schemes the user allowed callbacks to go to (encrypted defaults, a list of names).
const QString kCallbackSchemesKey = QStringLiteral("uploadCallbackAllowedSchemes");

bool callbackSchemeAllowed(const QString& scheme) {
    for (const QVariant& v : SecureDefaults::standard().arrayForKey(kCallbackSchemesKey))
        if (v.toString() == scheme)
            return true;
    return false;
}

void allowCallbackScheme(const QString& scheme) {
    QVariantList list = SecureDefaults::standard().arrayForKey(kCallbackSchemesKey);
    if (!list.contains(scheme))
        list << scheme;
    SecureDefaults::standard().setObject(kCallbackSchemesKey, list);
}

// True when the callback carries another address after its scheme (its path, a parameter, in
// plain or percent-encoded once or more): "steam://openurl/https://…", "jar:http://…",
// "app://x?url=http%3A%2F%2F…". The application that opens it would go on to that address.
bool embedsAnotherUrl(const QString& callback) {
    static const QRegularExpression scheme(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*):(//)?"));
    QString rest = callback.mid(callback.indexOf(QLatin1Char(':')) + 1);
    for (int round = 0; round < 4; ++round) {
        for (auto it = scheme.globalMatch(rest); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(2) > 0 ||
                kRefusedCallbackSchemes.contains(m.captured(1).toLower()))
                return true;
        }
        const QString decoded = QUrl::fromPercentEncoding(rest.toUtf8());
        if (decoded == rest)
            break;
        rest = decoded;
    }
    return false;
}

void alert(const QString& identifier, const QString& title, const QString& text,
           const QStringList& buttons, AlertService::Completion done = {}) {
    showWarning(identifier, title, text, buttons, std::move(done));
}

QString actionLabel(const QString& path) {
    if (path.startsWith(QLatin1String("/action/capture")))
        return QStringLiteral("Capture Screen Shot or Recording");
    if (path.startsWith(QLatin1String("/action/upload")))
        return QStringLiteral("Upload File");
    if (path.startsWith(QLatin1String("/action/shorten-url")))
        return QStringLiteral("Shorten an URL");
    return QStringLiteral("Unknown Action");
}

QString item(const QUrlQuery& query, const QString& name) {
    // The first item of a name wins; values arrive decoded.
    const QStringList values = query.allQueryItemValues(name, QUrl::FullyDecoded);
    return values.isEmpty() ? QString() : values.first();
}

bool hasItem(const QUrlQuery& query, const QString& name) {
    return query.hasQueryItem(name);
}

bool defaultOpener(const QString& url) {
    auto result = ProcessRunner::run(
        {QStringLiteral("xdg-open"), {url}, {}, {}, {}, std::chrono::milliseconds(20000)});
    return result && result->succeeded();
}

} // namespace

UrlSchemeHandler::UrlSchemeHandler()
    : m_opener(defaultOpener) {}

UrlSchemeHandler& UrlSchemeHandler::shared() {
    static UrlSchemeHandler handler;
    return handler;
}

const QStringList& UrlSchemeHandler::schemes() {
    static const QStringList list = {kControl, kControlShort, kFlickr, kImgur, kPcloud};
    return list;
}

bool UrlSchemeHandler::isOwnUrl(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon > 0 && schemes().contains(text.left(colon).toLower());
}

CallerIdentity UrlSchemeHandler::callerOfCurrentRequest() {
    return SingleInstance::currentCaller();
}

QString UrlSchemeHandler::requestText(const QString& url) {
    const QUrl u(url);
    QString text = QStringLiteral("Requested Action: %1").arg(actionLabel(u.path()));
    const QUrlQuery query(u);
    if (!u.path().startsWith(QLatin1String("/action/upload")) ||
        !hasItem(query, QStringLiteral("file")))
        return text;
    const QString file = item(query, QStringLiteral("file"));
    const QFileInfo info(file);
    if (info.isDir())
        text += QStringLiteral("\nFolder: %1").arg(file);
    else if (info.isFile())
        text += QStringLiteral("\nFile: %1 (%2)")
                    .arg(file, LandingPageFiller::formatByteCount(info.size()));
    else
        text += QStringLiteral("\nFile: %1").arg(file);
    // What the link is handed to once the upload is done.
    if (const QString callback = item(query, QStringLiteral("callback")); !callback.isEmpty())
        text += QStringLiteral("\nCallback: %1").arg(callback);
    return text;
}

Dict UrlSchemeHandler::redirectParameters(const QString& url) {
    const QUrl u(url);
    Dict out;
    for (const QString& part : {u.fragment(QUrl::FullyEncoded), u.query(QUrl::FullyEncoded)}) {
        for (const QString& piece : part.split(QLatin1Char('&'))) {
            const QStringList kv = piece.split(QLatin1Char('='));
            if (kv.size() >= 2)
                out.insert(kv[0], kv[1]);
        }
    }
    return out;
}

void UrlSchemeHandler::handleURL(const QString& url, const CallerIdentity& caller) {
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    // Dropbox's redirect comes through skyvessel5:///dropbox (act()).
    if (scheme == kFlickr) {
        const QUrlQuery query(u);
        // "skyvessel-flickr://callback?…"; a browser may have written the empty path as "/".
        const bool callback = u.host() == QLatin1String("callback") &&
                              (u.path().isEmpty() || u.path() == QLatin1String("/"));
        if (!callback || !hasItem(query, QStringLiteral("oauth_token")) ||
            !hasItem(query, QStringLiteral("oauth_verifier"))) {
            SV_LOG_WARNING(QStringLiteral("Flickr: Invalid callback URL"));
            return;
        }
        const QString token = item(query, QStringLiteral("oauth_token"));
        auto signIn = PendingSignIns::shared().take(QStringLiteral("flickr"), token);
        if (!signIn) {
            SV_LOG_WARNING(QStringLiteral("Flickr: no sign-in waits for this callback; ignored"));
            return;
        }
        const Dict values{
            {QStringLiteral("token"), token},
            {QStringLiteral("verifier"), item(query, QStringLiteral("oauth_verifier"))}};
        NotificationCenter::defaultCenter().post(notes::FlickrStatusUpdate, values);
        if (signIn->completion)
            signIn->completion(values);
        return;
    }
    if (scheme == kImgur || scheme == kPcloud) {
        const bool imgur = scheme == kImgur;
        const Dict parameters = redirectParameters(url);
        if (imgur && parameters.isEmpty())
            return;
        handleRedirect(imgur ? QStringLiteral("imgur") : QStringLiteral("pcloud"),
                       imgur ? notes::ImgurStatusUpdate : notes::PcloudStatusUpdate, parameters);
        return;
    }
    if (scheme == kControl || scheme == kControlShort)
        handleControl(url, caller);
}

void UrlSchemeHandler::handleRedirect(const QString& provider, const QString& notification,
                                      const Dict& parameters) {
    auto signIn = PendingSignIns::shared().take(
        provider, dict::getString(parameters, QStringLiteral("state")));
    if (!signIn) {
        SV_LOG_WARNING(
            QStringLiteral("A %1 sign-in redirect without a matching sign-in was ignored")
                .arg(provider));
        return;
    }
    NotificationCenter::defaultCenter().post(notification, parameters);
    if (signIn->completion)
        signIn->completion(parameters);
}

void UrlSchemeHandler::handleControl(const QString& url, const CallerIdentity& caller) {
    const QString path = QUrl(url).path();
    SV_LOG_INFO(QStringLiteral("URL scheme path: %1").arg(path));
    SV_LOG_INFO(
        QStringLiteral("URL scheme called by: %1 (%2)").arg(caller.name, caller.bundleIdentifier));
    const QUrlQuery query{QUrl(url)};
    const ControlRequest request{caller, controlgrants::actionOf(path),
                                 item(query, QStringLiteral("file"))};
    if (!path.startsWith(QLatin1String("/action/")) || controlgrants::allows(request)) {
        act(url);
        return;
    }
    // A file that would be refused anyway is refused before anyone is asked about it.
    if (path.startsWith(QLatin1String("/action/upload")) &&
        hasItem(query, QStringLiteral("file"))) {
        const Status file = handedfile::check(item(query, QStringLiteral("file")));
        if (!file && file.error().code != handedfile::kMissing) {
            SV_LOG_WARNING(
                QStringLiteral("URL scheme upload refused: %1").arg(file.error().message));
            AlertService::shared()->show(handedfile::refusalAlert(file.error()));
            return;
        }
    }
    Alert confirm;
    confirm.identifier = QStringLiteral("urlScheme.confirm");
    confirm.title =
        QStringLiteral(
            "%1 (%2) is trying to control Skyvessel. Please confirm that you wish to continue.")
            .arg(caller.name, caller.bundleIdentifier);
    confirm.text = requestText(url);
    // "Allow Always" only for a caller that is known and may be remembered for this action (for
    // an upload, for this file's folder), and only while the user lets other applications
    // control the application.
    const bool always = controlgrants::mayAllowAlways(request);
    if (always && request.action == QLatin1String("upload"))
        confirm.text += QStringLiteral("\n\n\u201cAllow Always\u201d lets %1 upload the files of "
                                       "%2 from now on without asking.")
                            .arg(caller.name, controlgrants::uploadFolder(request.file));
    else if (!always && controlgrants::offeredOnceSwitchedOn(request))
        confirm.text += QStringLiteral("\n\nTo be offered \u201cAllow Always\u201d, turn on "
                                       "\u201c%1\u201d in the General settings.")
                            .arg(settingspagetexts::controlCheck());
    confirm.buttons = {QStringLiteral("Allow Once")};
    if (always)
        confirm.buttons << QStringLiteral("Allow Always");
    confirm.buttons << QStringLiteral("Cancel");
    // Return, a closed window and an alert nobody answers (headless) allow nothing.
    confirm.defaultButton = int(confirm.buttons.size()) - 1;
    AlertService::shared()->show(confirm, [this, url, request, always](const AlertResponse& r) {
        if (r.buttonIndex == 1 && always)
            controlgrants::allowAlways(request);
        if (r.buttonIndex == 0 || (r.buttonIndex == 1 && always))
            act(url);
    });
}

void UrlSchemeHandler::act(const QString& url) {
    const QUrl u(url);
    const QString path = u.path();
    const QUrlQuery query(u);
    QString callback;
    if (!item(query, QStringLiteral("callback")).isEmpty()) {
        callback = item(query, QStringLiteral("callback"));
        SV_LOG_INFO(QStringLiteral("Setting up callback: %1").arg(callback));
    }
    auto captureLater = [](bool selection, bool pretty) {
        QTimer::singleShot(250, QCoreApplication::instance(), [selection, pretty] {
            CaptureOperations::shared().captureAndUploadScreenshot(selection, false, pretty, false);
        });
    };
    if (path == QLatin1String("/action/capture-fullscreen"))
        captureLater(false, false);
    else if (path == QLatin1String("/action/capture-selection"))
        captureLater(true, false);
    else if (path == QLatin1String("/action/capture-pretty"))
        captureLater(true, true);
    else if (path == QLatin1String("/action/capture-recording"))
        CaptureOperations::shared().openScreenRecordingWindow();
    else if (path == QLatin1String("/action/shorten-url")) {
        const QString link = QUrl::fromPercentEncoding(item(query, QStringLiteral("url")).toUtf8());
        SV_LOG_INFO(QStringLiteral("Requesting to shorten %1 via API").arg(link));
        if (!link.isEmpty()) {
            auto shortener = std::make_shared<VXShortenerService>();
            shortener->shorten(link, [shortener](const QString& shortened) {
                SV_LOG_INFO(QStringLiteral("Shortened to: %1").arg(shortened));
            });
        }
    } else if (path.startsWith(QLatin1String("/action/upload"))) {
        if (hasItem(query, QStringLiteral("file")))
            upload(item(query, QStringLiteral("file")), item(query, QStringLiteral("name")),
                   callback);
    } else if (path.startsWith(QLatin1String("/support/")))
        support(path);
    else if (path == QLatin1String("/zoho"))
        zoho({{QStringLiteral("code"), item(query, QStringLiteral("code"))},
              {QStringLiteral("accounts-server"), item(query, QStringLiteral("accounts-server"))},
              {QStringLiteral("state"), item(query, QStringLiteral("state"))}});
    else if (path == QLatin1String("/onedrive")) {
        // The OneDrive page's sign-in and the older editor's sign-in sheet answer here; the
        // sheet's waits for its redirect whole.
        const QString state = item(query, QStringLiteral("state"));
        const QString sheetState =
            QUrlQuery(u.fragment()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        if (PendingSignIns::shared().waitsForCompletion(QStringLiteral("onedrive"),
                                                        sheetState.isEmpty() ? state : sheetState))
            WizardLoginSheet::redirect(QStringLiteral("onedrive"), u);
        else
            onedrivesignin::handleRedirect(item(query, QStringLiteral("code")), state,
                                           item(query, QStringLiteral("error_description")));
    } else if (path == QLatin1String("/dub"))
        dub({{QStringLiteral("code"), item(query, QStringLiteral("code"))},
             {QStringLiteral("state"), item(query, QStringLiteral("state"))}});
    else if (path == QLatin1String("/box"))
        // The values may come in the query or the fragment; only a waiting state counts.
        boxsignin::redirect(redirectParameters(url));
    else if (path == QLatin1String("/dropbox"))
        dropboxsignin::redirect(redirectParameters(url));
}

void UrlSchemeHandler::upload(const QString& file, const QString& name, const QString& callback) {
    const Status accepted = handedfile::check(file);
    if (!accepted && accepted.error().code == handedfile::kMissing) {
        alert(QStringLiteral("urlScheme.noFile"),
              QStringLiteral("Cannot upload file: Path does not exist."), {},
              {QStringLiteral("Close")});
        return;
    }
    if (!accepted) {
        SV_LOG_WARNING(
            QStringLiteral("URL scheme upload refused: %1").arg(accepted.error().message));
        AlertService::shared()->show(handedfile::refusalAlert(accepted.error()));
        return;
    }
    const QFileInfo source(file);
    auto engine = VXSSHUpload::create();
    QString path = source.absoluteFilePath();
    // The given name is only a name: its last component, never a way out of the folder, and
    // nothing in it that the file system or a terminal would take for something else.
    const QString component = outsideName(QFileInfo(name).fileName());
    if (!component.isEmpty() && source.isFile()) {
        auto folder = paths::temporaryFolder();
        if (folder) {
            const QString suffix = source.suffix();
            const QString copy =
                *folder + component + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
            SV_LOG_INFO(QStringLiteral("Copying %1 to %2").arg(path, copy));
            QFile::remove(copy);
            if (QFile::copy(path, copy)) {
                path = copy;
                engine->setIgnoreFilenamePreference(true);
            } else {
                SV_LOG_WARNING(
                    QStringLiteral("Could not copy %1 to %2; the file goes under its own name")
                        .arg(source.absoluteFilePath(), copy));
            }
        }
    }
    if (!callback.isEmpty())
        engine->setUploadCallback([this, callback](const QString& uploaded, const QString& link) {
            dispatch::mainOrNow(
                [this, callback, uploaded, link] { callBack(callback, uploaded, link); });
        });
    engine->upload(path);
}

QString UrlSchemeHandler::callbackUrl(const QString& callback, const QString& file,
                                      const QString& link) {
    const QUrl target(callback, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || scheme.isEmpty() || kRefusedCallbackSchemes.contains(scheme) ||
        schemes().contains(scheme) || scheme.startsWith(QLatin1String("skyvessel")) ||
        embedsAnotherUrl(callback))
        return {};
    QString out = callback;
    out += callback.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    out += QStringLiteral("file=") + QString::fromLatin1(QUrl::toPercentEncoding(file)) +
           QStringLiteral("&url=") + QString::fromLatin1(QUrl::toPercentEncoding(link));
    return out;
}

void UrlSchemeHandler::callBack(const QString& callback, const QString& file, const QString& link) {
    if (file.isEmpty() || link.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Upload callback failed: Missing parameters"));
        return;
    }
    if (callback.startsWith(QLatin1String("http://")) ||
        callback.startsWith(QLatin1String("https://"))) {
        SV_LOG_WARNING(QStringLiteral("HTTP Callbacks are not supported"));
        return;
    }
    const QString url = callbackUrl(callback, file, link);
    if (url.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Callback invalid: %1").arg(callback));
        return;
    }
    const QString scheme = QUrl(callback).scheme().toLower();
    const auto call = [this, url] {
        dispatch::global(dispatch::QoS::Default, [this, url] {
            SV_LOG_INFO(QStringLiteral("Calling callback: %1").arg(url));
            const bool opened = m_opener(url);
            SV_LOG_INFO(QStringLiteral("Callback success: %1").arg(opened ? 1 : 0));
            if (!opened)
                alert(QStringLiteral("urlScheme.callbackFailed"),
                      QStringLiteral("Upload callback failed"),
                      QStringLiteral("The callback URL %1 could not be opened.").arg(url),
                      {QStringLiteral("OK")});
        });
    };
    dispatch::global(dispatch::QoS::Default, [scheme, callback, call] {
        // Only a scheme that an installed application says it opens, and that the user allowed
        // callbacks to go to: asked once for each scheme, naming the application.
        if (!desktopentry::declaredSchemes().contains(scheme)) {
            SV_LOG_WARNING(
                QStringLiteral("Callback invalid: %1 (no installed application opens %2:)")
                    .arg(callback, scheme));
            return;
        }
        const QString program = desktopentry::schemeHandlerName(scheme);
        dispatch::main([scheme, callback, call, program] {
            if (callbackSchemeAllowed(scheme))
                return call();
            Alert ask;
            ask.identifier = QStringLiteral("urlScheme.callbackScheme");
            ask.title = QStringLiteral("Allow upload callbacks to open %1: links with %2?")
                            .arg(scheme, program);
            ask.text = QStringLiteral("The application that asked for the upload wants Skyvessel "
                                      "to open this link when the upload is done:\n%1\n\nIf you "
                                      "allow it, callbacks to %2: links are opened with %3 from "
                                      "now on without asking.")
                           .arg(callback, scheme, program);
            ask.buttons = {QStringLiteral("Allow"), QStringLiteral("Don\u2019t Allow")};
            // Return, a closed window and an alert nobody answers allow nothing.
            ask.defaultButton = 1;
            AlertService::shared()->show(ask, [scheme, callback, call](const AlertResponse& r) {
                if (r.buttonIndex != 0) {
                    SV_LOG_INFO(QStringLiteral("Callback not allowed: %1").arg(callback));
                    return;
                }
                allowCallbackScheme(scheme);
                call();
            });
        });
    });
}

void UrlSchemeHandler::support(const QString& path) {
    if (path == QLatin1String("/support/check-for-update")) {
        alert(QStringLiteral("support.update"),
              QStringLiteral("Skyvessel Support: Check for App Update"),
              QStringLiteral("You have clicked on a support link that helps you to update "
                             "Skyvessel to the latest app "
                             "version. If you proceed, Skyvessel will check if a newer app version "
                             "is available and "
                             "prompt you to install it."),
              {QStringLiteral("Check for Update"), QStringLiteral("Close")},
              [](const AlertResponse& r) {
                  // Updates come from the system's packages: the list of changes says what is new.
                  if (r.buttonIndex == 0 && VXAppDelegate::shared())
                      VXAppDelegate::shared()->openUrl(VXAppController::changelogURL());
              });
    } else if (path == QLatin1String("/support/open-logs")) {
        alert(QStringLiteral("support.logs"),
              QStringLiteral("Skyvessel Support: Navigate to Log Files in the File Manager"),
              QStringLiteral("You have clicked on a support link that helps you to locate the "
                             "Skyvessel log files on "
                             "this computer. If you proceed, Skyvessel will open a file manager window for "
                             "you to access the log "
                             "files and upload them to your support request."),
              {QStringLiteral("Open File Manager"), QStringLiteral("Close")}, [](const AlertResponse& r) {
                  if (r.buttonIndex == 0 && VXAppDelegate::shared())
                      VXAppDelegate::shared()->openLogFileDirectoryInFinder();
              });
    } else if (path == QLatin1String("/support/troubleshooting")) {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->openDiagnosticsWindow();
    } else if (path == QLatin1String("/support/permissions")) {
        alert(
            QStringLiteral("support.permissions"),
            QStringLiteral("Skyvessel Support: App Permissions"),
            QStringLiteral(
                "You have clicked on a support link that helps you to grant Skyvessel the required "
                "permissions in order for all features to work. If you proceed, Skyvessel will "
                "open the "
                "app preferences and navigate to the permissions section."),
            {QStringLiteral("Open Preferences"), QStringLiteral("Close")},
            [](const AlertResponse& r) {
                if (r.buttonIndex != 0 || !VXAppDelegate::shared())
                    return;
                VXAppDelegate::shared()->openSettingsWindow5();
                NotificationCenter::defaultCenter().post(notes::SettingsSplitViewControllerSetIndex,
                                                         {{QStringLiteral("selectionIndex"), 4}},
                                                         VXAppDelegate::shared());
            });
    }
}

void UrlSchemeHandler::zoho(const Dict& query) {
    const QString server = dict::getString(query, QStringLiteral("accounts-server"));
    SV_LOG_INFO(QStringLiteral("Zoho: Using a code with %1").arg(server));
    auto signIn = PendingSignIns::shared().take(QStringLiteral("zoho"),
                                                dict::getString(query, QStringLiteral("state")));
    if (!signIn) {
        SV_LOG_WARNING(
            QStringLiteral("A Zoho sign-in redirect without a matching sign-in was ignored"));
        return;
    }
    // The code goes only to an accounts server of the provider.
    const QUrl serverUrl = QUrl::fromUserInput(server);
    if (!PendingSignIns::allowsHost(*signIn, serverUrl.host())) {
        SV_LOG_WARNING(
            QStringLiteral("Zoho: the accounts server %1 is not one of Zoho's; sign-in refused")
                .arg(server));
        return;
    }
    if (signIn->completion)
        signIn->completion(query);
}

void UrlSchemeHandler::dub(const Dict& query) {
    // The shortener service holds the sign-in (its PKCE verifier) and refuses a foreign state.
    VXShortenerService::handleDubRedirect(dict::getString(query, QStringLiteral("code")),
                                          dict::getString(query, QStringLiteral("state")));
}

} // namespace sv
