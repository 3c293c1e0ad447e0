// Every row of the settings sidebar drawn by `skyvessel --grab settings:ID`, the Debug row's page
// once `debugMenu` is on.
#include "RunningApp.h"
#include "settings/SettingsSplitViewController.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

TEST(SettingsGrab, EveryRowsPageIsDrawnAndTheDebugPageWithDebugMenu) {
    RunningApp app;
    auto grab = [&app](const QString& id) {
        const QString out = home() + QStringLiteral("/grab-") + id + QStringLiteral(".png");
        QFile::remove(out);
        const ProcessRun run =
            app.run(programPath("skyvessel"), {"--grab", QStringLiteral("settings:") + id, out});
        EXPECT_EQ(run.exitCode, 0) << id.toStdString() << ": " << run.err.toStdString();
        return QImage(out);
    };
    for (int row = 0; row <= 10; ++row) {
        const QString id = sv::SettingsMenuTableViewController::identifierForRow(row);
        const QImage shot = grab(id);
        EXPECT_FALSE(shot.isNull()) << id.toStdString();
    }
    ASSERT_EQ(app.svtool({"defaults", "write", "debugMenu", "true", "--type", "bool"}).exitCode, 0);
    const QImage debug = grab(QStringLiteral("VC_Debug"));
    ASSERT_FALSE(debug.isNull());
    const QImage general = grab(QStringLiteral("VC_General"));
    EXPECT_NE(debug, general) << "the Debug row's own page";
}

} // namespace
