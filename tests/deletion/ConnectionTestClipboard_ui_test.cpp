// A successful connection test as the desktop sees it: the test file's link on the X clipboard,
// read back by xclip.

#include "ConnectionTestFixture.h"
#include "peers/SshdPeer.h"
#include "platform/QtClipboard.h"
#include "support/ProcessRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class ConnectionTestClipboard : public ConnectionTestFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
        ConnectionTestFixture::SetUp();
        Clipboard::setShared(std::make_shared<QtClipboard>());
    }
};

} // namespace

TEST_F(ConnectionTestClipboard, TheTestFilesLinkIsOnTheClipboardAsPlainText) {
    SshdPeer peer;
    ASSERT_TRUE(peer.start().ok());
    const QString folder = peer.dataFolder() + QStringLiteral("/site");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString key = addConnection(
        QStringLiteral("sftp"),
        {{QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(peer.port())},
         {QStringLiteral("username"), peer.user()},
         {QStringLiteral("savePath"), folder + QStringLiteral("/%year%")},
         {QStringLiteral("url"), QStringLiteral("https://site.test/%year%/")},
         {QStringLiteral("privateKeyBookmarkUrl"), peer.clientKeyPath()}});
    const auto final = finalReport(ConnectionTest::testConnectionWith(key));
    ASSERT_TRUE(final && final->success) << (final ? final->text.toStdString() : "no report");
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_TRUE(
        final->url.startsWith(QStringLiteral("https://site.test/%1/test-connection-").arg(year)))
        << final->url.toStdString();
    ASSERT_TRUE(waitUntil([&] { return Clipboard::shared()->text() == final->url; }, 10000));
    EXPECT_EQ(QString::fromUtf8(runServingEvents(
                  QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                            QStringLiteral("clipboard")})),
              final->url);
}
