// Sharing a link: the mail entry is offered only while xdg-email is installed, and the link
// reaches it as one argument whatever it holds.
#include "TestEnvironment.h"
#include "platform/ShareServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class Sharing : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = qgetenv("PATH");
        qputenv("PATH", m_bin.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", m_path); }

    // A stand-in mailer that writes each argument on a line of its own.
    void installMailer() {
        QFile script(m_bin.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                     log().toLocal8Bit() + ".tmp\"\n/bin/mv \"" + log().toLocal8Bit() +
                     ".tmp\" \"" + log().toLocal8Bit() + "\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    QString log() const { return m_bin.filePath(QStringLiteral("args.txt")); }

    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace

TEST_F(Sharing, TheMailEntryIsOfferedOnlyWhileTheMailerIsInstalled) {
    ShareServices services;
    const QUrl link(QStringLiteral("https://x.example/a.png"));
    EXPECT_TRUE(services.servicesFor(link).isEmpty());
    EXPECT_FALSE(services.share(QStringLiteral("email"), link));
    installMailer();
    EXPECT_EQ(services.servicesFor(link),
              (QList<ShareService>{{QStringLiteral("email"), QStringLiteral("Email Link…")}}));
    EXPECT_TRUE(services.servicesFor(QUrl()).isEmpty());
    EXPECT_FALSE(services.share(QStringLiteral("printer"), link));
}

TEST_F(Sharing, TheLinkIsOneArgumentOfItsOwn) {
    installMailer();
    const QUrl link(QStringLiteral("https://x.example/a b;$(touch x)`id`&c=1"), QUrl::TolerantMode);
    ASSERT_TRUE(ShareServices().share(QStringLiteral("email"), link));
    ASSERT_TRUE(waitUntil([this] { return QFile::exists(log()); }));
    EXPECT_EQ(readFile(log()), "--body\n" + link.toEncoded() + "\n");
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("x"))));
}
