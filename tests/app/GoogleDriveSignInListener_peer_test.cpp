// The Google Drive sign-in's loopback listener with the application running, while clients send
// it their request a byte at a time: another user's (nobody's), which are closed unheard, and
// this user's. A second sign-in ends the first one's listener, the real redirect of the second
// is answered and stored, and all along the application's main thread answers a D-Bus call
// within a second.
#include "RunningApp.h"
#include "fakes/FakeGoogleDrive.h"
#include "platform/HttpClient.h"
#include "support/LoopbackClients.h"

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace sv::test;

namespace {

sv::Result<sv::HttpResponse> get(const QString& url) {
    sv::HttpRequest r("GET", url);
    return sv::HttpClient().perform(r);
}

} // namespace

TEST(GoogleDriveSignInListener, DrippingClientsHoldUpNeitherTheRedirectNorTheMainThread) {
    std::string missing;
    if (!RunningApp::hasTools({"secret-tool", "dbus-send"}, &missing))
        GTEST_SKIP() << missing;
    if (auto reason = LoopbackClients::otherUserUnavailable())
        GTEST_SKIP() << reason->toStdString();
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    FakeGoogleDrive fake(server);
    RunningApp app;
    for (const char* host :
         {"hostGoogleAccounts", "hostGoogleOAuth", "hostGoogleDriveApi", "hostGoogleDriveUpload"})
        ASSERT_EQ(app.svtool({"defaults", "write", host, server.baseUrl()}).exitCode, 0);
    ASSERT_EQ(app.svtool({"defaults", "write", "googleDriveClientId", "g-client"}).exitCode, 0);
    ASSERT_TRUE(app.start(&missing)) << missing;

    // A call that the main thread answers (with an error: the text is no link).
    const QString name = app.environment().value("SV_DBUS_NAME");
    const auto mainThreadAnswers = [&] {
        const ProcessRun call = runProcess(
            "dbus-send", {"--session", "--print-reply", "--reply-timeout=1000", "--dest=" + name,
                          "/net/lumeno/Skyvessel", "net.lumeno.Skyvessel.Shorten", "string:none"});
        return call.err.contains("Only http and https links are shortened.");
    };
    ASSERT_TRUE(mainThreadAnswers());

    // The sign-in's authorize address, as the browser got it.
    int signIns = 0;
    const auto signIn = [&]() -> QString {
        const ProcessRun started = app.svtool({"signin", "drive2"});
        if (started.exitCode != 0)
            return {};
        ++signIns;
        QString last;
        waitUntil([&] {
            const QList<QByteArray> lines =
                readFile(RunningApp::browserLog()).trimmed().split('\n');
            last = lines.size() >= signIns ? QString::fromUtf8(lines.last()) : QString();
            return !last.isEmpty();
        });
        return last;
    };
    const auto portOf = [](const QString& authorize) {
        return QUrl(QUrlQuery(QUrl(authorize)).queryItemValue("redirect_uri", QUrl::FullyDecoded))
            .port();
    };
    const auto drip = [](int port) {
        std::vector<std::unique_ptr<LoopbackClients>> clients;
        clients.push_back(
            std::make_unique<LoopbackClients>(port, "slow", 4, LoopbackClients::kNobody));
        clients.push_back(std::make_unique<LoopbackClients>(port, "slow", 2));
        for (auto& c : clients)
            EXPECT_TRUE(c->ready()) << c->errors().toStdString();
        return clients;
    };

    const QString first = signIn();
    ASSERT_FALSE(first.isEmpty());
    auto atFirst = drip(portOf(first));
    ASSERT_TRUE(mainThreadAnswers()) << "while clients drip";

    // A second sign-in ends the first one's listener, with its clients still dripping.
    const QString second = signIn();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NE(portOf(second), portOf(first));
    EXPECT_TRUE(mainThreadAnswers()) << "after the first listener was ended";
    auto atSecond = drip(portOf(second));
    EXPECT_TRUE(mainThreadAnswers());

    // The browser's redirect (the fake sends it on to the listener) is answered and stored.
    const auto answered = get(second);
    ASSERT_TRUE(answered) << answered.error().message.toStdString();
    EXPECT_EQ(answered->status, 200);
    QString key;
    EXPECT_TRUE(waitUntil(
        [&] {
            key = app.svtool({"connections", "list"}).text().section('\t', 1, 1).trimmed();
            return !key.isEmpty() &&
                   !RunningApp::keyring("connection-" + key + "-drive2-rt").isEmpty();
        },
        10000));
    EXPECT_TRUE(mainThreadAnswers());
    EXPECT_EQ(atSecond[0]->finish().answered, 0) << "another user's client got an answer";
    EXPECT_EQ(atFirst[0]->finish().answered, 0) << "another user's client got an answer";
}
