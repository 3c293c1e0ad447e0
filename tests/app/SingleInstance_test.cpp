// A later start hands the running instance its request with the desktop's activation token.
#include "TestEnvironment.h"

#include "app/SingleInstance.h"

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
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher/skyvessel/1-0-host_TIME99"));
    env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wayland-token-1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(env);
    later.start(test::programPath(QStringLiteral("skyvessel")), {QStringLiteral("--show"), QStringLiteral("about")});
    ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }, 15000));
    EXPECT_EQ(received, (QStringList{QStringLiteral("--show"), QStringLiteral("about")}));
    EXPECT_EQ(activation.startupId, QStringLiteral("launcher/skyvessel/1-0-host_TIME99"));
    EXPECT_EQ(activation.xdgToken, QStringLiteral("wayland-token-1"));
    EXPECT_TRUE(SingleInstance::currentActivation().isEmpty()) << "only while the request runs";
    ASSERT_TRUE(test::waitUntil([&] { return later.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(later.exitCode(), 0);
}

} // namespace
