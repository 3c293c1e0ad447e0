// Deletions that send nothing: iCloud Drive removes the copy from the container's "Documents"
// folder and nothing else (no way out through "..", a symbolic link or the container's own
// root), a copy already gone counts as deleted; the older Google Drive type always ends in its
// not-signed-in alert and keeps the record.

#include "DeletionFixture.h"
#include "platform/UbiquityContainer.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class LocalDriveDeletion : public DeletionFixture {
protected:
    void SetUp() override {
        DeletionFixture::SetUp();
        m_container = makeFolder(QStringLiteral("box/container"));
        ASSERT_TRUE(QDir().mkpath(m_container + QStringLiteral("/Documents")));
        UserDefaults::standard().setString(UbiquityContainer::kFolderKey, m_container);
        m_key = addConnection(QStringLiteral("icloud"));
    }
    void TearDown() override {
        UserDefaults::standard().remove(UbiquityContainer::kFolderKey);
        DeletionFixture::TearDown();
    }
    QString documents() const { return m_container + QStringLiteral("/Documents"); }

    QString m_container, m_key;
};

const QString kOutside = QStringLiteral("The file to be deleted is not in your iCloud Drive.");

bool writeFileAt(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST_F(LocalDriveDeletion, IcloudRemovesTheCopyAndAGoneCopyCountsAsDeleted) {
    const QString copy = documents() + QStringLiteral("/a.png");
    ASSERT_TRUE(writeFileAt(copy, "png"));
    auto outcome = remove(addRecord(QStringLiteral("icloud"), m_key, copy));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(m_notifications->bodies(),
              QStringList{QStringLiteral(
                  "The shared file has been successfully deleted from iCloud Drive.")});

    outcome = remove(addRecord(QStringLiteral("icloud"), m_key, copy));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->removeFromHistory) << outcome->reason.toStdString();
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();
}

TEST_F(LocalDriveDeletion, IcloudRefusesEveryPathOutsideDocuments) {
    const QString victim = writeFile(QStringLiteral("box/victim.txt"), "keep me");
    ASSERT_TRUE(writeFileAt(m_container + QStringLiteral("/root.txt"), "container root"));
    const QString outside = makeFolder(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeFileAt(outside + QStringLiteral("/x.txt"), "linked"));
    ASSERT_TRUE(QFile::link(outside, documents() + QStringLiteral("/link")));
    struct Case {
        const char* what;
        QString path, survivor;
    };
    const Case cases[] = {
        {"up and out", documents() + QStringLiteral("/../../victim.txt"), victim},
        {"the container's root", m_container + QStringLiteral("/root.txt"),
         m_container + QStringLiteral("/root.txt")},
        {"through a link", documents() + QStringLiteral("/link/x.txt"),
         outside + QStringLiteral("/x.txt")},
        {"Documents itself", documents(), documents()},
        {"Documents with a trailing dot", documents() + QStringLiteral("/."), documents()},
    };
    for (const Case& c : cases) {
        m_alerts->titles.clear();
        clearPosts();
        const auto outcome = remove(addRecord(QStringLiteral("icloud"), m_key, c.path));
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_FALSE(outcome->removeFromHistory) << c.what;
        EXPECT_TRUE(QFileInfo::exists(c.survivor)) << c.what;
        EXPECT_EQ(m_alerts->titles, QStringList{kOutside}) << c.what;
        EXPECT_EQ(m_alerts->buttons.last(), QStringList{QStringLiteral("Dismiss")}) << c.what;
        EXPECT_TRUE(icons().isEmpty()) << c.what << ": no error icon";
    }
    EXPECT_TRUE(events().isEmpty()) << events().join('|').toStdString();
    EXPECT_EQ(readFile(victim), QByteArray("keep me"));
}

TEST_F(LocalDriveDeletion, IcloudWithoutContainerOrUnattendedSaysSoOnlyToSomeoneWatching) {
    const QString copy = writeFileAt(documents() + QStringLiteral("/b.png"), "png")
                             ? documents() + QStringLiteral("/b.png")
                             : QString();
    // Unattended: the alert stays away, the record too.
    auto outcome = remove(addRecord(QStringLiteral("icloud"), m_key, QStringLiteral("/etc/passwd")),
                          true, true);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join('|').toStdString();

    UserDefaults::standard().remove(UbiquityContainer::kFolderKey);
    outcome = remove(addRecord(QStringLiteral("icloud"), m_key, copy));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(m_alerts->titles,
              QStringList{QStringLiteral("Could not get iCloud Drive URL from filesystem.")});
    EXPECT_EQ(m_alerts->texts, QStringList{QStringLiteral(
                                   "Are you logged into iCloud and is iCloud Drive enabled?")});
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(LocalDriveDeletion, AnIcloudCopyThatCannotBeRemovedIsAFailure) {
    // A folder where the copy should be: the removal fails.
    const QString folder = documents() + QStringLiteral("/c.png");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    const auto outcome = remove(addRecord(QStringLiteral("icloud"), m_key, folder));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->removeFromHistory);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(icons(), QStringList{QStringLiteral("menu-error")});
    EXPECT_EQ(m_alerts->texts, QStringList{QStringLiteral(
                                   "The shared file could not be deleted from iCloud Drive.")});
}

TEST_F(LocalDriveDeletion, TheOlderGoogleDriveAlwaysEndsSignedOutAndKeepsTheRecord) {
    const QString key = addConnection(QStringLiteral("drive"));
    for (const bool unattended : {false, true}) {
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        clearPosts();
        const auto outcome =
            remove(addRecord(QStringLiteral("drive"), key, QString(),
                             {{QStringLiteral("driveIdentifier"), QStringLiteral("1AbC")}}),
                   unattended, unattended);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->removeFromHistory);
        EXPECT_EQ(m_alerts->titles,
                  QStringList{QStringLiteral("You are no longer signed into Google Drive.")});
        EXPECT_EQ(m_alerts->texts,
                  QStringList{QStringLiteral(
                      "It seems that you are no longer signed in to Google Drive. Please go to the "
                      "connection preferences and sign in again.")});
        EXPECT_TRUE(icons().isEmpty()) << icons().join('|').toStdString();
        EXPECT_TRUE(statuses().isEmpty());
    }
    EXPECT_TRUE(m_notifications->bodies().isEmpty());
    EXPECT_TRUE(events().isEmpty()) << events().join('|').toStdString();
}
