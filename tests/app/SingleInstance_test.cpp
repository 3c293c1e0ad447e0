// A later start hands the running instance its request with the desktop's activation token, and
// who sent it is known even once that start and what started it have ended.
#include "TestEnvironment.h"
#include "app/SingleInstance.h"
#include "app/entry/UrlSchemeHandler.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(SingleInstance, ALaterStartHandsOverItsActivationToken) {
    SingleInstance instance;
    QStringList received;
    SingleInstance::Activation activation;
    ASSERT_TRUE(instance.listen([&](const QStringList& arguments, const QString&) {
        received = arguments;
        activation = SingleInstance::currentActivation();
    }));
    QProcess later;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
               QStringLiteral("launcher/skyvessel/1-0-host_TIME99"));
    env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wayland-token-1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(env);
    later.start(test::programPath(QStringLiteral("skyvessel")),
                {QStringLiteral("--show"), QStringLiteral("about")});
    ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }, 15000));
    EXPECT_EQ(received, (QStringList{QStringLiteral("--show"), QStringLiteral("about")}));
    EXPECT_EQ(activation.startupId, QStringLiteral("launcher/skyvessel/1-0-host_TIME99"));
    EXPECT_EQ(activation.xdgToken, QStringLiteral("wayland-token-1"));
    EXPECT_TRUE(SingleInstance::currentActivation().isEmpty()) << "only while the request runs";
    ASSERT_TRUE(test::waitUntil([&] { return later.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(later.exitCode(), 0);
}

TEST(SingleInstance, TheSenderIsKnownAfterItEnded) {
    SingleInstance instance;
    CallerIdentity caller;
    QProcess script;
    ASSERT_TRUE(instance.listen([&](const QStringList&, const QString&) {
        // The later start had its answer and ended, and so did the script that ran it.
        EXPECT_TRUE(script.waitForFinished(15000));
        caller = UrlSchemeHandler::callerOfCurrentRequest();
    }));
    const QString path =
        test::writeFile(QStringLiteral("later.sh"), "#!/bin/sh\n\"$1\" --show about\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("/bin/sh"), {path, test::programPath(QStringLiteral("skyvessel"))});
    ASSERT_TRUE(test::waitUntil([&] { return caller.identified(); }, 15000))
        << caller.name.toStdString();
    // The later start is this application's program, wherever it lies, and only hands the
    // request on: the script that ran it is the sender.
    EXPECT_EQ(caller.name, QStringLiteral("later.sh"));
    EXPECT_EQ(caller.bundleIdentifier,
              QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath() + QLatin1Char(' ') +
                  QFileInfo(path).canonicalFilePath());
}

} // namespace
