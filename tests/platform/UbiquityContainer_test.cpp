// The document container over a folder: when it is available, the move of a file into it (a
// hidden partial file reporting its percent, then the item uploaded at 100 % with the same
// bytes), a cancelled move, links only under a public base address, and removal only inside it.

#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/UbiquityContainer.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class Container : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::home() + "/Shared Sync";
        QDir().mkpath(m_root);
        UserDefaults::standard().setString(UbiquityContainer::kFolderKey, m_root);
        UserDefaults::standard().setString(UbiquityContainer::kPublicBaseKey, QString());
    }
    UbiquityContainer& c = UbiquityContainer::shared();
    QString m_root;
};

} // namespace

TEST_F(Container, IsAvailableOnlyWhenTheFolderIsSetAndExists) {
    EXPECT_EQ(c.containerUrl(), std::optional<QString>(QFileInfo(m_root).canonicalFilePath()));
    UserDefaults::standard().setString(UbiquityContainer::kFolderKey, test::home() + "/missing");
    EXPECT_FALSE(c.isAvailable());
    UserDefaults::standard().setString(UbiquityContainer::kFolderKey, QString());
    EXPECT_FALSE(c.isAvailable());
}

TEST_F(Container, AMoveWritesAPartialFileThenTheItemWithTheSameBytes) {
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString source = test::writeFile("staged/a b.png", bytes);
    const QString destination = m_root + "/Documents/a b.png";
    auto query = c.makeQuery(m_root + "/Documents", "a b.png");
    QList<MetadataItem> seen;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        kMetadataQueryDidUpdate, [&](const Notification& n) {
            if (n.object == query.get())
                seen += query->results();
        });
    query->start();
    ASSERT_TRUE(c.setUbiquitous(source, destination));
    test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !seen.isEmpty() && seen.last().isUploaded;
    });
    NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().url, UbiquityContainer::partialPath(destination));
    EXPECT_TRUE(QFileInfo(seen.first().url).fileName().startsWith('.')) << "hidden while written";
    EXPECT_TRUE(seen.first().isUploading);
    EXPECT_EQ(seen.last().url, destination);
    EXPECT_EQ(seen.last().percentUploaded, 100);
    EXPECT_EQ(test::readFile(destination), bytes);
    EXPECT_FALSE(QFile::exists(source)) << "moved, not copied";
    EXPECT_FALSE(QFile::exists(UbiquityContainer::partialPath(destination)));

    // Kept where it is when it is not ours to move; a cancelled move leaves nothing.
    const QString kept = test::writeFile("staged/kept.png", "k");
    ASSERT_TRUE(c.setUbiquitous(kept, m_root + "/Documents/kept.png", {}, true));
    EXPECT_TRUE(QFile::exists(kept));
    CancelToken cancel;
    cancel.cancel();
    EXPECT_FALSE(c.setUbiquitous(kept, m_root + "/Documents/c.png", cancel));
    EXPECT_FALSE(QFile::exists(m_root + "/Documents/c.png"));
    EXPECT_FALSE(QFile::exists(UbiquityContainer::partialPath(m_root + "/Documents/c.png")));
    EXPECT_FALSE(c.setUbiquitous(kept, test::home() + "/elsewhere.png")) << "outside";
}

TEST_F(Container, LinksAreTheFileOrThePublicBaseAndRemovalStaysInside) {
    const QString item = test::writeFile("Shared Sync/Documents/my shot #1.png", "x");
    auto link = c.publishingUrl(item);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, QUrl::fromLocalFile(item).toString());
    EXPECT_TRUE(link->startsWith("file:///")) << link->toStdString();
    const QString gone = m_root + "/Documents/gone.png";
    ASSERT_FALSE(c.publishingUrl(gone));
    EXPECT_EQ(c.publishingUrl(gone).error().message,
              "Public links are not available for this folder.");
    EXPECT_FALSE(c.publishingUrl(test::writeFile("not-inside.png", "x"))) << "outside";
    UserDefaults::standard().setString(UbiquityContainer::kPublicBaseKey,
                                       "https://files.example/s/");
    link = c.publishingUrl(item);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, "https://files.example/s/my%20shot%20%231.png");

    const QString outside = test::writeFile("mine.png", "mine");
    EXPECT_FALSE(c.removeItem(outside));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(c.removeItem(item));
    EXPECT_FALSE(QFile::exists(item));
}
