// The sync folder's files are outside input for the running application: a key-value file or a
// design that is a FIFO, a link to /dev/zero or a link to one of the user's private files is
// refused (logged once) when the Sync and Landing Page settings pages read them, when the
// synced design is loaded and when the settings or a design are pushed (a push also waits for
// the folder's lock, which another program may hold), and the application keeps answering on
// the bus within a second throughout.

#include "RunningApp.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sv::test;

namespace {

QString logText() {
    QString text;
    QStringList folders{home() + "/.local/state/Skyvessel 5/logs"};
    if (qEnvironmentVariableIsSet("XDG_STATE_HOME"))
        folders << qEnvironmentVariable("XDG_STATE_HOME") + "/Skyvessel 5/logs";
    folders.removeDuplicates();
    for (const QString& folder : std::as_const(folders)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({"*.log"}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

// A call that the application answers on its main thread ("Shorten" refuses what is no link
// at once); the time it took, or -1 without an answer within a second.
qint64 answerTime(const RunningApp& app) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        app.dbusName(), QStringLiteral("/net/lumeno/Skyvessel"),
        QStringLiteral("net.lumeno.Skyvessel"), QStringLiteral("Shorten"));
    call << QStringLiteral("no link");
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ErrorMessage ||
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return -1;
    return timer.elapsed();
}

// The alerts shown since the first `from` of the log whose id is `id`.
QList<QJsonObject> alertsSince(qsizetype from, const QString& id) {
    QList<QJsonObject> found;
    const QList<QJsonObject> all = RunningApp::alerts();
    for (qsizetype i = from; i < all.size(); ++i)
        if (all.at(i).value("id").toString() == id)
            found << all.at(i);
    return found;
}

// Waits for `done` while calling the application on the bus; the slowest answer (-1 when one
// did not come within a second).
qint64 slowestAnswerUntil(const RunningApp& app, const std::function<bool()>& done) {
    qint64 slowest = 0;
    const bool ended = waitUntil(
        [&] {
            const qint64 took = answerTime(app);
            slowest = took < 0 || slowest < 0 ? -1 : std::max(slowest, took);
            return done();
        },
        30000);
    EXPECT_TRUE(ended);
    return slowest;
}

} // namespace

TEST(SyncFolderInput, FifosDevicesAndLinksAreRefusedAndTheApplicationStaysResponsive) {
    const QString sync = makeFolder(QStringLiteral("Sync Folder"));
    ASSERT_TRUE(QDir().mkpath(sync + "/Documents"));
    const QString secret =
        writeFile(QStringLiteral("private/id_secret"), "PRIVATE KEY of the user");
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    RunningApp app;
    ASSERT_EQ(app.svtool({"defaults", "write", "syncFolder", sync}).exitCode, 0);
    std::string why;
    ASSERT_TRUE(app.start(&why)) << why;
    ASSERT_GE(answerTime(app), 0) << "the application answers before anything is in the folder";

    struct Hazard {
        const char* what;
        std::function<bool(const QString& path)> make;
        const char* logged; // what the log says of the refused file
    };
    const std::vector<Hazard> hazards = {
        {"a FIFO",
         [](const QString& path) {
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         },
         "it is no regular file"},
        {"a link to /dev/zero",
         [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "it is a symbolic link"},
        {"a link to a private file",
         [&secret](const QString& path) { return QFile::link(secret, path); },
         "it is a symbolic link"},
    };
    for (const Hazard& hazard : hazards) {
        SCOPED_TRACE(hazard.what);
        const QString kv = sync + "/kv.plist";
        const QString design = sync + "/Documents/customLandingPageSync.html";
        for (const QString& path : {kv, design}) {
            QFile::remove(path);
            ASSERT_TRUE(hazard.make(path)) << path.toStdString();
        }
        // The pages read the folder as they open; "loadLp" loads the synced design.
        for (const char* page :
             {"settings:VC_Sync", "settings:VC_LandingPage", "settings:VC_Sync:loadLp"}) {
            const ProcessRun shown = app.run(programPath("skyvessel"), {"--show", page});
            EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            // The hand-over is answered at once; the page reads the folder after it.
            for (int i = 0; i < 5; ++i) {
                const qint64 took = answerTime(app);
                EXPECT_GE(took, 0) << page;
                EXPECT_LT(took, 1000) << page;
            }
        }
        EXPECT_TRUE(waitUntil(
            [&] {
                return logText().contains(kv + " is not read: " + QLatin1String(hazard.logged));
            },
            10000))
            << logText().right(3000).toStdString();
        // Refused once per file and reason, however often the pages read it (a load the user
        // asked for also says why it failed).
        const QString refusal = kv + " is not read: " + QLatin1String(hazard.logged);
        const QStringList warned =
            logText().split(QLatin1Char('\n')).filter(QStringLiteral("[WARNING]")).filter(refusal);
        EXPECT_EQ(warned.size(), 1) << warned.join('\n').toStdString();
        // Nothing of the private file reached the application's own files.
        const ProcessRun found =
            app.run(QStringLiteral("grep"),
                    {"-rl", "PRIVATE KEY of the user", home() + "/.local/share/Skyvessel 5"});
        EXPECT_TRUE(found.out.isEmpty()) << found.out.toStdString();
    }

    // A sound store that names a pushed design, and the design a FIFO: loading it answers with
    // its refusal, and the application keeps answering while the load reads the folder.
    QFile::remove(sync + "/kv.plist");
    ASSERT_EQ(app.svtool({"sync", "push-lp", "0"}).exitCode, 0);
    const QString design = sync + "/Documents/customLandingPageSync.html";
    QFile::remove(design);
    ASSERT_EQ(::mkfifo(QFile::encodeName(design).constData(), 0600), 0);
    const qsizetype beforeLoad = RunningApp::alerts().size();
    const ProcessRun loading =
        app.run(programPath("skyvessel"), {"--show", "settings:VC_Sync:loadLp"});
    EXPECT_EQ(loading.exitCode, 0) << loading.err.toStdString();
    for (int i = 0; i < 5; ++i) {
        const qint64 took = answerTime(app);
        EXPECT_GE(took, 0);
        EXPECT_LT(took, 1000);
    }
    EXPECT_TRUE(waitUntil(
        [&] { return logText().contains(design + " is not read: it is no regular file"); }, 10000))
        << logText().right(3000).toStdString();
    // The user hears what is in the folder's way, not that the design was never synchronized.
    EXPECT_TRUE(waitUntil(
        [&] { return !alertsSince(beforeLoad, "syncLandingPageRefused").isEmpty(); }, 10000));
    const QList<QJsonObject> refusedLoad = alertsSince(beforeLoad, "syncLandingPageRefused");
    ASSERT_EQ(refusedLoad.size(), 1);
    EXPECT_TRUE(refusedLoad.first().value("title").toString().contains("is not a regular file"))
        << refusedLoad.first().value("title").toString().toStdString();
    EXPECT_TRUE(alertsSince(beforeLoad, "syncLandingPageMissing").isEmpty());
    EXPECT_GE(answerTime(app), 0);
}

TEST(SyncFolderInput, PushesEndInTheirRefusalWhileTheApplicationStaysResponsive) {
    const QString sync = makeFolder(QStringLiteral("Pushed Sync Folder"));
    ASSERT_TRUE(QDir().mkpath(sync + "/Documents"));
    RunningApp app;
    ASSERT_EQ(app.svtool({"defaults", "write", "syncFolder", sync}).exitCode, 0);
    std::string why;
    ASSERT_TRUE(app.start(&why)) << why;
    ASSERT_GE(answerTime(app), 0);
    const QString kv = sync + "/kv.plist";
    const QString refused = QStringLiteral("syncFolderUnwritable");

    // The store that a push reads under the lock is a FIFO, then a link to /dev/zero: both
    // pushes answer with their refusal and leave it as it is.
    struct Hazard {
        const char* what;
        std::function<bool()> make;
    };
    const std::vector<Hazard> hazards = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(kv).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), kv); }},
    };
    for (const Hazard& hazard : hazards) {
        SCOPED_TRACE(hazard.what);
        QFile::remove(kv);
        ASSERT_TRUE(hazard.make());
        for (const char* push : {"settings:VC_Sync:syncSettings", "settings:VC_Sync:syncLp"}) {
            SCOPED_TRACE(push);
            const qsizetype from = RunningApp::alerts().size();
            const ProcessRun shown = app.run(programPath("skyvessel"), {"--show", push});
            EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            const qint64 slowest =
                slowestAnswerUntil(app, [&] { return !alertsSince(from, refused).isEmpty(); });
            EXPECT_GE(slowest, 0);
            EXPECT_LT(slowest, 1000);
            const QList<QJsonObject> told = alertsSince(from, refused);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().value("text").toString().contains("kv.plist cannot be read"))
                << told.first().value("text").toString().toStdString();
        }
        const QFileInfo left(kv);
        EXPECT_TRUE(left.isSymLink() || !left.isFile()) << "the store was replaced";
    }

    // Another program holds the folder's lock: the push waits for it on a worker, the second
    // ask joins the running push, and the push ends in its refusal once the wait is over.
    QFile::remove(kv);
    const int held = ::open(QFile::encodeName(sync + "/.kv.plist.lock").constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const qsizetype from = RunningApp::alerts().size();
    for (int i = 0; i < 2; ++i) {
        const ProcessRun shown =
            app.run(programPath("skyvessel"), {"--show", "settings:VC_Sync:syncSettings"});
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    }
    const qint64 slowest =
        slowestAnswerUntil(app, [&] { return !alertsSince(from, refused).isEmpty(); });
    EXPECT_GE(slowest, 0);
    EXPECT_LT(slowest, 1000);
    const QList<QJsonObject> told = alertsSince(from, refused);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().value("text").toString().contains("cannot be locked"))
        << told.first().value("text").toString().toStdString();
    EXPECT_TRUE(told.first().value("text").toString().contains("try again"))
        << told.first().value("text").toString().toStdString();
    EXPECT_FALSE(told.first().value("text").toString().contains("Resource temporarily unavailable"))
        << told.first().value("text").toString().toStdString();
    EXPECT_FALSE(QFile::exists(kv));

    // Let go, the next push stores the settings.
    ::close(held);
    const ProcessRun shown =
        app.run(programPath("skyvessel"), {"--show", "settings:VC_Sync:syncSettings"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile file(kv);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("sv_sync_ts");
        },
        20000));
    EXPECT_EQ(alertsSince(from, refused).size(), 1);
}
