#include "TestEnvironment.h"

#include "app/AppStartup.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sv;

TEST(AppStartup, KeysTheStoreClearsUploadStateAndRegistersDefaults) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(QStringLiteral("isUploading"), true);
    defaults.setObject(QStringLiteral("queue"), List{QStringLiteral("/tmp/a.png")});
    defaults.setBool(QStringLiteral("quickdial_composeNote"), false);
    MemoryKeyring keyring;

    auto report = AppStartup::run(keyring);
    ASSERT_TRUE(report) << report.error().message.toStdString();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("isUploading")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("queue")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("prettifyImage_padding")), 125);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("prettifyImage_radius")), 8);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("quickdial_captureSelection")));
    // A stored choice wins over the registered default.
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("quickdial_composeNote")));
    EXPECT_FALSE(defaults.persistentDomain().contains(QStringLiteral("prettifyImage_shadow")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("hasCreatedSortIndex")));

    auto secret = keyring.read(kKeyringService, kApplicationSecretAccount);
    ASSERT_TRUE(secret && secret->has_value());
    EXPECT_TRUE(isApplicationSecretForm(**secret));
    EXPECT_TRUE(SecureDefaults::standard().hasSecret());
    EXPECT_TRUE(report->applicationFolder.endsWith(QStringLiteral("/Skyvessel 5/")));
    EXPECT_EQ(QFileInfo(report->applicationFolder).permissions() & 0x0077, 0);
}

TEST(AppStartup, UnreachableKeyringStopsTheStartInsteadOfUsingAnUnkeptSecret) {
    MemoryKeyring keyring;
    keyring.setFailing(true);
    EXPECT_FALSE(AppStartup::run(keyring));
    EXPECT_FALSE(SecureDefaults::standard().hasSecret());
}

TEST(AppStartup, RemovesWhatUploadsLeftBehindButNotWhatARetryNeeds) {
    const QString temporary = *paths::temporaryFolder();
    const QString application = *paths::applicationFolder();
    const QString staging = *paths::stagingFolder();
    const QString archive = QStringLiteral("A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6");
    const struct {
        QString path;
        bool removed;
    } files[] = {
        // Staged copies and pages, the endpoint's shares, archives of a selection or a folder.
        {staging + QStringLiteral("movie.mov"), true},
        {staging + QStringLiteral("Page/index.html"), true},
        {staging + QStringLiteral(".staging-abc/shot.png"), true},
        {temporary + QStringLiteral("share-Ab12Cd/report.pdf"), true},
        {temporary + QStringLiteral("share-Ab12Cd/preview-report.pdf"), true},
        {temporary + QStringLiteral("archive-Xy12Zw/Archive.zip"), true},
        {application + QStringLiteral(".staging-Zq0RrT5uVw1xYz2a/shot.png"), true},
        {application + archive + QStringLiteral("/Folder.zip"), true},
        // A folder of that form holding what no archive is, a screenshot of the user's.
        {application + QStringLiteral("B1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6/notes.txt"), false},
        {application + QStringLiteral("Screenshot 1.png"), false},
        // A failed upload offered for retry uploads this very copy.
        {staging + QStringLiteral("retry/kept.txt"), false},
        {temporary + QStringLiteral("secret.pdf.enc"), true},
        {application + QStringLiteral("secret/index.html"), true},
        {application + QStringLiteral("secret/secret.pdf.enc"), true},
        // Not of an encrypted upload: a plain page, another temporary file.
        {application + QStringLiteral("plain/index.html"), false},
        {application + QStringLiteral("plain/plain.pdf"), false},
        {temporary + QStringLiteral("notes.md"), false},
        // A failed upload offered for retry uploads this very file.
        {application + QStringLiteral("Ab12Cd34Ef/chosen.txt.enc"), false},
        {application + QStringLiteral("Ab12Cd34Ef/index.html"), false},
    };
    for (const auto& f : files)
        sv::test::writeFile(f.path, "x");
    const QString emptyShare = temporary + QStringLiteral("share-Ef34Gh");
    ASSERT_TRUE(QDir().mkpath(emptyShare));
    UserDefaults::standard().setObject(
        QStringLiteral("aborted"),
        List{Dict{
                 {QStringLiteral("path"), application + QStringLiteral("Ab12Cd34Ef/chosen.txt.enc")},
                 {QStringLiteral("connectionId"), QStringLiteral("C")}},
             Dict{{QStringLiteral("path"), staging + QStringLiteral("retry/kept.txt")},
                  {QStringLiteral("connectionId"), QStringLiteral("C")}}});

    MemoryKeyring keyring;
    ASSERT_TRUE(AppStartup::run(keyring));
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(f.path), !f.removed) << f.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(application + QStringLiteral("secret")));
    EXPECT_FALSE(QFileInfo::exists(emptyShare));
    EXPECT_FALSE(QFileInfo::exists(application + archive));
}
