// A damaged upload history found at start: one alert names the copy it was kept as, the
// application works on a new history, and the damaged file is never written to.

#include "RunningApp.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(DamagedHistory, OneAlertNamesTheSetAsideCopyAndANewHistoryIsUsed) {
    const QString folder = home() + QStringLiteral("/.local/share/Skyvessel 5");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray garbage = QByteArray("SQLite format 3") + QByteArray(8192, '\x5a');
    writeFile(QStringLiteral(".local/share/Skyvessel 5/History.sqlite"), garbage);
    std::string why;
    // The alert is shown while the application starts, before it says it is running.
    for (int start = 0; start < 2; ++start) {
        RunningApp app;
        ASSERT_TRUE(app.start(&why)) << why;
        app.stop();
    }
    const QStringList kept =
        QDir(folder).entryList({QStringLiteral("History.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(folder).entryList().join(' ').toStdString();
    EXPECT_EQ(readFile(folder + QLatin1Char('/') + kept.first()), garbage);
    int told = 0;
    for (const QJsonObject& alert : RunningApp::alerts()) {
        if (alert.value(QStringLiteral("title")).toString() !=
            QLatin1String("Your upload history could not be read"))
            continue;
        ++told;
        EXPECT_TRUE(alert.value(QStringLiteral("text")).toString().contains(kept.first()))
            << alert.value(QStringLiteral("text")).toString().toStdString();
    }
    EXPECT_EQ(told, 1) << "once, and the second start finds the new history whole";
    const ProcessRun check =
        runProcess(QStringLiteral("sqlite3"),
                   {folder + QStringLiteral("/History.sqlite"), "pragma integrity_check"});
    EXPECT_EQ(check.text(), QStringLiteral("ok"));
}
