// The older Google Drive kind: never signed in, its addresses and MIME types, a record made in
// memory only, and every transfer (the connection test's included) failing at once.

#include "connections/pages/VXSettings_ServerGoogleDriveController.h"
#include "deletion/ConnectionTestFixture.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class LegacyDrive : public ConnectionTestFixture {};

const QString kUnsupported =
    QStringLiteral("Google Drive (legacy) connections are no longer supported.");

} // namespace

TEST_F(LegacyDrive, IsNeverSignedInAndASignInMakesARecordThatIsNotStored) {
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    auto stored = VXSettings_ServerGoogleDriveController::withConnection(
        {{connkeys::key, QStringLiteral("K9")}, {connkeys::uploadMethod, QStringLiteral("drive")}});
    EXPECT_FALSE(stored->isSignedIn());
    EXPECT_TRUE(stored->signinVisible());
    EXPECT_EQ(stored->keychainItem(), QStringLiteral("Skyvessel: Google Drive - K9"));

    VXSettings_ServerGoogleDriveController fresh;
    fresh.signInAction();
    EXPECT_EQ(dict::getString(fresh.connection(), connkeys::uploadMethod), QStringLiteral("drive"));
    EXPECT_EQ(dict::getString(fresh.connection(), connkeys::name), QStringLiteral("Google Drive"));
    EXPECT_FALSE(dict::getString(fresh.connection(), connkeys::key).isEmpty());
    EXPECT_FALSE(fresh.isSignedIn());
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
}

TEST_F(LegacyDrive, AddressesAndMimeTypes) {
    const QUrl url(
        VXSettings_ServerGoogleDriveController::publicUrlWithFileId(QStringLiteral("a b&c")));
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/open"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded),
              QStringLiteral("a b&c"));
    EXPECT_EQ(
        QUrl(VXSettings_ServerGoogleDriveController::publicUrlWithFileId(QStringLiteral("abc")))
            .query(),
        QStringLiteral("id=abc"));

    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"shot.png", "image/png"},
                 {"clip.mp4", "video/mp4"},
                 {"README", "application/x-default"},
                 {"odd.nosuchextension", "application/x-default"}};
    for (const auto& c : cases)
        EXPECT_EQ(VXSettings_ServerGoogleDriveController::MIMETypeFileName(
                      QString::fromLatin1(c.name), QStringLiteral("application/x-default")),
                  QString::fromLatin1(c.type))
            << c.name;
}

TEST_F(LegacyDrive, TransfersAndTheConnectionTestFailAtOnce) {
    VXSettings_ServerGoogleDriveController controller;
    int uploads = 0;
    QString message;
    controller.uploadFileAtPath(QStringLiteral("/tmp/x.png"), [&](bool ok, const QString& m) {
        ++uploads;
        EXPECT_FALSE(ok);
        message = m;
    });
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(message, kUnsupported);
    bool deleted = true;
    controller.deleteFileWithIdentifier(QStringLiteral("f1"),
                                        [&](bool ok, const QString&) { deleted = ok; });
    EXPECT_FALSE(deleted);

    const QString key = addConnection(QStringLiteral("drive"));
    const QString testId = ConnectionTest::testConnectionWith(key);
    const auto report = finalReport(testId, 2000);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->failure);
    EXPECT_EQ(report->text, kUnsupported);
}
