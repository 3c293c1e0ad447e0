#pragma once

// The running application on a display of its own, as a returning user's desktop starts it:
// Xvfb at 1280×800 with openbox, past the first start's windows, at a chosen scale, its paint
// log in HOME. Helpers ask the X server where a window and its frame are.

#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <gtest/gtest.h>

namespace sv::test {

class DesktopAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
    }

    static QRect screen() { return {0, 0, 1280, 800}; }
    static QString paintLog() { return home() + QStringLiteral("/paints.jsonl"); }

    // (Re)starts the application at `scale` (1 or 2), after `writes` (svtool arguments).
    void startApp(int scale, const QList<QStringList>& writes = {}) {
        m_app.stop();
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("SV_PAINT_LOG"), paintLog());
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        QList<QStringList> all;
        for (const char* key : {"hasAcceptedEula", "WelcomeSkyvessel5Seen",
                                "firstLaunchOfSkyvessel6", "hasSeenLatestWhatsNew_8"})
            all.append({"defaults", "write", key, "true", "--type", "bool"});
        all += writes;
        for (const QStringList& write : all) {
            const ProcessRun run = m_app.svtool(write);
            ASSERT_EQ(run.exitCode, 0)
                << write.join(' ').toStdString() << ": " << run.err.toStdString();
        }
        QFile::remove(paintLog());
        std::string why;
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    void show(const QString& name) {
        const ProcessRun run = m_app.run(programPath("skyvessel"), {"--show", name});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\nthe program's output:\n"
                                   << m_app.output().right(3000).toStdString();
    }
    // How many lines the paint log has now.
    static qsizetype paintLines() { return readFile(paintLog()).count('\n'); }
    // The newest paint-log line of the window of that object name after the first `from` lines,
    // waited for.
    QJsonObject painted(const QString& window, qsizetype from) const {
        QJsonObject found;
        waitUntil(
            [&] {
                const QList<QByteArray> lines = readFile(paintLog()).split('\n');
                for (qsizetype i = from; i < lines.size(); ++i) {
                    const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
                    if (o.value("window").toString() == window)
                        found = o;
                }
                return !found.isEmpty();
            },
            20000);
        return found;
    }
    // The window with its frame (title bar and borders), as the X server places it.
    QRect frameOf(qulonglong id) const {
        const QString info = x("xwininfo", {"-id", QString::number(id)}).text();
        const auto value = [&info](const char* key) {
            const qsizetype at = info.indexOf(QLatin1String(key));
            return at < 0 ? 0 : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
        };
        QRect frame(value("Absolute upper-left X:"), value("Absolute upper-left Y:"),
                    value("Width:"), value("Height:"));
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const QString extents =
            x("xprop", {"-id", QString::number(id), "_NET_FRAME_EXTENTS"}).text().section('=', 1);
        const QStringList e = extents.split(',', Qt::SkipEmptyParts);
        if (e.size() == 4)
            frame.adjust(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(),
                         e[3].trimmed().toInt());
        return frame;
    }
    // Presses keys in a window once they reach it.
    bool keysIn(qulonglong id, const QString& keys) const {
        return keysInto(m_display.environment(), id, keys);
    }
    bool viewable(qulonglong id) const {
        return x("xwininfo", {"-id", QString::number(id)}).text().contains("IsViewable");
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

} // namespace sv::test
