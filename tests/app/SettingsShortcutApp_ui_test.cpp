// A shortcut recorded in the running application's Shortcuts page with real key presses works at
// once: ctrl+alt+u with a picture on the X clipboard uploads it through a folder connection (a
// new history row) without a restart, and after the recorder is cleared the keys do nothing.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class ShortcutInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool", "xclip"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
        ASSERT_TRUE(
            m_app.svtoolAll(RunningApp::returningUser() +
                                QList<QStringList>{{"connections", "add", "local", "--name", "Here",
                                                    "--field", "savePath=" + published()}},
                            &why))
            << why;
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    static QString published() { return home() + QStringLiteral("/published"); }
    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    qulonglong settingsWindow() const {
        const ProcessRun found =
            x("xdotool", {"search", "--onlyvisible", "--name", "^Preferences$"});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    bool stored() const {
        return m_app.svtool({"defaults", "read", "pasteboardUploadShortcut"}).exitCode == 0;
    }
    int historyRows() const {
        return QJsonDocument::fromJson(m_app.svtool({"history", "list", "--json"}).out)
            .array()
            .size();
    }
    bool keys(const QString& keys) const {
        return x("xdotool", {"key", "--clearmodifiers", keys}).exitCode == 0;
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(ShortcutInTheApp, ARecordedShortcutUploadsTheClipboardAtOnceAndAClearedOneDoesNothing) {
    const ProcessRun show =
        m_app.run(programPath("skyvessel"), {"--show", "settings:VC_Shortcuts"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return settingsWindow() != 0; }, 20000));
    ASSERT_TRUE(focusForKeys(m_display.environment(), settingsWindow()));

    // From the sidebar to the first recorder (the clipboard's), which records on Space.
    ASSERT_TRUE(keys("Tab"));
    ASSERT_TRUE(keys("space"));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(keys("ctrl+alt+u"));
    ASSERT_TRUE(waitUntil([&] { return stored(); }, 10000)) << "the recorder stored nothing";

    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = home() + QStringLiteral("/clip.png");
    ASSERT_TRUE(picture.save(file, "PNG"));
    ASSERT_EQ(x("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", file}).exitCode, 0);
    const int before = historyRows();
    ASSERT_TRUE(keys("ctrl+alt+u"));
    ASSERT_TRUE(waitUntil([&] { return historyRows() == before + 1; }, 30000)) << "no upload";

    // The clear button follows the recorder.
    ASSERT_TRUE(focusForKeys(m_display.environment(), settingsWindow()));
    ASSERT_TRUE(keys("Tab"));
    ASSERT_TRUE(keys("space"));
    ASSERT_TRUE(waitUntil([&] { return !stored(); }, 10000)) << "the shortcut was not cleared";
    ASSERT_TRUE(keys("ctrl+alt+u"));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(historyRows(), before + 1);
}

} // namespace
