#pragma once

// The application on an X display of the test's own with openbox and nothing else: no tray, no
// notification server of the display's, a returning user (no agreement or welcome window in the
// way). xdotool helpers find its windows and tell which is active.

#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <gtest/gtest.h>

namespace sv::test {

class OwnDisplayApp : public ::testing::Test {
protected:
    // Before the application starts: more svtool runs (defaults, connections).
    virtual QList<QStringList> moreSetUp() const { return {}; }

    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        ASSERT_TRUE(m_app.svtoolAll(RunningApp::returningUser() + moreSetUp(), &why)) << why;
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    ProcessRun x(const QStringList& arguments) const {
        return runProcess(QStringLiteral("xdotool"), arguments, {}, false, m_display.environment(),
                          20000);
    }
    // The first visible window whose title is `title` (0: none).
    qulonglong windowNamed(const QString& title) const {
        const ProcessRun found =
            x({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    // Presses keys in a window once they reach it.
    bool keysIn(qulonglong window, const QString& keys) const {
        return keysInto(m_display.environment(), window, keys);
    }
    qulonglong activeWindow() const {
        return x({"getactivewindow"}).text().trimmed().toULongLong();
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

} // namespace sv::test
