// The browser sign-in sheets: what a redirect's address yields (fragment or query, Box's text
// as it came, OneDrive's decoded), a redirect taken only with the sheet's state, and Cancel.

#include "TestEnvironment.h"
#include "connections/pages/WizardLoginSheets.h"

#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Recorder : WizardLoginSheetDelegate {
    QStringList calls;
    void successWithToken(const QString& code) override { calls << QStringLiteral("code:") + code; }
    void failureWithMessage(const std::optional<QString>& message) override {
        calls << (message ? QStringLiteral("fail:") + *message : QStringLiteral("fail:nil"));
    }
    void dismiss() override { calls << QStringLiteral("dismiss"); }
};

} // namespace

TEST(LoginSheets, WhatARedirectYields) {
    const struct {
        bool oneDrive;
        const char* url;
        const char* code;
        const char* message; // nullptr: none
    } cases[] = {
        {false, "skyvessel5:///box#code=abc&state=s", "abc", nullptr},
        {true, "skyvessel5:///onedrive#code=abc&state=s", "abc", nullptr},
        {false, "skyvessel5:///box?code=q1&state=s", "q1", nullptr},
        {true, "skyvessel5:///onedrive?error_description=Access+denied%21", "", "Access denied!"},
        {false, "skyvessel5:///box#error_description=Access+denied", "", "Access+denied"},
        {true, "skyvessel5:///onedrive?state=s", "", nullptr},
        {false, "skyvessel5:///box?state=s", "", nullptr},
        // A later item of a name replaces an earlier one.
        {true, "skyvessel5:///onedrive#code=a&code=b", "b", nullptr},
    };
    for (const auto& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        const CapturedRedirect got = c.oneDrive
                                         ? WizardOneDriveLoginViewController::captureOneDrive(url)
                                         : WizardBoxLoginViewController::captureBox(url);
        EXPECT_EQ(got.code, QString::fromLatin1(c.code)) << c.url;
        EXPECT_EQ(got.message.has_value(), c.message != nullptr) << c.url;
        if (c.message && got.message) {
            EXPECT_EQ(*got.message, QString::fromUtf8(c.message)) << c.url;
        }
    }
}

TEST(LoginSheets, OnlyTheSheetsOwnStateIsTakenAndCancelDropsIt) {
    const QString log = home() + QStringLiteral("/browser-sheets.log");
    QFile::remove(log);
    qputenv("SV_BROWSER_LOG", log.toUtf8());
    Recorder delegate;
    WizardOneDriveLoginViewController sheet;
    sheet.setDelegate(&delegate);
    ASSERT_TRUE(sheet.loadUrl(QStringLiteral("https://login.test/authorize?client_id=c")));
    EXPECT_TRUE(sheet.waiting());
    QFile opened(log);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QString state = QUrlQuery(QUrl(QString::fromUtf8(opened.readAll().trimmed())))
                              .queryItemValue(QStringLiteral("state"));
    ASSERT_FALSE(state.isEmpty());

    EXPECT_FALSE(
        WizardLoginSheet::redirect(QStringLiteral("onedrive"),
                                   QUrl(QStringLiteral("skyvessel5:///onedrive#code=x&state=no"))));
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_TRUE(WizardLoginSheet::redirect(
        QStringLiteral("onedrive"),
        QUrl(QStringLiteral("skyvessel5:///onedrive#code=x&state=") + state)));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("code:x")});
    EXPECT_FALSE(sheet.waiting());

    ASSERT_TRUE(sheet.loadUrl(QStringLiteral("https://login.test/authorize?client_id=c")));
    sheet.dismissAction();
    EXPECT_FALSE(sheet.waiting());
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("dismiss"));
    qunsetenv("SV_BROWSER_LOG");
}
