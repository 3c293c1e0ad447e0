// The connection chooser of the running application on an X display with a window manager, as
// `sv` meets it while "always ask for a connection" is on: the chooser comes up 600 wide, a row's
// key uploads and `sv` prints the link; Escape pressed while another window has the focus
// cancels it (`sv` fails, no history row, `uploadQueue` posted); a second `sv` while a chooser is
// open ends the first one as dismissed and shows its own.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class ChooserInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool", "xwininfo", "xlogo"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
        env.insert(QStringLiteral("SV_NOTIFICATION_LOG"), notificationLog());
        // A returning user who asks to be asked, with one folder on this machine as a connection.
        ASSERT_TRUE(
            m_app.svtoolAll(RunningApp::returningUser() +
                                QList<QStringList>{{"secure", "write", "alwaysAskForConnection",
                                                    "true", "--type", "bool"},
                                                   {"connections", "add", "local", "--name", "Here",
                                                    "--field", "savePath=" + published()}},
                            &why))
            << why;
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    static QString published() { return home() + QStringLiteral("/published"); }
    static QString notificationLog() { return home() + QStringLiteral("/notifications.jsonl"); }
    static int posted(const QString& name) {
        int n = 0;
        for (const QByteArray& line : readFile(notificationLog()).split('\n'))
            if (QJsonDocument::fromJson(line).object().value(QStringLiteral("name")).toString() ==
                name)
                ++n;
        return n;
    }
    QString picture(const QString& name) const {
        const QString path = home() + QLatin1Char('/') + name;
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "PNG");
        return path;
    }
    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    // The chooser's window on the display, or 0 when none is mapped.
    qulonglong chooser() const {
        const ProcessRun found =
            x("xdotool", {"search", "--onlyvisible", "--name", "^Connection Chooser$"});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    bool waitForChooser(bool shown) const {
        return waitUntil([&] { return (chooser() != 0) == shown; }, 20000);
    }
    std::unique_ptr<QProcess> startSv(const QString& file) {
        auto sv = std::make_unique<QProcess>();
        sv->setProcessEnvironment(m_app.environment());
        sv->start(programPath("sv"), {file});
        EXPECT_TRUE(sv->waitForStarted());
        return sv;
    }
    int historyRows() const {
        return QJsonDocument::fromJson(m_app.svtool({"history", "list", "--json"}).out)
            .array()
            .size();
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(ChooserInTheApp, ARowKeyUploadsAndSvPrintsTheLink) {
    auto sv = startSv(picture("f.png"));
    ASSERT_TRUE(waitForChooser(true));
    const QString info = x("xwininfo", {"-id", QString::number(chooser())}).text();
    EXPECT_TRUE(info.contains(QStringLiteral("Width: 600"))) << info.toStdString();

    ASSERT_TRUE(keysInto(m_display.environment(), chooser(), QStringLiteral("1")));
    ASSERT_TRUE(sv->waitForFinished(30000));
    EXPECT_EQ(sv->exitCode(), 0) << sv->readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(sv->readAllStandardOutput()).trimmed(),
              QUrl::fromLocalFile(published() + QStringLiteral("/f.png")).toString());
    EXPECT_TRUE(QFileInfo::exists(published() + QStringLiteral("/f.png")));
    EXPECT_TRUE(waitForChooser(false));
    EXPECT_EQ(historyRows(), 1);
}

TEST_F(ChooserInTheApp, EscapeElsewhereCancelsAndASecondUploadReplacesTheFirstChooser) {
    auto first = startSv(picture("f.png"));
    ASSERT_TRUE(waitForChooser(true));
    const int queuedBefore = posted(QStringLiteral("uploadQueue"));

    // A second upload: the first caller hears a dismissal, the second chooser shows.
    auto second = startSv(picture("g.png"));
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_NE(first->exitCode(), 0);
    ASSERT_TRUE(waitForChooser(true));
    EXPECT_EQ(posted(QStringLiteral("uploadQueue")), queuedBefore)
        << "a replaced chooser moves no queue";

    // Another window takes the focus; Escape there still cancels the chooser.
    ASSERT_TRUE(m_display.run(QStringLiteral("xlogo"), {}));
    ASSERT_TRUE(m_display.waitUntilViewable(QStringLiteral("xlogo")));
    ASSERT_EQ(x("xdotool", {"search", "--name", "^xlogo$", "windowactivate", "--sync"}).exitCode,
              0);
    ASSERT_EQ(x("xdotool", {"key", "Escape"}).exitCode, 0);
    ASSERT_TRUE(waitForChooser(false));
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(waitUntil([] { return posted(QStringLiteral("uploadQueue")) == 1; }, 10000))
        << readFile(notificationLog()).toStdString();
    EXPECT_EQ(historyRows(), 0);
    EXPECT_FALSE(QDir(published()).exists() && !QDir(published()).isEmpty());
}

} // namespace
