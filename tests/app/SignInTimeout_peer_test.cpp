// A browser sign-in started with svtool in the running application and never answered ends in
// "Login request did fail." with nothing stored: once its pending entry expires (the setting
// signInTimeoutSeconds), or after svtool signin --timeout S.

#include "RunningApp.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

bool failedAlertShown() {
    for (const QJsonObject& alert : RunningApp::alerts())
        if (alert.value("title").toString() == "Login request did fail.")
            return true;
    return false;
}

QByteArray stored(const RunningApp& app) {
    return app.svtool({"connections", "list", "--json"}).out;
}

} // namespace

TEST(SignInTimeout, AnUnansweredSignInEndsInTheFailureAndStoresNothing) {
    std::string why;
    if (!RunningApp::hasTools({"secret-tool"}, &why))
        GTEST_SKIP() << why;
    {
        RunningApp app;
        for (const QStringList& setting :
             {QStringList{"imgurClientId", "client-t"}, QStringList{"signInTimeoutSeconds", "2"}})
            ASSERT_EQ(app.svtool(QStringList{"defaults", "write"} + setting).exitCode, 0);
        const QByteArray before = stored(app);
        ASSERT_TRUE(app.start(&why)) << why;
        ASSERT_EQ(app.svtool({"signin", "imgur"}).exitCode, 0);
        ASSERT_TRUE(waitUntil(failedAlertShown, 30000));
        EXPECT_EQ(stored(app), before);
    }
    QFile::remove(RunningApp::alertLog());
    {
        RunningApp app;
        ASSERT_EQ(app.svtool({"defaults", "delete", "signInTimeoutSeconds"}).exitCode, 0);
        ASSERT_EQ(app.svtool({"defaults", "write", "pcloudClientId", "client-p"}).exitCode, 0);
        const QByteArray before = stored(app);
        ASSERT_TRUE(app.start(&why)) << why;
        EXPECT_NE(app.svtool({"signin", "pcloud", "--timeout", "0"}).exitCode, 0);
        ASSERT_EQ(app.svtool({"signin", "pcloud", "--timeout", "1"}).exitCode, 0);
        ASSERT_TRUE(waitUntil(failedAlertShown, 30000));
        EXPECT_EQ(stored(app), before);
    }
}
