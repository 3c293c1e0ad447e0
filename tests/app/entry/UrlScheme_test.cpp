#include "EntryTestSupport.h"
#include "app/entry/CallerIdentity.h"
#include "app/entry/ControlGrants.h"
#include "app/entry/UrlSchemeHandler.h"
#include "platform/HeadlessAlertService.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserNotificationCenter.h"
#include "store/services/PendingSignIns.h"
#include "transports/TransportTestSupport.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;

namespace {

const QString kAllowed = QStringLiteral("externalAppIsAllowedToControlSkyvessel");
const QString kAllowList =
    QStringLiteral("externalAppIsAllowedToControlSkyvessel_allowedBundleIdentifiers");
const QString kCallbackSchemes = QStringLiteral("uploadCallbackAllowedSchemes");

CallerIdentity browser() {
    CallerIdentity c;
    c.name = QStringLiteral("firefox");
    c.bundleIdentifier = QStringLiteral("/usr/lib/firefox/firefox");
    return c;
}

class UrlScheme : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        addConnection(QStringLiteral("sftp"));
        m_scripted = std::make_shared<test::ScriptedAlerts>();
        AlertService::setShared(m_scripted);
        SecureDefaults::standard().setBool(kAllowed, false);
        controlgrants::reset();
        SecureDefaults::standard().remove(kCallbackSchemes);
        // Another application that declares its own scheme, and a calendar that takes webcal:
        // links, both installed for the user.
        test::writeFile(".local/share/applications/myapp.desktop",
                        "[Desktop Entry]\nType=Application\nName=My App\nExec=myapp %u\n"
                        "MimeType=x-scheme-handler/myapp;\n");
        test::writeFile(".local/share/applications/calendar.desktop",
                        "[Desktop Entry]\nType=Application\nName=Calendar\nExec=calendar %u\n"
                        "MimeType=x-scheme-handler/webcal;x-scheme-handler/mailto;\n");
        handler().setOpener([this](const QString& url) {
            m_opened << url;
            return true;
        });
    }
    UrlSchemeHandler& handler() { return UrlSchemeHandler::shared(); }
    // The browser shortens and uploads the files of `file`'s folder without being asked.
    static void allowBrowserAlways(const QString& file) {
        SecureDefaults::standard().setBool(kAllowed, true);
        controlgrants::allowAlways({browser(), QStringLiteral("shorten-url"), {}});
        controlgrants::allowAlways({browser(), QStringLiteral("upload"), file});
    }
    void open(const QString& url, const CallerIdentity& caller = {}) {
        handler().handleURL(url, caller);
        settle();
        dispatch::waitForGlobalQueues();
        settle();
    }
    static QString uploadUrl(const QString& file, const QString& extra = {}) {
        return QStringLiteral("skyvessel5:///action/upload?file=") +
               QString::fromLatin1(QUrl::toPercentEncoding(file)) + extra;
    }
    std::shared_ptr<test::ScriptedAlerts> m_scripted;
    QStringList m_opened;
};

TEST_F(UrlScheme, CallbacksAreEncodedStrictlyAndOnlyGoToAnotherApplicationsScheme) {
    const QString file = QStringLiteral("/home/me/a b&c=d?.png");
    const QString link = QStringLiteral("https://x.test/p?q=1&r=2#f");
    const QString encoded = QStringLiteral("file=%2Fhome%2Fme%2Fa%20b%26c%3Dd%3F.png&url=https%3A%"
                                           "2F%2Fx.test%2Fp%3Fq%3D1%26r%3D2%23f");
    struct Case {
        const char* callback;
        QString expected; // empty: never called back
    };
    const Case cases[] = {
        {"myapp://done", "myapp://done?" + encoded},
        {"myapp://done?id=7", "myapp://done?id=7&" + encoded},
        {"https://evil.test/steal", {}},
        {"http://evil.test/", {}},
        {"file:///tmp/x", {}},
        {"skyvessel5:///action/upload", {}},
        {"skyvessel-imgur://x", {}},
        {"javascript:alert(1)", {}},
        {"no scheme at all", {}},
        {"webcal://evil.test/cal", {}},
        {"dav://evil.test/", {}},
        {"davs://evil.test/", {}},
        {"rtsp://evil.test/", {}},
        {"nfs://evil.test/", {}},
        {"ws://evil.test/", {}},
        {"wss://evil.test/", {}},
        {"ldap://evil.test/", {}},
        {"irc://evil.test/", {}},
        {"mailto:me@evil.test", {}},
        {"view-source:http://evil.test/", {}},
        {"WebCal://evil.test/", {}},
        // A callback that hands the application another address to go to.
        {"steam://openurl/https://evil.test/", {}},
        {"jar:http://evil.test/x.jar!/", {}},
        {"myapp://open?url=http://evil.test/", {}},
        {"myapp://open?url=http%3A%2F%2Fevil.test%2F", {}},
        {"myapp://open?url=http%253A%252F%252Fevil.test", {}},
        {"myapp:javascript:alert(1)", {}},
        {"myapp://open/file:/etc/passwd", {}},
        {"myapp://open?at=12:30", "myapp://open?at=12:30&" + encoded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        EXPECT_EQ(UrlSchemeHandler::callbackUrl(QString::fromLatin1(c.callback), file, link),
                  c.expected);
    }
}

TEST_F(UrlScheme, AnUploadIsConfirmedThenCallsTheCallerBack) {
    const QString path = file(QStringLiteral("shot.png"));
    m_scripted->answers = {{0, {}}, {0, {}}}; // Allow Once, then the callback's scheme: Allow
    open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("myapp://done?id=1")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.isEmpty(); }));
    ASSERT_EQ(m_scripted->ids(), (QStringList{"urlScheme.confirm", "urlScheme.callbackScheme"}));
    EXPECT_EQ(m_scripted->shown[0].title, "firefox (/usr/lib/firefox/firefox) is trying to control "
                                          "Skyvessel. Please confirm that you wish to continue.");
    EXPECT_TRUE(m_scripted->shown[0].text.startsWith("Requested Action: Upload File\nFile: " +
                                                     path +
                                                     " (8 bytes)\nCallback: myapp://done?id=1\n"))
        << m_scripted->shown[0].text.toStdString();
    // The scheme's question names it, the application that opens it and the callback.
    EXPECT_EQ(m_scripted->shown[1].title,
              "Allow upload callbacks to open myapp: links with My App?");
    EXPECT_TRUE(m_scripted->shown[1].text.contains("\nmyapp://done?id=1\n"))
        << m_scripted->shown[1].text.toStdString();
    EXPECT_EQ(m_scripted->shown[1].buttons, (QStringList{"Allow", "Don\u2019t Allow"}));
    EXPECT_EQ(m_scripted->shown[1].defaultButton, 1) << "the refusal is the default";
    EXPECT_EQ(m_scripted->shown[0].buttons, (QStringList{"Allow Once", "Cancel"}))
        << "nothing is remembered while other applications may not control Skyvessel";
    EXPECT_EQ(m_scripted->shown[0].defaultButton, 1) << "the refusal is the default";
    ASSERT_EQ(m_calls.size(), 1u);
    const QUrl called(m_opened.first());
    EXPECT_EQ(called.scheme(), "myapp");
    EXPECT_TRUE(m_opened.first().startsWith("myapp://done?id=1&file="))
        << m_opened.first().toStdString();
    EXPECT_TRUE(m_opened.first().contains("&url=https%3A%2F%2Fexample.test%2F"))
        << m_opened.first().toStdString();
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(kAllowed)) << "Allow Once remembers nothing";

    // The scheme is allowed from now on: the next callback to it asks nothing more.
    m_opened.clear();
    m_scripted->shown.clear();
    m_scripted->answers = {{0, {}}};
    open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("myapp://again")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.isEmpty(); }));
    EXPECT_EQ(m_scripted->ids(), QStringList{"urlScheme.confirm"});

    // A web callback is never opened, even after a successful upload.
    m_opened.clear();
    m_scripted->answers = {{0, {}}};
    open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("https://evil.test/")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 3; }));
    settle();
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UrlScheme, ACallbackToASchemeTheUserDidNotAllowIsNotOpened) {
    const QString path = file(QStringLiteral("refused.txt"));
    allowBrowserAlways(path);
    // Asked, and not allowed: nothing is opened, and the next callback to the scheme asks again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        m_scripted->shown.clear();
        m_scripted->answers = {{1, {}}}; // Don't Allow
        open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("myapp://done")), browser());
        ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == size_t(round); }));
        ASSERT_TRUE(test::waitUntil([&] { return !m_scripted->shown.isEmpty(); }));
        settle();
        dispatch::waitForGlobalQueues();
        EXPECT_EQ(m_scripted->ids(), QStringList{"urlScheme.callbackScheme"});
        EXPECT_TRUE(m_opened.isEmpty());
    }
    EXPECT_FALSE(SecureDefaults::standard().contains(kCallbackSchemes));
}

CallerIdentity caller(const QString& name, const QString& identifier) {
    CallerIdentity c;
    c.name = name;
    c.bundleIdentifier = identifier;
    return c;
}

TEST_F(UrlScheme, AllowAlwaysHoldsForOneCallerAndOneActionAndSwitchesNothingOn) {
    const QString shot = file(QStringLiteral("shot.png"));
    const QString secret = test::writeFile("secret.txt", "secret\n");
    const QString shorten = QStringLiteral("skyvessel5:///action/shorten-url");
    const CallerIdentity script =
        caller(QStringLiteral("tool.py"), QStringLiteral("/usr/bin/python3.11 /home/me/tool.py"));
    const CallerIdentity launcher =
        caller(QStringLiteral("skyvessel"), test::home() + QStringLiteral("/.local/bin/skyvessel"));
    const QStringList once{"Allow Once", "Cancel"};
    const QStringList always{"Allow Once", "Allow Always", "Cancel"};
    struct Step {
        const char* name;
        bool control; // "Let other applications control Skyvessel"
        QString url;
        CallerIdentity caller;
        QStringList buttons; // empty: not asked
        QString answer;
        bool uploads;
    };
    const Step steps[] = {
        {"control off: nothing is remembered, so nothing is offered for always", false,
         uploadUrl(shot), browser(), once, "Allow Always", false},
        {"control off, Allow Once", false, uploadUrl(shot), browser(), once, "Allow Once", true},
        {"control on: Allow Always for the files of that folder", true, uploadUrl(shot), browser(),
         always, "Allow Always", true},
        {"the same folder: not asked", true, uploadUrl(shot), browser(), {}, {}, true},
        {"a file of the home folder itself: always asked", true, uploadUrl(secret), browser(), once,
         "Cancel", false},
        {"another action of the same caller", true, shorten, browser(), always, "Cancel", false},
        {"another caller, the same folder", true, uploadUrl(shot), script, always, "Cancel", false},
        {"an unknown caller", true, uploadUrl(shot), {}, once, "Allow Always", false},
        {"this application's own launcher", true, uploadUrl(shot), launcher, once, "Allow Always",
         false},
        {"control off again: the grant waits", false, uploadUrl(shot), browser(), once, "Cancel",
         false},
    };
    size_t uploads = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        SecureDefaults::standard().setBool(kAllowed, s.control);
        m_scripted->shown.clear();
        // An answer the alert does not offer is its default, the last button.
        const qsizetype index = s.buttons.indexOf(s.answer);
        m_scripted->answers = {{int(index < 0 ? s.buttons.size() - 1 : index), {}}};
        open(s.url, s.caller);
        uploads += s.uploads ? 1 : 0;
        test::waitUntil([&] { return m_calls.size() == uploads; });
        settle();
        EXPECT_EQ(m_calls.size(), uploads);
        ASSERT_EQ(m_scripted->shown.size(), s.buttons.isEmpty() ? 0 : 1);
        EXPECT_EQ(SecureDefaults::standard().boolForKey(kAllowed), s.control)
            << "answering never switches control by other applications";
        if (s.buttons.isEmpty())
            continue;
        const Alert& asked = m_scripted->shown[0];
        EXPECT_EQ(asked.buttons, s.buttons);
        EXPECT_EQ(asked.defaultButton, s.buttons.size() - 1) << "the refusal is the default";
        // What "Allow Always" would allow, or how to be offered it.
        const QString scope = QStringLiteral("\u201cAllow Always\u201d lets firefox upload the "
                                             "files of %1 from now on without asking.")
                                  .arg(QFileInfo(shot).canonicalPath());
        EXPECT_EQ(asked.text.contains(scope),
                  s.buttons == always && s.caller.name == "firefox" && s.url != shorten)
            << asked.text.toStdString();
        EXPECT_EQ(asked.text.contains("turn on \u201cLet other applications control "
                                      "Skyvessel\u201d in the General settings"),
                  !s.control && s.caller.identified())
            << asked.text.toStdString();
    }
    EXPECT_TRUE(UserDefaults::standard().arrayForKey(kAllowList).isEmpty())
        << "the earlier list is only read";
}

// What runs without asking and what may be allowed always, for each caller, action and file.
TEST_F(UrlScheme, GrantsCoverOneCallerOneActionAndForAnUploadOneFolder) {
    const QString home = QFileInfo(test::home()).canonicalFilePath();
    const QString shots = home + QStringLiteral("/Pictures/shots");
    const QString granted = test::writeFile("Pictures/shots/a.png", "a");
    const QString below = test::writeFile("Pictures/shots/sub/b.png", "b");
    const QString inHome = test::writeFile("secret.txt", "s");
    const QString hidden = test::writeFile(".ssh/id_test", "k");
    const QString link = shots + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(inHome, link));
    const CallerIdentity script =
        caller(QStringLiteral("tool.py"), QStringLiteral("/usr/bin/python3.11 /home/me/tool.py"));
    const CallerIdentity earlier =
        caller(QStringLiteral("oldapp"), QStringLiteral("/usr/bin/oldapp"));
    const CallerIdentity launcher =
        caller(QStringLiteral("skyvessel"), home + QStringLiteral("/.local/bin/skyvessel"));
    const CallerIdentity wrapper =
        caller(QStringLiteral("skyvessel"), QStringLiteral("/usr/bin/dash /home/me/bin/skyvessel"));
    const CallerIdentity tool = caller(QStringLiteral("svtool"), QStringLiteral("/opt/sv/svtool"));

    SecureDefaults::standard().setBool(kAllowed, true);
    controlgrants::allowAlways({browser(), QStringLiteral("shorten-url"), {}});
    controlgrants::allowAlways({browser(), QStringLiteral("upload"), granted});
    // The earlier form: callers by their identifier alone (also this application's launcher, and
    // what was never an identifier).
    UserDefaults::standard().setObject(
        kAllowList,
        QVariantList{"/usr/bin/oldapp", "/usr/bin/python3.11", launcher.bundleIdentifier,
                     wrapper.bundleIdentifier, QVariantMap{{"x", 1}}, 7});
    struct Row {
        const char* name;
        CallerIdentity caller;
        QString path;
        QString file;
        bool allowed;
        bool always; // "Allow Always" offered when asked
    } rows[] = {
        {"granted action", browser(), "/action/shorten-url", {}, true, true},
        {"another action", browser(), "/action/capture-selection", {}, false, true},
        {"a file of the granted folder", browser(), "/action/upload", granted, true, true},
        {"any upload path", browser(), "/action/upload-file", granted, true, true},
        {"a file in a folder below it", browser(), "/action/upload", below, false, true},
        {"a file in the home folder", browser(), "/action/upload", inHome, false, false},
        {"a file in a hidden folder", browser(), "/action/upload", hidden, false, false},
        {"a link in the granted folder to a file elsewhere", browser(), "/action/upload", link,
         false, false},
        {"a folder", browser(), "/action/upload", shots + "/sub", false, false},
        {"a missing file", browser(), "/action/upload", shots + "/gone.png", false, false},
        {"an action that does nothing", browser(), "/action/capture", {}, false, false},
        {"another caller", script, "/action/shorten-url", {}, false, true},
        {"an earlier grant: any action but the upload",
         earlier,
         "/action/capture-pretty",
         {},
         true,
         true},
        {"an earlier grant does not upload", earlier, "/action/upload", granted, false, true},
        {"this application's launcher, granted earlier",
         launcher,
         "/action/shorten-url",
         {},
         false,
         false},
        {"a script named like it", wrapper, "/action/shorten-url", {}, false, false},
        {"svtool", tool, "/action/shorten-url", {}, false, false},
        {"an unknown caller", {}, "/action/shorten-url", {}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ControlRequest request{row.caller, controlgrants::actionOf(row.path), row.file};
        EXPECT_EQ(controlgrants::allows(request), row.allowed);
        EXPECT_EQ(controlgrants::mayAllowAlways(request), row.always);
    }
    // Switched off: everything asks, and nothing is offered for always.
    SecureDefaults::standard().setBool(kAllowed, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("switched off: ") + row.name);
        const ControlRequest request{row.caller, controlgrants::actionOf(row.path), row.file};
        EXPECT_FALSE(controlgrants::allows(request));
        EXPECT_FALSE(controlgrants::mayAllowAlways(request));
        EXPECT_EQ(controlgrants::offeredOnceSwitchedOn(request), row.always);
    }
}

TEST_F(UrlScheme, PathsAreMatchedAsTheirTestsSayAndNamesStayInTheTemporaryFolder) {
    const QString path = file(QStringLiteral("report.pdf"));
    allowBrowserAlways(path);

    // "/action/capture" alone asks with its label and does nothing; the capture paths are exact.
    SecureDefaults::standard().setBool(kAllowed, false);
    m_scripted->answers = {{0, {}}};
    open(QStringLiteral("skyvessel5:///action/capture"), browser());
    EXPECT_EQ(m_scripted->shown.value(0).text,
              "Requested Action: Capture Screen Shot or Recording");
    SecureDefaults::standard().setBool(kAllowed, true);

    // Anything after "/action/upload" is still the upload; the name loses its folders.
    open(uploadUrl(path, "&name=" + QUrl::toPercentEncoding("../../../etc/cron.d/job")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    const QString given = m_calls[0].context.givenPath;
    EXPECT_TRUE(given.endsWith("/job.pdf")) << given.toStdString();
    EXPECT_TRUE(paths::isInside(given, *paths::temporaryFolder())) << given.toStdString();
    EXPECT_TRUE(QFile::exists(path)) << "the source file is copied, not moved";

    m_scripted->shown.clear();
    open(QStringLiteral("skyvessel5:///action/upload-anything?file=") + test::home() +
             "/files/missing.png",
         browser());
    // A missing file is in no granted folder: asked about (Allow Once), then it is missing.
    EXPECT_EQ(m_scripted->ids(), (QStringList{"urlScheme.confirm", "urlScheme.noFile"}));
    EXPECT_EQ(m_scripted->shown.value(1).title, "Cannot upload file: Path does not exist.");

    m_scripted->shown.clear();
    open(QStringLiteral("skyvessel5:///support/open-logs"));
    EXPECT_EQ(m_scripted->ids(), QStringList{"support.logs"})
        << "support links need no confirmation";
    EXPECT_EQ(m_calls.size(), 1u);
}

TEST_F(UrlScheme, RedirectsAreTakenOnlyForAWaitingSignInWithItsState) {
    QList<Dict> imgur, flickr;
    ScopedObserver i(notes::ImgurStatusUpdate, [&](const Notification& n) { imgur << n.userInfo; });
    ScopedObserver f(notes::FlickrStatusUpdate,
                     [&](const Notification& n) { flickr << n.userInfo; });

    open(QStringLiteral("skyvessel-imgur://callback#access_token=AT&state=forged"));
    EXPECT_TRUE(imgur.isEmpty()) << "no sign-in waits";
    const QString state = PendingSignIns::shared().begin(QStringLiteral("imgur"), {});
    open(QStringLiteral("skyvessel-imgur://callback"));
    EXPECT_TRUE(imgur.isEmpty()) << "nothing in it";
    open(QStringLiteral("skyvessel-imgur://callback#access_token=AT&refresh_token=RT&state=") +
         state + "&account_username=me");
    ASSERT_EQ(imgur.size(), 1);
    EXPECT_EQ(dict::getString(imgur[0], "access_token"), "AT");
    EXPECT_EQ(dict::getString(imgur[0], "account_username"), "me");
    open(QStringLiteral("skyvessel-imgur://callback#access_token=AT2&state=") + state);
    EXPECT_EQ(imgur.size(), 1) << "a redirect is taken once";

    PendingSignIns::shared().beginWithState(QStringLiteral("flickr"), QStringLiteral("REQ"), {});
    open(QStringLiteral("skyvessel-flickr://callback?oauth_token=REQ"));
    EXPECT_TRUE(flickr.isEmpty()) << "no verifier";
    open(QStringLiteral("skyvessel-flickr://callback?oauth_token=REQ&oauth_verifier=V"));
    ASSERT_EQ(flickr.size(), 1);
    EXPECT_EQ(flickr[0], (Dict{{"token", "REQ"}, {"verifier", "V"}}));

    // The code goes only to the provider's own accounts server.
    QList<Dict> codes;
    const QStringList zohoHosts{QStringLiteral("accounts.zoho.eu")};
    QString zoho = PendingSignIns::shared().begin(QStringLiteral("zoho"), zohoHosts,
                                                  [&](const Dict& d) { codes << d; });
    open(
        QStringLiteral("skyvessel5:///zoho?code=C&accounts-server=https%3A%2F%2Fevil.test&state=") +
        zoho);
    EXPECT_TRUE(codes.isEmpty());
    zoho = PendingSignIns::shared().begin(QStringLiteral("zoho"), zohoHosts,
                                          [&](const Dict& d) { codes << d; });
    open(QStringLiteral(
             "skyvessel5:///zoho?code=C&accounts-server=https%3A%2F%2Faccounts.zoho.eu&state=") +
         zoho);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(dict::getString(codes[0], "code"), "C");
}

TEST_F(UrlScheme, ALinkToShortenIsShortenedCopiedAndAnnounced) {
    allowBrowserAlways({});
    auto notifications = std::make_shared<test::RecordingNotifications>();
    UserNotificationCenter::setCurrent(notifications);
    auto clipboard = std::make_shared<MemoryClipboard>();
    Clipboard::setShared(clipboard);
    const QString link = QStringLiteral("https://example.test/a-long-link");
    open(QStringLiteral("skyvessel5:///action/shorten-url?url=") +
             QString::fromLatin1(QUrl::toPercentEncoding(link)),
         browser());
    EXPECT_TRUE(test::waitUntil([&] { return !notifications->titles().isEmpty(); }));
    EXPECT_EQ(notifications->titles(), QStringList{QStringLiteral("URL has been shortened!")});
    EXPECT_EQ(notifications->bodies(), QStringList{link});
    EXPECT_TRUE(test::waitUntil([&] { return clipboard->text() == link; }));
    EXPECT_TRUE(m_calls.empty()) << "nothing is uploaded";
    UserNotificationCenter::setCurrent(nullptr);
    Clipboard::setShared(nullptr);
}

TEST_F(UrlScheme, ACallbackGoesOnlyToASchemeThatAnInstalledEntryDeclares) {
    // Allowed by the user, every one of them: only the declared ones of the application go.
    SecureDefaults::standard().setObject(kCallbackSchemes,
                                         QVariantList{"webcal", "mailto", "other", "myapp"});
    const QString path = file(QStringLiteral("called.txt"));
    allowBrowserAlways(path);
    struct Row {
        const char* callback;
        bool called;
    } rows[] = {
        {"webcal://evil.test/cal", false}, // declared by the calendar, but a network scheme
        {"mailto:me@evil.test", false},
        {"other://done", false}, // no installed entry declares it
        {"myapp://done?id=3", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.callback);
        m_opened.clear();
        const size_t before = m_calls.size();
        open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding(row.callback)), browser());
        ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == before + 1; }));
        if (row.called) {
            ASSERT_TRUE(test::waitUntil([&] { return !m_opened.isEmpty(); }));
        }
        settle();
        dispatch::waitForGlobalQueues();
        ASSERT_EQ(m_opened.size(), row.called ? 1 : 0);
        if (row.called) {
            EXPECT_TRUE(m_opened.first().startsWith("myapp://done?id=3&file="))
                << m_opened.first().toStdString();
        }
    }
}

TEST_F(UrlScheme, FilesThatAreNoRegularFilesAreRefusedBeforeAnyoneIsAsked) {
    const QString fifo = test::home() + QStringLiteral("/files/pipe");
    QDir().mkpath(test::home() + QStringLiteral("/files"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString file;
        QString title;
    } rows[] = {
        {fifo, "Cannot upload file: Not a regular file or folder."},
        {QStringLiteral("/dev/zero"), "Cannot upload file: Files of the system are not uploaded."},
        {QStringLiteral("/proc/self/environ"),
         "Cannot upload file: Files of the system are not uploaded."},
    };
    for (const bool approved : {false, true}) {
        if (approved)
            allowBrowserAlways(file(QStringLiteral("approved.txt")));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.file.toStdString() + (approved ? ", approved caller" : ""));
            m_scripted->shown.clear();
            m_scripted->answers = {{0, {}}}; // Allow Once, were anyone asked
            open(uploadUrl(row.file, "&name=x"), browser());
            ASSERT_EQ(m_scripted->ids(), QStringList{"upload.refusedFile"});
            EXPECT_EQ(m_scripted->shown[0].title, row.title);
            EXPECT_EQ(m_scripted->shown[0].text, row.file);
        }
    }
    settle();
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(UrlScheme, TheGivenNameLosesWhatCouldHideOrDisguiseIt) {
    const QString path = file(QStringLiteral("scan.pdf"));
    allowBrowserAlways(path);
    struct Row {
        QString name;
        QString uploaded; // the file name the upload is handed
    } rows[] = {
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab.pdf")},
        {QStringLiteral(".hidden\n") + QChar(0x202E) + QStringLiteral("fdp"),
         QStringLiteral("hiddenfdp.pdf")},
        {QStringLiteral("--help"), QStringLiteral("help.pdf")},
        {QStringLiteral("\x1b[2J"), QStringLiteral("[2J.pdf")},
        {QStringLiteral("..."), QStringLiteral("scan.pdf")}, // nothing left: its own name
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        const size_t before = m_calls.size();
        open(uploadUrl(path, "&name=" + QUrl::toPercentEncoding(row.name)), browser());
        ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == before + 1; }));
        const QString given = m_calls.back().context.givenPath;
        EXPECT_EQ(QFileInfo(given).fileName(), row.uploaded) << given.toStdString();
    }
}

TEST_F(UrlScheme, AConfirmationNobodyAnswersAllowsNothing) {
    // As the application runs without a display: alerts are logged and answered from a file.
    AlertService::setShared(std::make_shared<HeadlessAlertService>());
    qunsetenv("SV_ALERT_ANSWERS");
    const QString path = file(QStringLiteral("unasked.txt"));
    open(uploadUrl(path), browser());
    const QString log = test::home() + "/alerts.jsonl";
    ASSERT_TRUE(test::waitUntil([&] { return test::readFile(log).contains("urlScheme.confirm"); }));
    settle();
    EXPECT_TRUE(m_calls.empty());
    const QList<QByteArray> lines = test::readFile(log).trimmed().split('\n');
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(last.value("id").toString(), "urlScheme.confirm");
    EXPECT_EQ(last.value("answer").toString(), "Cancel");

    // The answers file still answers.
    qputenv("SV_ALERT_ANSWERS",
            test::writeFile("answers.json", R"({"urlScheme.confirm": "Allow Once"})").toUtf8());
    open(uploadUrl(path), browser());
    EXPECT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    qunsetenv("SV_ALERT_ANSWERS");
}

QString real(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// A /proc of the test's own: each process with its stat, its executable and working folder
// links and its arguments.
class FakeProc {
public:
    QString root = test::home() + QStringLiteral("/proc");

    void add(qint64 pid, qint64 parent, const QString& exe, const QStringList& argv = {},
             const QString& comm = {}, const QString& cwd = {}) {
        const QString dir = QStringLiteral("%1/%2").arg(root).arg(pid);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString name = comm.isEmpty() ? QFileInfo(exe).fileName() : comm;
        test::writeFile(dir + "/comm", name.toUtf8() + "\n");
        test::writeFile(
            dir + "/stat",
            QStringLiteral("%1 (%2) S %3 1 1 0").arg(pid).arg(name).arg(parent).toUtf8());
        if (!exe.isEmpty())
            QFile::link(exe, dir + "/exe");
        QFile::link(cwd.isEmpty() ? test::home() : cwd, dir + "/cwd");
        QByteArray cmdline;
        for (const QString& a : argv.isEmpty() ? QStringList{exe} : argv)
            cmdline += a.toUtf8() + '\0';
        test::writeFile(dir + "/cmdline", cmdline);
    }
};

TEST(CallerIdentification, TheTreeIsWalkedPastLaunchersToTheApplication) {
    FakeProc proc;
    const QString xdgOpen = real(test::writeFile("system/bin/xdg-open", "#!/bin/sh\n"));
    const QString self = QStringLiteral("/home/me/.local/bin/skyvessel");
    const auto launchers = [&](const QString& program) {
        return program == xdgOpen || program == self;
    };
    proc.add(200, 150, "/usr/lib/firefox-esr/firefox-esr");
    proc.add(300, 200, "/usr/bin/dash", {"/bin/sh", xdgOpen, "skyvessel5:///x"}, "xdg-open");
    proc.add(400, 300, self);
    proc.add(500, 500, "/usr/bin/dash", {"sh", "-c", "skyvessel"});
    proc.add(600, 1, "/opt/odd/app", {}, "a) b");

    const CallerIdentity found = CallerIdentification::identify(400, proc.root, launchers);
    EXPECT_EQ(found.name, "firefox-esr");
    EXPECT_EQ(found.bundleIdentifier, "/usr/lib/firefox-esr/firefox-esr");
    EXPECT_EQ(CallerIdentification::identify(600, proc.root, launchers).bundleIdentifier,
              "/opt/odd/app")
        << "a name with a parenthesis";
    for (qint64 pid : {qint64(500), qint64(1), qint64(0), qint64(999)}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(CallerIdentification::identify(pid, proc.root, launchers).identified());
    }
    EXPECT_EQ(CallerIdentity().name, "Unknown App");
}

TEST(CallerIdentification, ACallerIsKnownByItsExecutableAndItsScriptNeverByItsName) {
    FakeProc proc;
    const QString self = QStringLiteral("/home/me/.local/bin/skyvessel");
    const QString xdgOpen = real(test::writeFile("system/bin/xdg-open", "#!/bin/sh\n"));
    const QString tool = real(test::writeFile("scripts/tool.py", "print()\n"));
    const QString other = real(test::writeFile("scripts/other.py", "print()\n"));
    const QString shellScript = real(test::writeFile("scripts/share.sh", "#!/bin/sh\n"));
    const auto launchers = [&](const QString& program) {
        return program == xdgOpen || program == self;
    };
    const QString python = QStringLiteral("/usr/bin/python3.11");
    proc.add(100, 1, "/usr/bin/gnome-terminal-server");
    struct Row {
        const char* name;
        QString exe;
        QStringList argv;
        QString comm;
        QString expectedName;
        QString expectedIdentifier; // "unknown": unidentified
    } rows[] = {
        {"a script, as its shebang runs it",
         python,
         {"/usr/bin/python3", tool},
         "tool.py",
         "tool.py",
         python + " " + tool},
        {"another script of the same interpreter",
         python,
         {"python3", "-u", other},
         {},
         "other.py",
         python + " " + other},
        {"a relative script, from its working folder",
         python,
         {"python3", "scripts/tool.py"},
         {},
         "tool.py",
         python + " " + tool},
        {"a shell script",
         "/usr/bin/bash",
         {"bash", "-e", shellScript},
         {},
         "share.sh",
         "/usr/bin/bash " + shellScript},
        {"python -c", python, {"python3", "-c", "import os"}, {}, "python3.11", "unknown"},
        {"an option with a value before a granted script",
         python,
         {"python3", "-W", tool, "-c", "x"},
         {},
         "python3.11",
         "unknown"},
        {"a program that calls itself xdg-open",
         "/home/me/bin/tool",
         {"xdg-open", "x"},
         "xdg-open",
         "tool",
         "/home/me/bin/tool"},
        {"a shell that calls itself xdg-open, running its own script",
         "/usr/bin/dash",
         {"xdg-open", shellScript},
         "xdg-open",
         "share.sh",
         "/usr/bin/dash " + shellScript},
        {"the real xdg-open",
         "/usr/bin/dash",
         {"/bin/sh", xdgOpen, "x"},
         "xdg-open",
         "gnome-terminal-server",
         "/usr/bin/gnome-terminal-server"},
        {"a shell without a script passes on",
         "/usr/bin/bash",
         {"bash"},
         {},
         "gnome-terminal-server",
         "/usr/bin/gnome-terminal-server"},
        {"a process whose executable cannot be read",
         QString(),
         {},
         "firefox",
         "Unknown App",
         "unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        proc.add(200, 100, row.exe, row.argv, row.comm);
        proc.add(300, 200, self);
        const CallerIdentity found = CallerIdentification::identify(300, proc.root, launchers);
        EXPECT_EQ(found.name, row.expectedName);
        EXPECT_EQ(found.bundleIdentifier, row.expectedIdentifier);
    }
}

TEST(CallerIdentification, ScriptsAreTakenOnlyWhereTheArgumentsLeaveNoDoubt) {
    const QString folder = test::home() + QStringLiteral("/scripts2");
    const QString script = real(test::writeFile("scripts2/run.pl", "1;\n"));
    struct Row {
        const char* interpreter;
        QStringList arguments;
        QString script;
    } rows[] = {
        {"/usr/bin/perl", {"run.pl", "x"}, script},
        {"/usr/bin/perl", {"-w", "--", "run.pl"}, script},
        {"/usr/bin/perl5.36.0", {"-e", "print 1", "run.pl"}, {}},
        {"/usr/bin/node", {"--inspect", "run.pl"}, {}},
        {"/usr/bin/ruby3.1", {"-w", script}, script},
        {"/bin/sh", {"-ec", "run.pl"}, {}},
        {"/bin/sh", {"--norc", "run.pl"}, script},
        {"/usr/bin/python3", {"-"}, {}},
        {"/usr/bin/python3", {"missing.py"}, {}},
        {"/usr/bin/python3", {"-m", "run"}, {}},
        {"/usr/bin/firefox", {"run.pl"}, {}}, // no interpreter
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.interpreter) + " " + row.arguments.join(' ').toStdString());
        EXPECT_EQ(CallerIdentification::scriptOf(row.interpreter, row.arguments, folder),
                  row.script);
    }
    EXPECT_TRUE(CallerIdentification::scriptOf("/usr/bin/python3", {"run.pl"}, {}).isEmpty())
        << "a relative script without a known working folder";
}

TEST(CallerIdentification, LaunchersCountOnlyWhereTheSystemInstalledThem) {
    // The user's own xdg-open (the tests may run as root: then it belongs to another user), and
    // one of root's in a folder that anyone may write to.
    const QString copy = test::writeFile("bin/xdg-open", "#!/bin/sh\n");
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), 65534, 65534), 0);
    }
    const QString open = test::writeFile("shared/xdg-open", "#!/bin/sh\n");
    ::chmod(QFile::encodeName(test::home() + "/shared").constData(), 01777);
    const QString env = QFileInfo(QStringLiteral("/usr/bin/env")).canonicalFilePath();
    ASSERT_FALSE(env.isEmpty());
    EXPECT_TRUE(CallerIdentification::isInstalledLauncher(env));
    EXPECT_FALSE(CallerIdentification::isInstalledLauncher(copy)) << "the user's own xdg-open";
    EXPECT_FALSE(CallerIdentification::isInstalledLauncher(open)) << "in a shared folder";
    EXPECT_FALSE(CallerIdentification::isInstalledLauncher(QStringLiteral("/usr/bin/true")))
        << "not a launcher";
    EXPECT_FALSE(CallerIdentification::isInstalledLauncher(QStringLiteral("/nonexistent/env")));
    // This application's own programs pass a request on, wherever they are installed.
    EXPECT_TRUE(CallerIdentification::isInstalledLauncher(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()));
    for (const char* own : {"/home/me/.local/bin/skyvessel", "/opt/build/src/app/skyvessel",
                            "/opt/build/tools/svtool/svtool"}) {
        SCOPED_TRACE(own);
        EXPECT_TRUE(CallerIdentification::isInstalledLauncher(QString::fromLatin1(own)));
    }
}

TEST(CallerIdentification, AnotherCopyOfThisProgramIsWalkedPastAsTheRunningOneIs) {
    // The desktop entry starts the installed program while a build of it runs, or the other
    // way round: what started that copy is the caller, and with nothing before it no one is.
    FakeProc proc;
    const QString installed = test::home() + QStringLiteral("/.local/bin/skyvessel");
    const QString wrapper =
        real(test::writeFile("bin/skyvessel", "#!/bin/sh\nexec skyvessel-5 \"$@\"\n"));
    proc.add(100, 1, "/usr/bin/gnome-terminal-server");
    proc.add(200, 100, "/opt/app/bin/notes");
    proc.add(300, 200, installed, {installed, "skyvessel5:///action/shorten-url"});
    proc.add(310, 200, "/usr/bin/dash", {"/bin/sh", wrapper, "skyvessel5:///x"});
    proc.add(320, 310, "/opt/build/src/app/skyvessel");
    proc.add(400, 1, installed);
    proc.add(410, 400, "/usr/bin/bash", {"bash", "-c", "skyvessel x"});
    for (const qint64 pid : {qint64(300), qint64(310), qint64(320)}) {
        SCOPED_TRACE(pid);
        const CallerIdentity found = CallerIdentification::identify(pid, proc.root);
        EXPECT_EQ(found.name, "notes");
        EXPECT_EQ(found.bundleIdentifier, "/opt/app/bin/notes");
    }
    for (const qint64 pid : {qint64(400), qint64(410)}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(CallerIdentification::identify(pid, proc.root).identified());
    }
}

} // namespace
