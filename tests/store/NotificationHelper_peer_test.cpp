// User notifications against a notification server of our own on the session bus: what Notify
// receives, the off switch, pictures, the signals coming back, and a bus without a server.

#include "StoreFixture.h"
#include "fakes/FakeNotificationServer.h"
#include "platform/DBusUserNotificationCenter.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "store/services/NotificationHelper.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <mutex>

namespace sv {
namespace {

using test::FakeNotificationServer;
using test::NotifyCall;

// Runs the main thread's event loop until `done` or a generous limit (a wait, not a measurement).
template <typename F> bool spinUntil(F done) {
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool haveSessionBus() {
    return QDBusConnection::sessionBus().isConnected();
}

class NotificationHelperTest : public test::StoreFixture {
protected:
    void SetUp() override {
        if (!haveSessionBus())
            GTEST_SKIP() << "no session bus (run inside dbus-run-session)";
        StoreFixture::SetUp();
        ASSERT_TRUE(m_server.start());
        m_center = std::make_unique<DBusUserNotificationCenter>();
        m_helper = std::make_unique<NotificationHelper>(*m_center, secure(), plain());
    }

    QList<NotifyCall> post(const QString& title, const QString& body = {},
                           const QString& image = {}, const Dict& userInfo = {}) {
        m_titles << title;
        m_helper->notify(title, body, image, userInfo);
        dispatch::waitForGlobalQueues();
        return ownCalls();
    }
    // Other test programs' uploads notify on the same session bus: only this test's count.
    QList<NotifyCall> ownCalls() {
        QList<NotifyCall> own;
        for (const NotifyCall& call : m_server.calls())
            if (m_titles.contains(call.summary))
                own << call;
        return own;
    }
    QStringList m_titles;

    QString writePicture(const QString& name, QRgb colour) {
        const QString path = test::home() + QLatin1Char('/') + name;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    FakeNotificationServer m_server;
    std::unique_ptr<DBusUserNotificationCenter> m_center;
    std::unique_ptr<NotificationHelper> m_helper;
};

TEST_F(NotificationHelperTest, TitleOnlyNotification) {
    const QList<NotifyCall> calls = post(QStringLiteral("URL copied to clipboard"));
    ASSERT_EQ(calls.size(), 1);
    const NotifyCall& call = calls[0];
    EXPECT_EQ(call.appName, "Skyvessel");
    EXPECT_EQ(call.replacesId, 0u) << "no notification replaces an earlier one";
    EXPECT_EQ(call.summary, "URL copied to clipboard");
    EXPECT_EQ(call.body, "");
    EXPECT_FALSE(call.hints.contains("image-path"));
    EXPECT_TRUE(call.hints.value("suppress-sound").toBool()) << "silent while the sound is off";
    EXPECT_FALSE(call.hints.contains("sound-name"));
    EXPECT_EQ(call.timeout, -1);
}

TEST_F(NotificationHelperTest, UploadNotificationWithPictureAndSound) {
    plain().setBool(NotificationHelper::kSoundKey, true);
    const QString picture = writePicture(QStringLiteral("shot one.png"), qRgb(255, 0, 0));
    const QList<NotifyCall> calls =
        post(QStringLiteral("shot one.png"), QStringLiteral("File successfully uploaded!"),
             QUrl::fromLocalFile(picture).toString(), {{"url", "https://x.test/a"}});
    ASSERT_EQ(calls.size(), 1);
    const NotifyCall& call = calls[0];
    EXPECT_EQ(call.body, "File successfully uploaded!");
    EXPECT_EQ(call.hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_FALSE(call.hints.contains("suppress-sound"));

    const QUrl image(call.hints.value("image-path").toString());
    ASSERT_TRUE(image.isLocalFile()) << call.hints.value("image-path").toString().toStdString();
    const QString copy = image.toLocalFile();
    EXPECT_NE(copy, picture) << "the server gets a copy that outlives the original";
    EXPECT_TRUE(copy.endsWith("/shot one.png"));
    EXPECT_TRUE(paths::isInside(copy, paths::temporaryFolder().value()));
    QFile::remove(picture);
    EXPECT_EQ(QImage(copy).pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(NotificationHelperTest, StaleFileOfTheSameNameIsNeverShown) {
    // An earlier picture of the same name in the temporary folder must not stand in for this one.
    const QString stale = paths::temporaryFolder().value() + QStringLiteral("same.png");
    QImage old(4, 4, QImage::Format_RGB32);
    old.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(old.save(stale, "PNG"));
    const QString picture = writePicture(QStringLiteral("same.png"), qRgb(0, 255, 0));

    const QList<NotifyCall> calls = post(QStringLiteral("t"), {}, picture);
    ASSERT_EQ(calls.size(), 1);
    const QString shown = QUrl(calls[0].hints.value("image-path").toString()).toLocalFile();
    EXPECT_EQ(QImage(shown).pixel(0, 0), qRgb(0, 255, 0));
}

TEST_F(NotificationHelperTest, UnusablePicturesAreLeftOut) {
    const QString notAPicture = test::home() + QStringLiteral("/notes.png");
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    for (const QString& image : {test::home() + QStringLiteral("/gone.png"), notAPicture}) {
        const qsizetype before = ownCalls().size();
        const QList<NotifyCall> calls = post(QStringLiteral("t"), QStringLiteral("b"), image);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_FALSE(calls.last().hints.contains("image-path")) << image.toStdString();
    }
}

TEST_F(NotificationHelperTest, SwitchedOffPostsNothing) {
    ASSERT_TRUE(secure().setBool(NotificationHelper::kNotificationsOffKey, true).ok());
    EXPECT_TRUE(post(QStringLiteral("t"), QStringLiteral("b")).isEmpty());
    ASSERT_TRUE(secure().setBool(NotificationHelper::kNotificationsOffKey, false).ok());
    EXPECT_EQ(post(QStringLiteral("t"), QStringLiteral("b")).size(), 1);
}

TEST_F(NotificationHelperTest, EveryRequestHasItsOwnUpperCaseIdentifier) {
    const auto a = m_helper->makeRequest("t", {}, {}, {});
    const auto b = m_helper->makeRequest("t", {}, {}, {});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->identifier.size(), 36);
    EXPECT_EQ(a->identifier, a->identifier.toUpper());
    EXPECT_NE(a->identifier, b->identifier);
}

TEST_F(NotificationHelperTest, ActionsAndClosingReachTheHandlersWithTheRequest) {
    QString actionId, actionKey, closedId;
    Dict actionInfo;
    int closedReason = 0;
    m_center->setActionHandler([&](const QString& id, const QString& key, const Dict& info) {
        actionId = id;
        actionKey = key;
        actionInfo = info;
    });
    m_center->setClosedHandler([&](const QString& id, int reason) {
        closedId = id;
        closedReason = reason;
    });
    UserNotificationRequest request;
    request.identifier = QStringLiteral("REQ-1");
    request.title = QStringLiteral("t");
    request.userInfo = {{"url", "https://x.test/a"}};
    request.actions = {QStringLiteral("default"), QString()};
    m_titles << request.title;
    ASSERT_TRUE(m_center->add(request).ok());
    ASSERT_EQ(ownCalls().size(), 1);
    EXPECT_EQ(ownCalls()[0].actions, QStringList({"default", ""}));

    // A signal for another program's notification is ignored; ours arrive with the request.
    m_server.emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("default")});
    m_server.emitSignal(QStringLiteral("ActionInvoked"), {uint(101), QStringLiteral("default")});
    ASSERT_TRUE(spinUntil([&] { return !actionId.isEmpty(); }));
    EXPECT_EQ(actionId, "REQ-1");
    EXPECT_EQ(actionKey, "default");
    EXPECT_EQ(actionInfo.value("url").toString(), "https://x.test/a");

    m_server.emitSignal(QStringLiteral("NotificationClosed"), {uint(101), uint(2)});
    ASSERT_TRUE(spinUntil([&] { return !closedId.isEmpty(); }));
    EXPECT_EQ(closedId, "REQ-1");
    EXPECT_EQ(closedReason, 2);
}

TEST_F(NotificationHelperTest, BusMonitorSeesTheNotifyCall) {
    // dbus-monitor, an independent reader of the wire, sees what the server was sent.
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--session"),
                   QStringLiteral("interface='org.freedesktop.Notifications',member='Notify'")});
    if (!monitor.waitForStarted(10000))
        GTEST_SKIP() << "dbus-monitor is not installed";
    QByteArray seen;
    const auto read = [&] {
        seen += monitor.readAllStandardOutput();
        return seen;
    };
    // It reports losing its own name once it has become a monitor.
    ASSERT_TRUE(spinUntil([&] { return read().contains("NameLost"); }));

    const QString picture = writePicture(QStringLiteral("wire.png"), qRgb(1, 2, 3));
    post(QStringLiteral("Wire title"), QStringLiteral("Wire body"), picture);
    // The hints follow the body in the call, and the monitor may print a message in pieces:
    // wait for the part after the body, then take what is left once it ended.
    ASSERT_TRUE(spinUntil([&] { return read().contains("\"image-path\""); }))
        << seen.toStdString();
    monitor.terminate();
    monitor.waitForFinished(10000);
    read();
    EXPECT_TRUE(seen.contains("string \"Wire body\""));
    EXPECT_TRUE(seen.contains("member=Notify"));
    EXPECT_TRUE(seen.contains("string \"Skyvessel\""));
    EXPECT_TRUE(seen.contains("string \"Wire title\""));
    EXPECT_TRUE(seen.contains("string \"image-path\""));
}

TEST(DBusUserNotificationCenterTest, MissingServiceIsAnErrorNotACrash) {
    if (!haveSessionBus())
        GTEST_SKIP() << "no session bus (run inside dbus-run-session)";
    DBusUserNotificationCenter center;
    UserNotificationRequest request;
    request.identifier = QStringLiteral("X");
    request.title = QStringLiteral("t");
    const Status status = center.add(request);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "The notification could not be shown.");

    // Through the helper the failure stays silent for the caller.
    UserDefaults plain(test::home() + QStringLiteral("/d.plist"));
    SecureDefaults secure(plain);
    secure.setSecret(makeApplicationSecret());
    NotificationHelper(center, secure, plain).notify(QStringLiteral("t"));
    dispatch::waitForGlobalQueues();
}

} // namespace
} // namespace sv
