// The Dub sign-in sheet with the session keyring and the fake Dub API: a code exchange answered
// without an access token leaves nothing in the keyring and the sheet offering the sign-in; a
// good exchange stores both tokens where secret-tool finds them, and the sign-out removes them.
#include "ProcessRun.h"
#include "SettingsFixture.h"
#include "fakes/FakeShortenerApis.h"
#include "links/VXShortenerService.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ShortenerSheetsModel.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QString lookup(const QString& account) {
    return runProcess(QStringLiteral("secret-tool"),
                      {QStringLiteral("lookup"), QStringLiteral("service"),
                       QStringLiteral("Skyvessel"), QStringLiteral("account"), account})
        .text();
}

// Signs in through the browser's return with `code`; true once the exchange ended.
bool signInWith(const QString& code) {
    const QUrlQuery query(QUrl(VXShortenerService::dubOauthUrl()).query());
    bool done = false;
    if (!VXShortenerService::handleDubRedirect(
            code, query.queryItemValue(QStringLiteral("state")),
            [&](bool, const QString&, const QString&, const QDateTime&) { done = true; }))
        return false;
    const bool ended = waitUntil([&] { return done; });
    QCoreApplication::processEvents();
    return ended;
}

} // namespace

TEST(DubSheet, OnlyAnExchangeWithAnAccessTokenSignsIn) {
    FakeShortenerApis apis;
    ASSERT_TRUE(apis.start());
    apis.install();
    SettingsFixture f;
    SettingsUploadsViewController page(f.services());
    ShortenerSheetsModel* sheet = page.shortenerSheets();
    sheet->open(10);

    ASSERT_TRUE(signInWith(QStringLiteral("tokenless-code")));
    EXPECT_EQ(lookup(QStringLiteral("dub2_accessToken")), QString());
    EXPECT_TRUE(sheet->dubSignInTitle().startsWith(QStringLiteral("Sign in to ")));
    EXPECT_TRUE(sheet->dubSignInEnabled());

    ASSERT_TRUE(signInWith(QStringLiteral("good-code")));
    ASSERT_TRUE(waitUntil([&] { return !sheet->dubSignInEnabled(); }));
    EXPECT_EQ(lookup(QStringLiteral("dub2_accessToken")), QStringLiteral("access-2"));
    EXPECT_EQ(lookup(QStringLiteral("dub2_refreshToken")), QStringLiteral("refresh-2"));
    sheet->open(10);
    EXPECT_EQ(sheet->dubSignInTitle(), QStringLiteral("Sign out…"));
    sheet->dubSignIn();
    EXPECT_EQ(lookup(QStringLiteral("dub2_accessToken")), QString());
    EXPECT_EQ(lookup(QStringLiteral("dub2_refreshToken")), QString());
    apis.uninstall();
}
