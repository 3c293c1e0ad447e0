// svtool upload over a file that is already on the server: the earlier file is replaced only by
// a whole new one. A relay in front of the real server (sshd, pure-ftpd) cuts the connection
// that carries the file after 300 KB; the upload then fails and the earlier file stays as it
// was, and a complete upload leaves no temporary name behind.
#include "Svtool.h"
#include "peers/CuttingProxy.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/SshdPeer.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

constexpr qint64 kFileSize = 5000000;
constexpr qint64 kCutAfter = 300 * 1024;
const QString kUrl = QStringLiteral("https://files.example.test/up");

QByteArray version(char seed) {
    QByteArray bytes(kFileSize, Qt::Uninitialized);
    quint32 x = 0x9e3779b9u ^ quint32(seed);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

// Every name in `folder`, hidden ones included.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class ReplacingUpload : public ::testing::TestWithParam<const char*> {
protected:
    QString type() const { return QString::fromLatin1(GetParam()); }
    bool ftp() const { return type() == QLatin1String("ftp"); }

    void SetUp() override {
        if (ftp()) {
            if (!runsAsRoot())
                GTEST_SKIP() << "pure-ftpd must be started as root";
            FtpPeer::Options options;
            options.tls = FtpPeer::Tls::Off;
            m_ftp = std::make_unique<FtpPeer>(options);
            const Status started = m_ftp->start();
            ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
            ASSERT_TRUE(m_ftp->placeFile(QStringLiteral("up/.keep"), {}).ok());
            m_folder = m_ftp->dataFolder() + QStringLiteral("/up");
        } else {
            m_sshd = std::make_unique<SshdPeer>();
            const Status started = m_sshd->start();
            ASSERT_TRUE(started.ok()) << started.error().message.toStdString();
            m_folder = m_sshd->dataFolder() + QStringLiteral("/up");
            ASSERT_TRUE(QDir().mkpath(m_folder));
        }
        m_proxy = std::make_unique<CuttingProxy>(ftp() ? m_ftp->port() : m_sshd->port(),
                                                 ftp() ? CuttingProxy::Protocol::Ftp
                                                       : CuttingProxy::Protocol::Tcp);
        ASSERT_TRUE(m_proxy->start().ok());

        const QString server = QStringLiteral("127.0.0.1:%1").arg(m_proxy->port());
        QStringList add{"connections", "add", type(), "--name", "replacing"};
        if (ftp()) {
            add << "--field"
                << "ftp_server=" + server << "--field"
                << "ftp_username=" + m_ftp->user() << "--field"
                << "ftp_path=up"
                << "--field"
                << "ftp_url=" + kUrl << "--bool"
                << "ftp_passive=true"
                << "--secret" << m_ftp->password();
        } else {
            add << "--field"
                << "hostname=" + server << "--field"
                << "username=" + m_sshd->user() << "--field"
                << "savePath=" + m_folder << "--field"
                << "url=" + kUrl << "--field"
                << "privateKeyBookmarkUrl=" + m_sshd->clientKeyPath() << "--field"
                << "publicKeyBookmarkUrl=" + m_sshd->clientKeyPath() + ".pub";
        }
        ToolRun added = svtool(add);
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        m_connection = added.text();
    }

    // Uploads `bytes` as big.bin; the name it got on the server, or "" when it failed.
    QString upload(const QByteArray& bytes, ToolRun* run = nullptr) {
        const QString path = writeFile(QStringLiteral("big.bin"), bytes);
        ToolRun done = svtool({"upload", "--connection", m_connection, path});
        if (run)
            *run = done;
        if (done.exitCode != 0)
            return {};
        return done.text().section(QLatin1Char('/'), -1);
    }

    std::unique_ptr<SshdPeer> m_sshd;
    std::unique_ptr<FtpPeer> m_ftp;
    std::unique_ptr<CuttingProxy> m_proxy;
    QString m_folder;
    QString m_connection;
};

} // namespace

TEST_P(ReplacingUpload, ACutReuploadFailsAndKeepsTheEarlierFile) {
    const QByteArray first = version('a');
    const QByteArray second = version('b');
    ToolRun run;
    const QString name = upload(first, &run);
    ASSERT_FALSE(name.isEmpty()) << run.err.toStdString();
    const QString target = m_folder + QLatin1Char('/') + name;
    ASSERT_EQ(readFile(target), first);
    const QStringList clean = namesIn(m_folder);

    m_proxy->cutAfter(kCutAfter);
    EXPECT_TRUE(upload(second, &run).isEmpty()) << run.out.toStdString();
    EXPECT_NE(run.exitCode, 0);
    EXPECT_GE(m_proxy->cuts(), 1);
    EXPECT_EQ(readFile(target), first) << "the earlier file is intact";
    // Over FTP the control connection survives the cut and removes the temporary; a cut SSH
    // connection can remove nothing, and leaves a hidden part file of at most what arrived.
    const QStringList afterCut = namesIn(m_folder);
    QStringList leftOver = afterCut;
    for (const QString& n : clean)
        leftOver.removeAll(n);
    if (ftp()) {
        EXPECT_TRUE(leftOver.isEmpty()) << leftOver.join(u',').toStdString();
    } else {
        static const QRegularExpression part(QStringLiteral("^\\.%1\\.sv-[a-z0-9]{6}\\.part$")
                                                 .arg(QRegularExpression::escape(name)));
        for (const QString& n : leftOver) {
            EXPECT_TRUE(part.match(n).hasMatch()) << n.toStdString();
            EXPECT_LE(QFileInfo(m_folder + QLatin1Char('/') + n).size(), kCutAfter);
        }
    }

    m_proxy->cutAfter(-1);
    EXPECT_EQ(upload(second, &run), name) << run.err.toStdString();
    EXPECT_EQ(readFile(target), second);
    // An SSH upload also removes the part file a cut upload to the connection left behind.
    EXPECT_EQ(namesIn(m_folder), clean) << "a complete upload leaves no temporary name";
}

INSTANTIATE_TEST_SUITE_P(Types, ReplacingUpload, ::testing::Values("sftp", "scp-new", "scp", "ftp"),
                         [](const auto& info) {
                             return std::string(info.param == std::string("scp-new") ? "scpNew"
                                                                                     : info.param);
                         });
