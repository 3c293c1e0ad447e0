// The application starts headless, says where its data lives and quits on SIGINT.
#include "TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

TEST(SkyvesselApp, StartsHeadlessAndQuitsOnInterrupt) {
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(sv::test::waitUntil(
        [&] {
            app.waitForReadyRead(50);
            out += app.readAllStandardOutput();
            return out.contains("Press Ctrl+C") || app.state() == QProcess::NotRunning;
        },
        30000))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Skyvessel 5/")) << out.toStdString() << app.readAllStandardError().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(app.processId()), SIGINT);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
