// The local-folder branch end to end through the real upload operation: the names the files
// get in the folder, and what an encrypted upload with its landing page publishes there.

#include "PublishedPage.h"
#include "UploadFixture.h"
#include "store/ConnectionDefaults.h"
#include "store/services/Halvor.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadKeys.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

using namespace sv;
using namespace sv::test;

namespace {

class LocalFolderUpload : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        localbranch::registerLocalFolderBranch();
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            m_payloads.push_back(payload);
            return std::shared_ptr<Upload>();
        });
        m_out = home() + QStringLiteral("/published");
        m_connection = addConnection(localbranch::kType, {{QStringLiteral("savePath"), m_out}});
    }
    void TearDown() override {
        UploadCompletion::setUploadEndHandler({});
        UploadBranchRegistry::shared().unregisterBranch(localbranch::kType);
        UploadFixture::TearDown();
    }

    // Uploads one file and waits until its clean-up has run.
    bool uploadOne(const QString& path) {
        start(path, m_connection);
        const size_t count = m_results.size();
        return waitForReports(count) &&
               waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000) &&
               m_results.back().success;
    }

    QStringList published() const {
        return QDir(m_out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::vector<Dict> m_payloads;
    QString m_out;
    QString m_connection;
};

} // namespace

TEST_F(LocalFolderUpload, NamesFitInTheFolderWithoutATrailingDot) {
    const QString name255 = QString(251, QLatin1Char('n')) + QStringLiteral(".txt");
    // 83 three-byte letters and ".txt": a cut must fall between two of them.
    const QString wide = QString(83, QChar(0x65e5)) + QStringLiteral(".txt");
    const struct {
        QString source;
        const char* config;
        const char* pattern; // the whole published name
    } cases[] = {
        {QStringLiteral("README"), "%filename%", "README"},
        {QStringLiteral("README"), "%filename%-%random-10%", "README-[A-Za-z0-9]{10}"},
        {QStringLiteral("notes.txt"), "%filename%", "notes\\.txt"},
        {name255, "%filename%", "n{251}\\.txt"},
        {QString(253, QLatin1Char('b')), "%filename%", "b{253}"},
        {name255, "%filename%-%random-10%", "n+-?[A-Za-z0-9]*\\.txt"},
        {wide, "%filename%-%random-10%", "\u65e5+-?[A-Za-z0-9]*\\.txt"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " " + c.source.left(16).toStdString());
        ConnectionDefaults::standard().setString(QString::fromLatin1(c.config),
                                                 QStringLiteral("filenameConfig"), m_connection);
        QDir(m_out).removeRecursively();
        const QByteArray bytes = QByteArray::number(++n) + " named\n";
        ASSERT_TRUE(uploadOne(file(QStringLiteral("n%1/").arg(n) + c.source, bytes)))
            << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
        const QStringList names = published();
        ASSERT_EQ(names.size(), 1) << names.join(QLatin1Char(' ')).toStdString();
        const QString& name = names[0];
        EXPECT_TRUE(
            QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(c.pattern)))
                .match(name)
                .hasMatch())
            << name.toStdString();
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
        EXPECT_EQ(readFile(m_out + QLatin1Char('/') + name), bytes);
    }
}

TEST_F(LocalFolderUpload, AnEncryptedPageLinksItsCiphertextAndOnlyTheLinkHoldsTheKey) {
    for (const QString& source : {QStringLiteral("x.tar.gz"), QStringLiteral("README")}) {
        SCOPED_TRACE(source.toStdString());
        ConnectionDefaults::standard().setBool(true, uploadkeys::encryptUploads, m_connection);
        const QByteArray plain = "only for the holder of the link\n";
        ASSERT_TRUE(uploadOne(file(source, plain)))
            << m_alerts->texts.join(QLatin1Char('\n')).toStdString();
        const QString link = m_results.back().link;
        const qsizetype at = link.indexOf(QStringLiteral("#dec="));
        ASSERT_GT(at, 0) << link.toStdString();
        const QString secret = link.mid(at + 5);
        EXPECT_EQ(secret.size(), 32);
        EXPECT_EQ(filesHolding(m_out, secret.toUtf8()), QStringList());

        // The page lies in its own folder beside the encrypted file it names.
        const QString page = QUrl(link.left(at)).toLocalFile();
        const QString href = downloadLink(readFile(page));
        const QString expected = source + QStringLiteral(".enc");
        EXPECT_EQ(href, expected);
        const QString served = QFileInfo(page).absolutePath() + QLatin1Char('/') + href;
        EXPECT_EQ(m_payloads.back().value(QStringLiteral("directUrl")).toString(),
                  QUrl::fromLocalFile(served).toString());
        const QString decrypted = home() + QStringLiteral("/decrypted");
        ASSERT_TRUE(Halvor::decryptFileAtPath(served, decrypted, secret));
        EXPECT_EQ(readFile(decrypted), plain);
    }
}
