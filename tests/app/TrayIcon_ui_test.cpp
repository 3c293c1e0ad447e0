// The application on a real X display with a system tray (trayer): its icon sits in the tray,
// a second start opens its popover, and "Upload clipboard" with a PNG on the X clipboard uploads it
// through the active connection and puts the link on the clipboard.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using sv::test::runProcess;

QProcessEnvironment desktopEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
    return env;
}

sv::test::ProcessRun svtool(const QStringList& args) {
    return runProcess(sv::test::programPath(QStringLiteral("svtool")), args, {}, false, desktopEnvironment());
}

QString windowTree() {
    return QString::fromUtf8(runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).out);
}

class TrayDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        for (const char* tool : {"trayer", "xwininfo", "import", "xclip", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        // A returning user: no agreement or welcome window in the way.
        ASSERT_EQ(svtool({"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"}).exitCode, 0);
        ASSERT_EQ(svtool({"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"}).exitCode, 0);
        // The note's shortcut as the shortcuts pane records it.
        ASSERT_EQ(svtool({"shortcut", "set", "composeNoteShortcut", "ctrl+alt+n"}).exitCode, 0);
        // The active connection: a folder on this machine (the running application reads the
        // connections when it starts).
        const auto added = svtool({"connections", "add", "local", "--name", "Here", "--field", "savePath=" + published()});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();

        m_tray.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                                "--height", "32", "--SetDockType", "true", "--transparent",
                                                "false", "--expand", "true"});
        ASSERT_TRUE(m_tray.waitForStarted());
        ASSERT_TRUE(sv::test::waitUntil([] { return windowTree().contains(QStringLiteral("\"panel\"")); }, 10000));
        m_app.setProcessEnvironment(desktopEnvironment());
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
        ASSERT_TRUE(m_app.waitForStarted());
        ASSERT_TRUE(sv::test::waitUntil(
            [&] {
                m_app.waitForReadyRead(50);
                m_out += m_app.readAllStandardOutput();
                return m_out.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_EQ(m_app.state(), QProcess::Running);
    }
    void TearDown() override {
        for (QProcess* p : {&m_app, &m_tray, &m_clipboardOwner})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
    }
    static QString published() { return sv::test::home() + QStringLiteral("/published"); }
    // The application's request from a second start.
    int secondStart(const QStringList& args) {
        return runProcess(sv::test::programPath(QStringLiteral("skyvessel")), args, {}, false, desktopEnvironment(),
                          20000)
            .exitCode;
    }

    QProcess m_tray;
    QProcess m_app;
    QProcess m_clipboardOwner;
    QByteArray m_out;
};

// The windows inside trayer's panel, as xwininfo lists them.
QString panelChildren(const QString& tree) {
    const qsizetype at = tree.indexOf(QStringLiteral("\"panel\""));
    if (at < 0)
        return {};
    const qsizetype next = tree.indexOf(QRegularExpression(QStringLiteral("\n     0x")), at);
    return tree.mid(at, next < 0 ? -1 : next - at);
}

TEST_F(TrayDesktop, TheIconSitsInTheTrayAndASecondStartOpensThePopover) {
    EXPECT_TRUE(sv::test::waitUntil([] { return panelChildren(windowTree()).contains(QStringLiteral("\"Skyvessel\"")); },
                                    15000))
        << windowTree().toStdString();

    const QString before = windowTree();
    EXPECT_EQ(secondStart({}), 0);
    // The popover is a new top-level window of the application, next to the panel.
    QString after;
    EXPECT_TRUE(sv::test::waitUntil(
        [&] {
            after = windowTree();
            return after.count(QStringLiteral("(\"skyvessel\" \"Skyvessel\")")) >
                   before.count(QStringLiteral("(\"skyvessel\" \"Skyvessel\")"));
        },
        10000))
        << after.toStdString();
    const QString shot = sv::test::binaryDir() + QStringLiteral("/tests/app/tray-popover.png");
    ASSERT_EQ(runProcess(QStringLiteral("import"), {"-window", "root", shot}).exitCode, 0);
    const QImage image(shot);
    EXPECT_FALSE(image.isNull());
}

TEST_F(TrayDesktop, UploadClipboardUploadsACopiedImageAndCopiesTheLink) {
    const QString out = published();

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x99, 0xcc));
    const QString png = sv::test::home() + QStringLiteral("/copied.png");
    ASSERT_TRUE(picture.save(png, "PNG"));
    // xclip keeps serving the clipboard until another owner takes it.
    m_clipboardOwner.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", png});
    ASSERT_TRUE(m_clipboardOwner.waitForStarted());
    ASSERT_TRUE(sv::test::waitUntil(
        [] {
            return runProcess(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "TARGETS", "-o"})
                .out.contains("image/png");
        },
        5000));

    ASSERT_EQ(secondStart({QStringLiteral("--action"), QStringLiteral("upload-clipboard")}), 0);
    QString link;
    ASSERT_TRUE(sv::test::waitUntil(
        [&] {
            link = runProcess(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).text();
            return link.startsWith(QStringLiteral("file://"));
        },
        20000))
        << "clipboard: " << link.toStdString();
    const QString uploaded = QUrl(link).toLocalFile();
    EXPECT_TRUE(uploaded.startsWith(out + QLatin1Char('/'))) << link.toStdString();
    EXPECT_TRUE(QFileInfo(uploaded).fileName().startsWith(QStringLiteral("pb-"))) << link.toStdString();
    const QImage sent(uploaded);
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.size(), QSize(40, 30));
    EXPECT_EQ(sent.pixelColor(5, 5), QColor(0x33, 0x99, 0xcc));
}

TEST_F(TrayDesktop, TheNoteShortcutOpensTheNoteWindow) {
    ASSERT_TRUE(sv::test::waitUntil([] { return panelChildren(windowTree()).contains(QStringLiteral("\"Skyvessel\"")); },
                                    15000));
    EXPECT_FALSE(windowTree().contains(QStringLiteral("\"New Note\"")));
    ASSERT_EQ(runProcess(QStringLiteral("xdotool"), {"key", "ctrl+alt+n"}).exitCode, 0);
    QString tree;
    EXPECT_TRUE(sv::test::waitUntil(
        [&] {
            tree = windowTree();
            return tree.contains(QStringLiteral("\"New Note\""));
        },
        15000))
        << tree.toStdString();
}

} // namespace
