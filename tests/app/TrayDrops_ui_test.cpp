// The application's own icon in an XEmbed tray (trayer, under openbox) on a real X display,
// driven by xdotool: files dragged from a drag source onto the icon are uploaded through the
// active connection (the second through the waiting list, or both in one archive); Alt at the drop
// skips the landing page until the queue is empty; Ctrl asks for the connection first; a dragged
// link is shortened and its short link shown in large type until a key is pressed; the icon
// leaves with its tray and docks in the next; a left press toggles the popover once, a right
// press opens the menu and closes the popover, Ctrl with the left button opens no menu.
#include "TestEnvironment.h"
#include "WindowFocus.h"
#include "fakes/FakeTezloShortener.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using sv::test::runProcess;

QProcessEnvironment desktopEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
    env.insert(QStringLiteral("SV_FOCUS_LOG"), sv::test::focusLog());
    return env;
}

sv::test::ProcessRun svtool(const QStringList& args) {
    return runProcess(sv::test::programPath(QStringLiteral("svtool")), args, {}, false,
                      desktopEnvironment());
}

QString windowTree() {
    return QString::fromUtf8(
        runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .out);
}

void xdotool(const QStringList& args) {
    ASSERT_EQ(runProcess(QStringLiteral("xdotool"), args).exitCode, 0)
        << args.join(u' ').toStdString();
    // The drag's messages go between three programs: give them their turn.
    QThread::msleep(250);
}

// A window's place and state as xwininfo reports it; width -1 when there is none.
struct WindowInfo {
    int x = 0, y = 0, width = -1, height = -1;
    bool viewable = false;
};

WindowInfo windowInfo(const QStringList& selector) {
    const QString out = QString::fromUtf8(runProcess(QStringLiteral("xwininfo"), selector).out);
    WindowInfo info;
    auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        const auto m = re.match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    info.x = number("Absolute upper-left X");
    info.y = number("Absolute upper-left Y");
    info.width = number("Width");
    info.height = number("Height");
    info.viewable = out.contains(QStringLiteral("IsViewable"));
    return info;
}

class TrayDrops : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        for (const char* tool : {"openbox", "trayer", "xwininfo", "xdotool", "unzip"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        ASSERT_FALSE(sv::test::programPath(QStringLiteral("sv-drag-source")).isEmpty());
        ASSERT_EQ(
            svtool({"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"}).exitCode, 0);
        ASSERT_EQ(svtool({"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"})
                      .exitCode,
                  0);
        QDir(published()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(published()));
        const auto added = svtool({"connections", "add", "local", "--name", "Here", "--field",
                                   "savePath=" + published()});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        QFile::remove(notificationLog());
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile f(files() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(QDir().mkpath(files()) && f.open(QIODevice::WriteOnly));
            f.write(QByteArray("contents of ") + name);
        }
    }
    void TearDown() override {
        for (QProcess* p : {&m_source, &m_app, &m_tray, &m_wm})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
        svtool({"defaults", "delete", "zipMultipleFiles"});
        svtool({"defaults", "delete", "largeTypeShortenedUrlsOnScreen"});
    }

    static QString published() { return sv::test::home() + QStringLiteral("/published"); }
    static QString files() { return sv::test::home() + QStringLiteral("/dragged"); }
    static QString notificationLog() {
        return sv::test::home() + QStringLiteral("/tray-notifications.jsonl");
    }
    static QStringList notifications() {
        QFile f(notificationLog());
        QStringList names;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n')) {
                const auto m = QRegularExpression(QStringLiteral("\"name\":\"([^\"]+)\""))
                                   .match(QString::fromUtf8(line));
                if (m.hasMatch())
                    names << m.captured(1);
            }
        return names;
    }

    void startTray() {
        // A desktop as users have it: a window manager, then the tray.
        if (m_wm.state() == QProcess::NotRunning) {
            m_wm.start(QStringLiteral("openbox"), {});
            ASSERT_TRUE(m_wm.waitForStarted());
            QThread::msleep(300);
        }
        m_tray.start(QStringLiteral("trayer"),
                     {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                      "32", "--SetDockType", "true", "--transparent", "false", "--expand", "true"});
        ASSERT_TRUE(m_tray.waitForStarted());
        ASSERT_TRUE(sv::test::waitUntil(
            [] { return windowTree().contains(QStringLiteral("\"panel\"")); }, 10000));
    }
    // trayer, then the application; the icon's window in the panel.
    void startDesktop() {
        ASSERT_NO_FATAL_FAILURE(startTray());
        QProcessEnvironment env = desktopEnvironment();
        env.insert(QStringLiteral("SV_NOTIFICATION_LOG"), notificationLog());
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
        ASSERT_TRUE(m_app.waitForStarted());
        ASSERT_TRUE(sv::test::waitUntil(
            [&] {
                readLog();
                return m_log.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_EQ(m_app.state(), QProcess::Running) << m_log.toStdString();
        ASSERT_TRUE(iconDocked(15000)) << windowTree().toStdString();
    }
    // The icon: the application's window inside the panel, at the size the tray gave it.
    bool iconDocked(int timeoutMs) {
        return sv::test::waitUntil(
            [&] {
                const QString tree = windowTree();
                const qsizetype panel = tree.indexOf(QStringLiteral("\"panel\""));
                const auto m =
                    QRegularExpression(
                        QStringLiteral("\\n\\s+(0x[0-9a-f]+) \"Skyvessel\": \\(\"skyvessel\""))
                        .match(tree, panel < 0 ? 0 : panel);
                if (!m.hasMatch())
                    return false;
                m_icon = windowInfo({QStringLiteral("-id"), m.captured(1)});
                m_iconId = m.captured(1).toUInt(nullptr, 16);
                return m_icon.viewable && m_icon.width >= 16;
            },
            timeoutMs);
    }
    void readLog() {
        m_app.waitForReadyRead(20);
        m_log += m_app.readAll();
    }
    QPoint iconMiddle() const {
        return {m_icon.x + m_icon.width / 2, m_icon.y + m_icon.height / 2};
    }

    // Drags what the source carries from its window to the icon and drops it there, with the
    // keys in `held` pressed just before the button is let go and let go once the icon has read
    // them. The button is let go only once the icon has said it takes the drop: released before
    // that answer, the drop goes nowhere.
    void dragToIcon(const QStringList& sourceArgs, const QString& held = {}) {
        m_source.setProcessChannelMode(QProcess::SeparateChannels);
        m_source.start(sv::test::programPath(QStringLiteral("sv-drag-source")), sourceArgs);
        ASSERT_TRUE(m_source.waitForStarted());
        QByteArray out;
        ASSERT_TRUE(sv::test::waitUntil(
            [&] {
                m_source.waitForReadyRead(20);
                out += m_source.readAllStandardOutput();
                return out.contains('\n');
            },
            10000));
        const QStringList ready = QString::fromUtf8(out).trimmed().split(u' ');
        ASSERT_EQ(ready.size(), 3) << out.toStdString();
        const QString sx = ready[1], sy = ready[2];
        const QPoint icon = iconMiddle();
        xdotool({"mousemove", sx, sy});
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", QString::number(sx.toInt() + 40), QString::number(sy.toInt() - 40)});
        xdotool({"mousemove", QString::number(icon.x() - 2), QString::number(icon.y())});
        // The source tells where the drag is only as the pointer moves: a step to and fro over
        // the icon until its last answer is a yes.
        const auto lastStatus = [&] {
            m_source.waitForReadyRead(20);
            out += m_source.readAllStandardOutput();
            const qsizetype at = out.lastIndexOf("status ");
            if (at < 0)
                return QByteArray();
            const qsizetype end = out.indexOf('\n', at);
            return out.mid(at, end < 0 ? -1 : end - at).trimmed();
        };
        int step = 0;
        ASSERT_TRUE(sv::test::waitUntil(
            [&] {
                xdotool({"mousemove", QString::number(icon.x() + (step++ % 2)),
                         QString::number(icon.y())});
                return sv::test::waitUntil([&] { return lastStatus() == "status accept"; }, 1000);
            },
            20000))
            << "the icon never took the drag: " << out.toStdString();
        if (!held.isEmpty())
            xdotool({"keydown", held});
        const qsizetype beforeDrop = out.size();
        xdotool({"mouseup", "1"});
        if (!held.isEmpty()) {
            // The icon reads the keys as it takes the drop, before it asks for what was dropped.
            sv::test::waitUntil(
                [&] {
                    m_source.waitForReadyRead(20);
                    out += m_source.readAllStandardOutput();
                    return out.indexOf("request ", beforeDrop) >= 0;
                },
                10000);
            xdotool({"keyup", held});
        }
        ASSERT_TRUE(sv::test::waitUntil(
            [&] {
                m_source.waitForReadyRead(20);
                out += m_source.readAllStandardOutput();
                return out.contains("dropped");
            },
            10000));
        EXPECT_FALSE(out.contains("dropped none")) << out.toStdString();
    }
    QStringList publishedFiles() const {
        return QDir(published()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString dragged(const char* name) const {
        return files() + QLatin1Char('/') + QLatin1String(name);
    }

    // Whether the tray menu is on the screen.
    static bool menuShown() {
        return windowInfo({QStringLiteral("-name"), QStringLiteral("Skyvessel Menu")}).viewable;
    }

    QProcess m_wm;
    QProcess m_tray;
    QProcess m_app;
    QProcess m_source;
    QByteArray m_log;
    WindowInfo m_icon;
    uint m_iconId = 0;
};

TEST_F(TrayDrops, TheIconLeavesWithItsTrayAndDocksInTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    const QString id = QStringLiteral("0x%1").arg(m_iconId, 0, 16);
    m_tray.kill();
    m_tray.waitForFinished(5000);
    // The server hands the window back to the root: it is hidden there, not left as a square.
    EXPECT_TRUE(sv::test::waitUntil(
        [&] {
            return !windowInfo({QStringLiteral("-id"), id}).viewable;
        },
        5000));
    QThread::msleep(500);
    EXPECT_FALSE(windowInfo({QStringLiteral("-id"), id}).viewable);
    ASSERT_NO_FATAL_FAILURE(startTray());
    EXPECT_TRUE(iconDocked(10000)) << windowTree().toStdString();
    EXPECT_EQ(m_app.state(), QProcess::Running);
}

TEST_F(TrayDrops, TwoFilesAreUploadedTheSecondThroughTheQueue) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    ASSERT_NO_FATAL_FAILURE(dragToIcon({"--files", dragged("a.txt"), dragged("b.txt")}));
    EXPECT_TRUE(sv::test::waitUntil([&] { return publishedFiles().size() == 2; }, 20000))
        << publishedFiles().join(u' ').toStdString();
    EXPECT_EQ(publishedFiles(), (QStringList{"a.txt", "b.txt"}));
    QFile second(published() + QStringLiteral("/b.txt"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("contents of b.txt"));
    // The first went up as one of two; the second waited in the queue.
    EXPECT_EQ(notifications().count(QStringLiteral("uploadEnd")), 2)
        << notifications().join(u' ').toStdString();
}

TEST_F(TrayDrops, WithZipMultipleFilesOneArchiveHoldsBoth) {
    ASSERT_EQ(svtool({"defaults", "write", "zipMultipleFiles", "true", "--type", "bool"}).exitCode,
              0);
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    ASSERT_NO_FATAL_FAILURE(dragToIcon({"--files", dragged("a.txt"), dragged("b.txt")}));
    ASSERT_TRUE(sv::test::waitUntil([&] { return !publishedFiles().isEmpty(); }, 20000));
    // Nothing else follows the archive.
    QThread::msleep(1000);
    const QStringList uploaded = publishedFiles();
    ASSERT_EQ(uploaded.size(), 1) << uploaded.join(u' ').toStdString();
    EXPECT_TRUE(uploaded.first().endsWith(QStringLiteral(".zip")))
        << uploaded.first().toStdString();
    const auto listing = runProcess(QStringLiteral("unzip"),
                                    {"-Z1", published() + QLatin1Char('/') + uploaded.first()});
    ASSERT_EQ(listing.exitCode, 0);
    QStringList names = listing.text().split(u'\n', Qt::SkipEmptyParts);
    for (QString& n : names)
        n = QFileInfo(n.trimmed()).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt"}));
}

TEST_F(TrayDrops, AltHeldAtTheDropSkipsTheLandingPageUntilTheQueueIsEmpty) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    // Unset reads as false.
    ASSERT_NE(svtool({"secure", "read", "omitLandingPage"}).text(), QStringLiteral("true"));
    ASSERT_NO_FATAL_FAILURE(
        dragToIcon({"--files", dragged("a.txt"), dragged("b.txt")}, QStringLiteral("alt")));
    EXPECT_TRUE(sv::test::waitUntil(
        [&] {
            readLog();
            return m_log.contains("omitting landing page because option key mask detected");
        },
        10000))
        << m_log.toStdString();
    ASSERT_TRUE(sv::test::waitUntil([&] { return publishedFiles().size() == 2; }, 20000));
    // The queue has run empty: the next, unrelated upload has its landing page again.
    EXPECT_TRUE(sv::test::waitUntil(
        [] {
            return svtool({"secure", "read", "omitLandingPage"}).text() != QStringLiteral("true");
        },
        10000));
}

// While the drop's first upload cannot finish (a server that takes the connection and never
// answers) the second waits in the queue, and Option's mark stays set for it.
TEST_F(TrayDrops, AltsMarkStaysWhileTheQueueWaits) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto added = svtool({"connections", "add", "sftp", "--name", "Slow", "--field",
                               "hostname=127.0.0.1:" + QString::number(silent.serverPort()),
                               "--field", "username=someone", "--secret", "pw"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    ASSERT_EQ(svtool({"connections", "active", added.text()}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    ASSERT_NO_FATAL_FAILURE(
        dragToIcon({"--files", dragged("a.txt"), dragged("b.txt")}, QStringLiteral("alt")));
    ASSERT_TRUE(sv::test::waitUntil(
        [&] { return silent.hasPendingConnections() || silent.waitForNewConnection(50); }, 15000))
        << "the first upload reaches the server";
    EXPECT_EQ(svtool({"secure", "read", "omitLandingPage"}).text(), QStringLiteral("true"));
    QThread::msleep(1500);
    EXPECT_EQ(svtool({"secure", "read", "omitLandingPage"}).text(), QStringLiteral("true"));
    EXPECT_TRUE(publishedFiles().isEmpty());
}

// Ctrl (Command) at the drop: the connection is asked for first; a row's key uploads the drop
// with it, Escape uploads nothing.
TEST_F(TrayDrops, CtrlHeldAtTheDropAsksForTheConnectionFirst) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    auto chooserShown = [] {
        return runProcess(QStringLiteral("xdotool"),
                          {"search", "--onlyvisible", "--name", "^Connection Chooser$"})
                   .exitCode == 0;
    };
    ASSERT_NO_FATAL_FAILURE(dragToIcon({"--files", dragged("a.txt")}, QStringLiteral("ctrl")));
    ASSERT_TRUE(sv::test::waitUntil(chooserShown, 15000)) << windowTree().toStdString();
    QThread::msleep(500);
    EXPECT_TRUE(publishedFiles().isEmpty()) << "nothing goes up before the answer";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(sv::test::waitUntil([&] { return !chooserShown(); }, 10000));
    QThread::msleep(1000);
    EXPECT_TRUE(publishedFiles().isEmpty());

    m_source.kill();
    m_source.waitForFinished(5000);
    ASSERT_NO_FATAL_FAILURE(
        dragToIcon({"--files", dragged("a.txt"), dragged("b.txt")}, QStringLiteral("ctrl")));
    ASSERT_TRUE(sv::test::waitUntil(chooserShown, 15000));
    const qulonglong chooser =
        runProcess(QStringLiteral("xdotool"),
                   {"search", "--onlyvisible", "--name", "^Connection Chooser$"})
            .text()
            .section(u'\n', 0, 0)
            .toULongLong();
    ASSERT_TRUE(
        sv::test::keysInto(QProcessEnvironment::systemEnvironment(), chooser, QStringLiteral("1")));
    EXPECT_TRUE(sv::test::waitUntil([&] { return publishedFiles().size() == 2; }, 20000))
        << publishedFiles().join(u' ').toStdString();
}

TEST_F(TrayDrops, ADraggedLinkIsShortenedAndShownInLargeTypeUntilAKey) {
    sv::test::FakeTezloShortener shortener(QStringLiteral("A9D81AB4-4FAD-4760-937C-28E1F0C13AE6"));
    shortener.setAnswer("https://t.ex/ab12");
    ASSERT_TRUE(shortener.start());
    ASSERT_EQ(svtool({"defaults", "write", "tezloShortenerEndpoint", shortener.server().baseUrl()})
                  .exitCode,
              0);
    ASSERT_EQ(
        svtool({"defaults", "write", "largeTypeShortenedUrlsOnScreen", "true", "--type", "bool"})
            .exitCode,
        0);
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    ASSERT_NO_FATAL_FAILURE(dragToIcon({"--text", "https://example.test/a"}));

    const QStringList largeType{QStringLiteral("-name"), QStringLiteral("Skyvessel Large Type")};
    WindowInfo shown;
    EXPECT_TRUE(sv::test::waitUntil(
        [&] {
            shown = windowInfo(largeType);
            return shown.viewable;
        },
        15000))
        << m_log.toStdString();
    EXPECT_EQ(shown.width, 800);
    EXPECT_EQ(shown.height, 100);
    EXPECT_EQ(shortener.receivedLinks(), QStringList{QStringLiteral("https://example.test/a")});
    EXPECT_TRUE(shortener.problems().isEmpty()) << shortener.problems().join(u'\n').toStdString();

    xdotool({"key", "a"});
    EXPECT_TRUE(sv::test::waitUntil([&] { return !windowInfo(largeType).viewable; }, 5000));
    // A link is shortened, never uploaded.
    EXPECT_FALSE(notifications().contains(QStringLiteral("uploadEnd")));
    EXPECT_TRUE(publishedFiles().isEmpty());
}

TEST_F(TrayDrops, LeftTogglesThePopoverRightOpensTheMenuCtrlLeftOpensNone) {
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    const QPoint icon = iconMiddle();
    xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y())});

    // The right button: the popover is closed and the menu opens by the icon.
    xdotool({"click", "3"});
    EXPECT_TRUE(sv::test::waitUntil([] { return menuShown(); }, 5000));
    EXPECT_EQ(notifications().count(QStringLiteral("closePopover")), 1)
        << notifications().join(u' ').toStdString();
    EXPECT_EQ(notifications().count(QStringLiteral("TogglePopover")), 0);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(sv::test::waitUntil([] { return !menuShown(); }, 5000));

    // Ctrl with the left button: no menu.
    xdotool({"keydown", "ctrl"});
    xdotool({"click", "1"});
    xdotool({"keyup", "ctrl"});
    QThread::msleep(1000);
    EXPECT_FALSE(menuShown());
    const qsizetype afterCtrl = notifications().count(QStringLiteral("TogglePopover"));
    // Whatever the popover did, a plain left press now toggles it once.
    xdotool({"key", "Escape"});
    QThread::msleep(500);
    if (afterCtrl % 2 == 1) {
        // The popover is up: a press outside it is taken by its closing.
        xdotool({"mousemove", "400", "600"});
        xdotool({"click", "1"});
        xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y())});
        QThread::msleep(500);
    }
    const qsizetype before = notifications().count(QStringLiteral("TogglePopover"));
    xdotool({"click", "1"});
    EXPECT_TRUE(sv::test::waitUntil(
        [&] { return notifications().count(QStringLiteral("TogglePopover")) > before; }, 5000));
    QThread::msleep(500);
    EXPECT_EQ(notifications().count(QStringLiteral("TogglePopover")), before + 1);
    EXPECT_TRUE(notifications().contains(QStringLiteral("popoverWillBeShown")))
        << notifications().join(u' ').toStdString();
    EXPECT_FALSE(menuShown());
}

} // namespace
