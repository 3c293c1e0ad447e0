// The settings window of the running application stays on a 1280×800 screen at 1× and at twice
// the scale: started with a frame kept off the screen and taller than it (the title bar above
// the top, as a window once tall enough for the Screen Capture page left it), it opens on every
// page in turn with the window and its title bar within the screen, as the X server places
// them, and no page's content wider than what its scroll area shows (no sideways scrolling); the
// frame it keeps afterwards fits the screen too. The file-name pattern editor and the older
// tool-bar window open within the screen and without sideways scrolling as well.
#include "DesktopApp.h"

#include <QJsonArray>

using namespace sv::test;

namespace {

using SettingsWindowFit = DesktopAppTest;

TEST_F(SettingsWindowFit, EveryPageOpensWithinTheScreenAndNeverScrollsSidewaysAt1xAnd2x) {
    // Screen Capture first: the tallest page, whose height the window once kept for all.
    const QStringList pages = {"VC_Screenshots", "VC_General",     "VC_Connections", "VC_Popup",
                               "VC_Shortcuts",   "VC_Permissions", "VC_Uploads",     "VC_Mirror",
                               "VC_LandingPage", "VC_Sync",        "VC_Updates",     "VC_Extras",
                               "VC_Debug"};
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_NO_FATAL_FAILURE(startApp(
            scale, {{"defaults", "write", "debugMenu", "true", "--type", "bool"},
                    {"defaults", "write", "NSWindow Frame settings", "457 -20 820 1492"}}));
        for (const QString& page : pages) {
            SCOPED_TRACE(page.toStdString());
            const qsizetype from = paintLines();
            ASSERT_NO_FATAL_FAILURE(show("settings:" + page));
            QJsonObject line = painted(QStringLiteral("settings"), from);
            ASSERT_FALSE(line.isEmpty())
                << "the settings window did not paint: "
                << readFile(paintLog()).right(600).toStdString() << "\n"
                << m_app.output().right(3000).toStdString();
            const qulonglong id = qulonglong(line.value("id").toInteger());
            QRect frame;
            EXPECT_TRUE(waitUntil([&] {
                frame = frameOf(id);
                return viewable(id) && screen().contains(frame);
            })) << "the window with its title bar lies at "
                << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height()
                << ", beyond the 1280×800 screen";
            // Once laid out, nothing is wider than the scroll area that shows it.
            EXPECT_TRUE(waitUntil(
                [&] {
                    line = painted(QStringLiteral("settings"), from);
                    return line.value("widerThanViewport").toArray().isEmpty();
                },
                5000))
                << "wider than their viewport: "
                << QJsonDocument(line.value("widerThanViewport").toArray()).toJson().toStdString();
            ASSERT_TRUE(keysIn(id, QStringLiteral("Escape")));
            ASSERT_TRUE(waitUntil([&] { return !viewable(id); })) << "Escape left it open";
        }
        // The file-name pattern editor and the older tool-bar window the same way (left open).
        for (const QString& window :
             {QStringLiteral("pattern-editor"), QStringLiteral("older-settings")}) {
            SCOPED_TRACE(window.toStdString());
            const qsizetype from = paintLines();
            ASSERT_NO_FATAL_FAILURE(show(window));
            QJsonObject line = painted(window, from);
            ASSERT_FALSE(line.isEmpty()) << "it did not paint";
            const qulonglong id = qulonglong(line.value("id").toInteger());
            QRect frame;
            EXPECT_TRUE(waitUntil([&] {
                frame = frameOf(id);
                return viewable(id) && screen().contains(frame);
            })) << frame.x()
                << "," << frame.y() << " " << frame.width() << "×" << frame.height();
            EXPECT_TRUE(waitUntil(
                [&] {
                    line = painted(window, from);
                    return line.value("widerThanViewport").toArray().isEmpty();
                },
                5000));
        }
        // What it keeps for the next opening fits the screen (in the application's points).
        const QStringList kept =
            m_app.svtool({"defaults", "read", "NSWindow Frame settings"}).text().split(' ');
        ASSERT_EQ(kept.size(), 4);
        const QRect stored(kept[0].toInt(), kept[1].toInt(), kept[2].toInt(), kept[3].toInt());
        EXPECT_TRUE(QRect(0, 0, 1280 / scale, 800 / scale).contains(stored))
            << kept.join(' ').toStdString();
    }
}

} // namespace
