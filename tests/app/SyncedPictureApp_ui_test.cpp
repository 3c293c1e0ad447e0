// A record that another computer wrote into the sync folder names its local picture by any path
// it likes: here a FIFO in the sync folder. "Copy Image to Clipboard" and "Annotate…" on that
// row, run in the application on the X display, tell the user that the picture is not read,
// and the application's main thread keeps answering on the bus throughout.
#include "RunningApp.h"
#include "store/sync/ChangeSet.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

// Whether the application's main thread answered "ConnectionNames" within a second.
bool answersWithinASecond(const RunningApp& app) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        app.dbusName(), QStringLiteral("/net/lumeno/Skyvessel"),
        QStringLiteral("net.lumeno.Skyvessel"), QStringLiteral("ConnectionNames"));
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 1000).type() ==
           QDBusMessage::ReplyMessage;
}

// The change set of another device that brings one upload whose local file is `localUrl`.
QByteArray changeSetOfAnotherDevice(const QString& device, const QString& identifier,
                                    const QString& localUrl) {
    ensemble::Change change;
    change.entity = ensemble::Entity::Upload;
    change.identifier = identifier;
    change.op = ensemble::Op::Insert;
    change.time = double(QDateTime::currentSecsSinceEpoch());
    change.device = device;
    change.values = {{"date", QDateTime::currentDateTimeUtc()},
                     {"url", QStringLiteral("https://files.example/holiday.png")},
                     {"directUrl", QStringLiteral("https://files.example/holiday.png")},
                     {"originalFilename", QStringLiteral("holiday.png")},
                     {"localUrl", localUrl},
                     {"uploadType", QStringLiteral("sftp")},
                     {"uploadedTo", QStringLiteral("/srv/holiday.png")},
                     {"isImage", true}};
    return ensemble::encode({device, 1, false, QDateTime::currentDateTimeUtc(), {change}});
}

} // namespace

TEST(SyncedPictureApp, APictureThatIsAFifoIsRefusedWhileTheApplicationKeepsAnswering) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (scripts/test provides one)";
    const QString sync = makeFolder(QStringLiteral("Sync Folder"));
    const QString fifo = sync + QStringLiteral("/pic.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    RunningApp app;
    app.environment().remove(QStringLiteral("QT_QPA_PLATFORM"));
    std::string why;
    ASSERT_TRUE(app.svtoolAll(RunningApp::returningUser(), &why)) << why;
    ASSERT_EQ(app.svtool({"defaults", "write", "syncFolder", sync}).exitCode, 0);
    ASSERT_EQ(app.svtool({"sync", "pass"}).text(), QStringLiteral("joined"));
    const QString other = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString identifier = QStringLiteral("synced-holiday");
    writeFile(sync + QStringLiteral("/History/Skyvessel6/") + other + QStringLiteral("/") +
                  ensemble::fileName(1),
              changeSetOfAnotherDevice(other, identifier, fifo));
    ASSERT_EQ(app.svtool({"sync", "pass"}).text(), QStringLiteral("merged"));
    ASSERT_TRUE(app.svtool({"history", "list", "--json"}).out.contains(identifier.toUtf8()));

    ASSERT_TRUE(app.start(&why)) << why;
    ASSERT_TRUE(answersWithinASecond(app));
    const struct {
        const char* action;
        const char* told;
    } cases[] = {
        {"pbCopyBinary", "The image of holiday.png cannot be copied"},
        {"annotate", "The image of holiday.png cannot be annotated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const qsizetype from = RunningApp::alerts().size();
        const ProcessRun ran = app.run(programPath("skyvessel"), {"--popover-action", identifier,
                                                                  QString::fromLatin1(c.action)});
        EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        // Every call is answered within a second until the user has been told.
        bool answering = true;
        bool told = false;
        waitUntil(
            [&] {
                answering = answering && answersWithinASecond(app);
                const QList<QJsonObject> alerts = RunningApp::alerts();
                for (qsizetype i = from; i < alerts.size(); ++i)
                    told = told || alerts.at(i).value("title").toString() == QLatin1String(c.told);
                return told || !answering;
            },
            20000);
        EXPECT_TRUE(answering) << "the main thread did not answer within a second";
        ASSERT_TRUE(told);
        const QJsonObject alert = RunningApp::alerts().last();
        EXPECT_TRUE(
            alert.value("text").toString().contains(fifo + " is not read: it is no regular file"))
            << alert.value("text").toString().toStdString();
        EXPECT_TRUE(answersWithinASecond(app));
    }
}
