#include "fakes/FakeHttpServer.h"
#include "fakes/TestCertificate.h"
#include "platform/Crypto.h"
#include "recording/FfmpegLocator.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class FfmpegInstall : public ::testing::Test {
protected:
    void SetUp() override {
        auto certificate = makeSelfSignedCertificate(makeFolder(QStringLiteral("tls")));
        ASSERT_TRUE(certificate);
        m_caBundle = certificate->certificatePath;
        ASSERT_TRUE(m_server.startTls(certificate->certificatePath, certificate->keyPath));
        m_server.route("GET", "/ffmpeg-static",
                       FakeHttpResponse::text(200, m_program, "application/octet-stream"));
        m_server.route("GET", "/moved", FakeHttpResponse::redirect(302, "/ffmpeg-static"));
        m_server.route("GET", "/gone", FakeHttpResponse::text(404, "no"));
    }

    ProcessRun svtool(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SV_EXTRA_CA_BUNDLE"), m_caBundle);
        return runProcess(programPath(QStringLiteral("svtool")), arguments, {}, false, env);
    }
    QString digest() const {
        return QString::fromLatin1(
            crypto::digest(crypto::DigestAlgorithm::Sha256, m_program).toHex());
    }
    QStringList applicationFolderFiles() const {
        QDir folder(QFileInfo(FfmpegLocator::installedPath()).absolutePath());
        return folder.entryList(QDir::Files | QDir::Hidden);
    }

    QByteArray m_program =
        QByteArray("#!/bin/sh\necho ffmpeg version test\n") + QByteArray(70000, 'x');
    FakeHttpServer m_server;
    QString m_caBundle;
};

} // namespace

TEST_F(FfmpegInstall, OnlyAPinnedHttpsDownloadIsInstalled) {
    const QString wrong = QString(64, QLatin1Char('0'));
    struct Case {
        const char* name;
        QString url;
        QString sha256;
    };
    const Case refused[] = {
        {"wrong digest", m_server.url(QStringLiteral("/ffmpeg-static")), wrong},
        {"no digest", m_server.url(QStringLiteral("/ffmpeg-static")), QString()},
        {"plain http",
         QString(m_server.url(QStringLiteral("/ffmpeg-static"))).replace("https:", "http:"),
         digest()},
        {"a redirect is not followed", m_server.url(QStringLiteral("/moved")), digest()},
        {"not found", m_server.url(QStringLiteral("/gone")), digest()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const ProcessRun run =
            svtool({QStringLiteral("ffmpeg"), QStringLiteral("install"), QStringLiteral("--source"),
                    c.url, QStringLiteral("--sha256"), c.sha256, QStringLiteral("--json")});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QJsonDocument::fromJson(run.out).object().value("installed").toBool());
        EXPECT_TRUE(applicationFolderFiles().filter(QStringLiteral("ffmpeg")).isEmpty())
            << applicationFolderFiles().join(' ').toStdString();
    }

    const ProcessRun run =
        svtool({QStringLiteral("ffmpeg"), QStringLiteral("install"), QStringLiteral("--source"),
                m_server.url(QStringLiteral("/ffmpeg-static")), QStringLiteral("--sha256"),
                digest().toUpper(), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(result.value("installed").toBool());
    EXPECT_EQ(result.value("notifications").toInt(), 1);
    const QString installed = FfmpegLocator::installedPath();
    EXPECT_EQ(readFile(installed), m_program);
    EXPECT_EQ(
        runProcess(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%a"), installed})
            .text(),
        QStringLiteral("744"));
    EXPECT_EQ(applicationFolderFiles().filter(QStringLiteral("ffmpeg")),
              QStringList{QStringLiteral("ffmpeg")});
    // The installed copy is what the look-up finds first.
    EXPECT_EQ(svtool({QStringLiteral("ffmpeg"), QStringLiteral("status")}).text(),
              QStringLiteral("0 ") + installed);
}

TEST_F(FfmpegInstall, StatusFollowsTheCandidateSetting) {
    EXPECT_EQ(svtool({QStringLiteral("ffmpeg"), QStringLiteral("status")}).text(),
              QStringLiteral("0 /usr/bin/ffmpeg"));
    const QString empty = makeFolder(QStringLiteral("no-ffmpeg"));
    ASSERT_EQ(svtool({QStringLiteral("defaults"), QStringLiteral("write"),
                      QStringLiteral("ffmpegCandidatePaths"), empty})
                  .exitCode,
              0);
    EXPECT_EQ(svtool({QStringLiteral("ffmpeg"), QStringLiteral("status")}).text(),
              QStringLiteral("2"));
}
