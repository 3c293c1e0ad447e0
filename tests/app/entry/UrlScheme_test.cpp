#include "EntryTestSupport.h"
#include "app/entry/CallerIdentity.h"
#include "app/entry/UrlSchemeHandler.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "store/services/PendingSignIns.h"
#include "platform/MemoryClipboard.h"
#include "platform/UserNotificationCenter.h"
#include "transports/TransportTestSupport.h"
#include "upload/UploadFixture.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sv;

namespace {

const QString kAllowed = QStringLiteral("externalAppIsAllowedToControlSkyvessel");
const QString kAllowList =
    QStringLiteral("externalAppIsAllowedToControlSkyvessel_allowedBundleIdentifiers");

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
        UserDefaults::standard().remove(kAllowList);
        handler().setSchemeOwner([](const QString& scheme) {
            return scheme == QLatin1String("myapp") ? QStringLiteral("myapp.desktop") : QString();
        });
        handler().setOpener([this](const QString& url) {
            m_opened << url;
            return true;
        });
    }
    UrlSchemeHandler& handler() { return UrlSchemeHandler::shared(); }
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        EXPECT_EQ(UrlSchemeHandler::callbackUrl(QString::fromLatin1(c.callback), file, link),
                  c.expected);
    }
}

TEST_F(UrlScheme, AnUploadIsConfirmedThenCallsTheCallerBack) {
    const QString path = file(QStringLiteral("shot.png"));
    m_scripted->answers = {{0, {}}}; // Allow Once
    open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("myapp://done?id=1")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return !m_opened.isEmpty(); }));
    ASSERT_EQ(m_scripted->ids(), QStringList{"urlScheme.confirm"});
    EXPECT_EQ(m_scripted->shown[0].title, "firefox (/usr/lib/firefox/firefox) is trying to control "
                                          "Skyvessel. Please confirm that you wish to continue.");
    EXPECT_EQ(m_scripted->shown[0].text, "Requested Action: Upload File");
    EXPECT_EQ(m_scripted->shown[0].buttons, (QStringList{"Allow Once", "Allow Always", "Cancel"}));
    ASSERT_EQ(m_calls.size(), 1u);
    const QUrl called(m_opened.first());
    EXPECT_EQ(called.scheme(), "myapp");
    EXPECT_TRUE(m_opened.first().startsWith("myapp://done?id=1&file="))
        << m_opened.first().toStdString();
    EXPECT_TRUE(m_opened.first().contains("&url=https%3A%2F%2Fexample.test%2F"))
        << m_opened.first().toStdString();
    EXPECT_FALSE(SecureDefaults::standard().boolForKey(kAllowed)) << "Allow Once remembers nothing";

    // A web callback is never opened, even after a successful upload.
    m_opened.clear();
    m_scripted->answers = {{0, {}}};
    open(uploadUrl(path, "&callback=" + QUrl::toPercentEncoding("https://evil.test/")), browser());
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 2; }));
    settle();
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(UrlScheme, ApprovalsAreRememberedOnlyForIdentifiedCallers) {
    const QString path = file(QStringLiteral("a.txt"));
    struct Step {
        const char* name;
        CallerIdentity caller;
        int answer; // -1: no alert expected
        bool uploads;
    };
    const Step steps[] = {
        {"unknown caller, Allow Always: this one request", {}, 1, true},
        {"the unknown caller is asked again", {}, 2, false},
        {"browser, Allow Always", browser(), 1, true},
        {"the browser is not asked again", browser(), -1, true},
    };
    size_t uploads = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        m_scripted->shown.clear();
        if (s.answer >= 0)
            m_scripted->answers = {{s.answer, {}}};
        open(uploadUrl(path), s.caller);
        uploads += s.uploads ? 1 : 0;
        test::waitUntil([&] { return m_calls.size() == uploads; });
        EXPECT_EQ(m_scripted->shown.size(), s.answer >= 0 ? 1 : 0);
        EXPECT_EQ(m_calls.size(), uploads);
    }
    EXPECT_EQ(UserDefaults::standard().object(kAllowList).toList(),
              QVariantList{"/usr/lib/firefox/firefox"});
    // With the permission switched off, a listed caller is asked again.
    SecureDefaults::standard().setBool(kAllowed, false);
    m_scripted->shown.clear();
    m_scripted->answers = {{2, {}}};
    open(uploadUrl(path), browser());
    EXPECT_EQ(m_scripted->ids(), QStringList{"urlScheme.confirm"});
}

TEST_F(UrlScheme, PathsAreMatchedAsTheirTestsSayAndNamesStayInTheTemporaryFolder) {
    SecureDefaults::standard().setBool(kAllowed, true);
    UserDefaults::standard().setObject(kAllowList, QVariantList{browser().bundleIdentifier});
    const QString path = file(QStringLiteral("report.pdf"));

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
    EXPECT_EQ(m_scripted->ids(), QStringList{"urlScheme.noFile"});
    EXPECT_EQ(m_scripted->shown.value(0).title, "Cannot upload file: Path does not exist.");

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
    SecureDefaults::standard().setBool(kAllowed, true);
    UserDefaults::standard().setObject(kAllowList, QVariantList{browser().bundleIdentifier});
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

TEST(CallerIdentification, TheTreeIsWalkedPastLaunchersToTheApplication) {
    const QString proc = test::home() + QStringLiteral("/proc");
    auto process = [&](qint64 pid, const QString& name, qint64 parent, const QString& exe) {
        const QString dir = QStringLiteral("%1/%2").arg(proc).arg(pid);
        QDir().mkpath(dir);
        test::writeFile(QStringLiteral("proc/%1/comm").arg(pid), name.toUtf8() + "\n");
        test::writeFile(
            QStringLiteral("proc/%1/stat").arg(pid),
            QStringLiteral("%1 (%2) S %3 1 1 0").arg(pid).arg(name).arg(parent).toUtf8());
        QFile::remove(dir + "/exe");
        QFile::link(exe, dir + "/exe");
    };
    process(200, "firefox-esr", 150, "/usr/lib/firefox-esr/firefox-esr");
    process(300, "xdg-open", 200, "/usr/bin/dash");
    process(400, "skyvessel", 300, "/home/me/.local/bin/skyvessel");
    process(500, "sh", 500, "/usr/bin/dash");
    process(600, "a) b", 1, "/opt/odd/app");

    const CallerIdentity found = CallerIdentification::identify(400, proc);
    EXPECT_EQ(found.name, "firefox-esr");
    EXPECT_EQ(found.bundleIdentifier, "/usr/lib/firefox-esr/firefox-esr");
    EXPECT_EQ(CallerIdentification::identify(600, proc).bundleIdentifier, "/opt/odd/app")
        << "a name with a parenthesis";
    for (qint64 pid : {qint64(500), qint64(1), qint64(0), qint64(999)}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(CallerIdentification::identify(pid, proc).identified());
    }
    EXPECT_EQ(CallerIdentity().name, "Unknown App");
}

} // namespace
