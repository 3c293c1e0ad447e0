#include "EntryTestSupport.h"
#include "app/entry/SkyvesselDBusService.h"
#include "app/entry/VXUploadFileIntent.h"
#include "platform/Paths.h"
#include "upload/UploadFixture.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv;

namespace {

class DBusService : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        VXCoreDataService::sharedInstance().saveConnections({});
        m_name = QStringLiteral("net.lumeno.Skyvessel.Test%1").arg(::getpid());
        m_service = std::make_unique<SkyvesselDBusService>();
        ASSERT_TRUE(m_service->registerOn(QDBusConnection::sessionBus(), m_name));
        m_client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client")));
        ASSERT_TRUE(m_client->isConnected());
    }
    void TearDown() override {
        QDBusConnection::sessionBus().unregisterService(m_name);
        QDBusConnection::sessionBus().unregisterObject(kDBusObjectPath);
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        UploadFixture::TearDown();
    }
    // Calls a method from the other connection while the event loop runs.
    QDBusMessage call(const QString& method, const QVariantList& arguments) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(m_name, kDBusObjectPath, kDBusServiceName, method);
        m.setArguments(arguments);
        QDBusPendingCall pending = m_client->asyncCall(m, 20000);
        EXPECT_TRUE(test::waitUntil([&] { return pending.isFinished(); }, 20000));
        return pending.reply();
    }
    QString m_name;
    std::unique_ptr<SkyvesselDBusService> m_service;
    std::unique_ptr<QDBusConnection> m_client;
};

TEST_F(DBusService, AnUploadAnswersWithItsLinkOrAnError) {
    addConnection("sftp");
    const QString path = file("note.txt");
    QDBusMessage reply = call("UploadFile", {path, QString(), false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(reply.arguments().value(0).toString().startsWith("https://example.test/"));

    struct Case {
        const char* name;
        QVariantList arguments;
    };
    const Case cases[] = {
        {"a relative path", {"note.txt", QString(), false}},
        {"no file there", {test::home() + "/files/none.txt", QString(), false}},
        {"a folder", {test::home() + "/files", QString(), false}},
        {"a FIFO", {test::home() + "/files/pipe", QString(), false}},
        {"a device", {"/dev/zero", QString(), false}},
        {"a file of the system", {"/proc/self/environ", QString(), false}},
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(test::home() + "/files/pipe").constData(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply = call("UploadFile", c.arguments);
        EXPECT_EQ(reply.errorName(), "net.lumeno.Skyvessel.Error.InvalidArgs");
        EXPECT_TRUE(reply.errorMessage().contains(c.arguments[0].toString()))
            << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(m_calls.size(), 1u) << "only the first file was uploaded";
    reply = call("Capture", {"selection"});
    EXPECT_EQ(reply.errorName(), "net.lumeno.Skyvessel.Error.Failed");
    EXPECT_EQ(reply.errorMessage(),
              "Capturing the screen is not available in this version of Skyvessel.");
}

TEST_F(DBusService, TextBecomesAFileInTheSupportFolderAndFilesQueueBehindTheFirst) {
    addConnection("sftp");
    call("UploadText", {QString()});
    call("UploadText", {QStringLiteral("hello")});
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    const QString given = m_calls[0].context.givenPath;
    EXPECT_TRUE(
        QFileInfo(given).fileName().contains(QRegularExpression("^pb-[A-Za-z0-9]{10}\\.txt$")))
        << given.toStdString();
    EXPECT_EQ(QFileInfo(given).absolutePath() + "/", *paths::applicationFolder());

    m_calls.clear();
    UserDefaults::standard().setBool("zipMultipleFiles", false);
    call("UploadFiles", {QStringList{file("1.txt"), file("2.txt"), file("3.txt"), file("4.txt")}});
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 4; }));
    EXPECT_TRUE(m_calls[0].context.givenPath.endsWith("1.txt"));
    EXPECT_TRUE(m_calls[3].context.givenPath.endsWith("4.txt"));
    UserDefaults::standard().remove("zipMultipleFiles");
}

TEST_F(DBusService, TheIntentUsesTheFirstConnectionOfItsNameAndAnswersOnce) {
    const QString first = addConnection("sftp");
    VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) -> Status {
        Dict r = all.value(first).toMap();
        r.insert("name", "Same");
        all.insert(first, r);
        return {};
    });
    const QString second = addConnection("ftp");
    VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) -> Status {
        Dict r = all.value(second).toMap();
        r.insert("name", "Same");
        all.insert(second, r);
        return {};
    });
    VXCoreDataService::sharedInstance().setActiveConnection(second);
    EXPECT_EQ(UploadIntentHandler::connectionFor("Same"), first);
    EXPECT_EQ(UploadIntentHandler::connectionFor("same"), second) << "names match exactly";
    EXPECT_EQ(UploadIntentHandler::connectionFor("Nobody"), second);

    m_autoComplete = false;
    QList<VXUploadFileIntentResponse> responses;
    UploadIntentHandler::handleUploadFile(
        {file("i.txt"), "Same", true},
        [&](const VXUploadFileIntentResponse& r) { responses << r; });
    ASSERT_TRUE(test::waitUntil([&] { return m_calls.size() == 1; }));
    EXPECT_EQ(m_calls[0].context.connectionKey, first);
    m_calls[0].upload->reportSuccess("https://x.test/i");
    m_calls[0].upload->reportSuccess("https://x.test/again");
    settle();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0].code, VXUploadFileIntentResponse::kSuccess);
    EXPECT_EQ(responses[0].url, QUrl("https://x.test/i"));

    responses.clear();
    UploadIntentHandler::handleUploadFile(
        {}, [&](const VXUploadFileIntentResponse& r) { responses << r; });
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0].code, VXUploadFileIntentResponse::kFailure);
}

TEST_F(DBusService, WithoutANameTheUserWhoAsksToBeAskedGetsTheChooser) {
    const QString first = addConnection("sftp");
    const QString second = addConnection("ftp");
    VXCoreDataService::sharedInstance().setActiveConnection(first);
    SecureDefaults::standard().setBool("alwaysAskForConnection", true);

    // Picked in the chooser: the link of that connection's upload.
    ConnectionChooserSelection picked;
    picked.connectionKey = second;
    m_environment->choices.push_back(picked);
    QDBusMessage reply = call("UploadFile", {file("asked.png"), QString(), false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(m_environment->chooserShown, 1);
    EXPECT_EQ(m_environment->chooserFilename, "asked.png");
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].context.connectionKey, second);

    // Dismissed: an error, and nothing uploaded.
    reply = call("UploadFile", {file("dismissed.png"), QString(), false});
    EXPECT_EQ(reply.errorName(), "net.lumeno.Skyvessel.Error.Failed");
    EXPECT_EQ(m_environment->chooserShown, 2);
    EXPECT_EQ(m_calls.size(), 1u);

    // A name still chooses its connection without asking, and so does every call once the
    // setting is off.
    VXCoreDataService::sharedInstance().updateConnections([&](Dict& all, QString&) -> Status {
        Dict r = all.value(second).toMap();
        r.insert("name", "Named");
        all.insert(second, r);
        return {};
    });
    reply = call("UploadFile", {file("named.png"), QStringLiteral("Named"), false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    SecureDefaults::standard().setBool("alwaysAskForConnection", false);
    reply = call("UploadFile", {file("plain.png"), QString(), false});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(m_environment->chooserShown, 2);
    ASSERT_EQ(m_calls.size(), 3u);
    EXPECT_EQ(m_calls[1].context.connectionKey, second);
    EXPECT_EQ(m_calls[2].context.connectionKey, first);
    SecureDefaults::standard().remove("alwaysAskForConnection");
}

} // namespace
