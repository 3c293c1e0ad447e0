// The popover on a real X display with a system tray (trayer): a click on the tray icon opens
// the window named "Skyvessel Popover" by the icon, and a second click hides it; it has one width
// at every opening, lies within a short screen at twice the scale, and takes the keyboard
// (arrows, Return, the menu keys, Escape).
#include "TestEnvironment.h"
#include "peers/XvfbDisplay.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "support/ProcessRun.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using sv::test::runProcess;

QProcessEnvironment desktopEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

int svtool(const QStringList& args) {
    return runProcess(sv::test::programPath(QStringLiteral("svtool")), args, {}, false,
                      desktopEnvironment())
        .exitCode;
}

// The ids of the visible windows with this exact name.
QStringList visibleWindows(const QString& name) {
    const QString out =
        runProcess(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')})
            .text();
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The tray icon's window inside trayer's panel once the tray shows it, from xwininfo's tree:
// the "Skyvessel" window among the panel's descendants (the lines below the panel's, indented
// deeper), viewable. Before it docks the icon is a top-level window of that name elsewhere.
QString trayIconWindow() {
    const QStringList tree =
        runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
            .text()
            .split(QLatin1Char('\n'));
    const auto indent = [](const QString& line) {
        qsizetype n = 0;
        while (n < line.size() && line.at(n).isSpace())
            ++n;
        return n;
    };
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) \"Skyvessel\""));
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (!tree[i].contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        const qsizetype panel = indent(tree[i]);
        for (qsizetype j = i + 1; j < tree.size() && indent(tree[j]) > panel; ++j)
            if (const QRegularExpressionMatch m = child.match(tree[j]); m.hasMatch()) {
                const QString info =
                    runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)})
                        .text();
                return info.contains(QStringLiteral("IsViewable")) ? m.captured(1) : QString();
            }
    }
    return {};
}

// The window's place and size in pixels on the screen, from the X server.
QRect windowGeometry(const QString& id) {
    const QString info = runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).text();
    const auto number = [&info](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}
int windowWidth(const QString& id) {
    return windowGeometry(id).width();
}

class PopoverTray : public ::testing::Test {
protected:
    // QT_SCALE_FACTOR for the application; empty: as the desktop says.
    virtual QString scale() const { return {}; }
    // Before the application starts (history records).
    virtual void prepare() {}
    // A screen of this geometry ("1280x800x24") of the test's own; empty: the session's display.
    virtual QString screen() const { return {}; }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        for (const char* tool : {"trayer", "xdotool", "xwininfo", "Xvfb"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        if (!screen().isEmpty()) {
            // Every program this test starts, and its own X requests, go to that screen.
            ASSERT_TRUE(m_display.start(screen()));
            m_sessionDisplay = qgetenv("DISPLAY");
            qputenv("DISPLAY", m_display.name().toLocal8Bit());
        }
        ASSERT_EQ(svtool({"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"}), 0);
        ASSERT_EQ(svtool({"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"}),
                  0);
        prepare();
        m_tray.start(QStringLiteral("trayer"),
                     {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                      "32", "--SetDockType", "true", "--transparent", "false", "--expand", "true"});
        ASSERT_TRUE(m_tray.waitForStarted());
        QProcessEnvironment env = desktopEnvironment();
        if (!scale().isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale());
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(sv::test::programPath(QStringLiteral("skyvessel")), {});
        ASSERT_TRUE(m_app.waitForStarted());
        ASSERT_TRUE(
            sv::test::waitUntil([&] { return !(m_icon = trayIconWindow()).isEmpty(); }, 30000));
    }
    void TearDown() override {
        for (QProcess* p : {&m_app, &m_tray})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
        if (!m_sessionDisplay.isEmpty())
            qputenv("DISPLAY", m_sessionDisplay);
    }
    void clickIcon() {
        ASSERT_EQ(runProcess(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--window"), m_icon,
                              QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("click"),
                              QStringLiteral("1")})
                      .exitCode,
                  0);
    }

    sv::test::XvfbDisplay m_display;
    QByteArray m_sessionDisplay;
    QProcess m_tray;
    QProcess m_app;
    QString m_icon;
};

TEST_F(PopoverTray, AClickOnTheIconOpensThePopoverAndASecondClickHidesIt) {
    const QString title = QStringLiteral("Skyvessel Popover");
    EXPECT_TRUE(visibleWindows(title).isEmpty());
    clickIcon();
    ASSERT_TRUE(sv::test::waitUntil([&] { return !visibleWindows(title).isEmpty(); }, 10000));
    clickIcon();
    EXPECT_TRUE(sv::test::waitUntil([&] { return visibleWindows(title).isEmpty(); }, 10000));
    // And it stays hidden: the closing click does not open it again.
    QThread::msleep(500);
    EXPECT_TRUE(visibleWindows(title).isEmpty());
}

class PopoverTrayAtScale : public PopoverTray, public ::testing::WithParamInterface<int> {
protected:
    QString scale() const override { return QString::number(GetParam()); }
};

// Opened, closed and opened again by clicks on the icon: the same width every time, the list's
// 334 points and the frame around them at this scale (it once doubled from the second opening).
TEST_P(PopoverTrayAtScale, EveryOpeningHasTheSameWidth) {
    const QString title = QStringLiteral("Skyvessel Popover");
    QList<int> widths;
    for (int opening = 0; opening < 3; ++opening) {
        clickIcon();
        QStringList shown;
        ASSERT_TRUE(
            sv::test::waitUntil([&] { return !(shown = visibleWindows(title)).isEmpty(); }, 10000))
            << "opening " << opening;
        // Placed and sized before it is mapped: the width read at once is the one shown.
        widths << windowWidth(shown.first());
        clickIcon();
        ASSERT_TRUE(sv::test::waitUntil([&] { return visibleWindows(title).isEmpty(); }, 10000));
    }
    EXPECT_EQ(widths, QList<int>(3, widths.first()));
    EXPECT_GE(widths.first(), 340 * GetParam());
    EXPECT_LT(widths.first(), 400 * GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scales, PopoverTrayAtScale, ::testing::Values(1, 2));

// A laptop's 1280 × 800 screen at twice the scale: the popover's list gives up rows, so that the
// whole popover lies on the screen below the icon, at its second opening too.
class PopoverOnAShortScreen : public PopoverTray {
protected:
    QString scale() const override { return QStringLiteral("2"); }
    QString screen() const override { return QStringLiteral("1280x800x24"); }
};

TEST_F(PopoverOnAShortScreen, ItLiesWithinTheScreen) {
    const QString title = QStringLiteral("Skyvessel Popover");
    const QRect screenArea(0, 0, 1280, 800);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        clickIcon();
        QStringList shown;
        ASSERT_TRUE(
            sv::test::waitUntil([&] { return !(shown = visibleWindows(title)).isEmpty(); }, 10000));
        const QRect popover = windowGeometry(shown.first());
        EXPECT_TRUE(screenArea.contains(popover))
            << popover.x() << "," << popover.y() << " " << popover.width() << "x" << popover.height();
        // Under the icon, not over it.
        EXPECT_GE(popover.top(), windowGeometry(m_icon).bottom());
        clickIcon();
        ASSERT_TRUE(sv::test::waitUntil([&] { return visibleWindows(title).isEmpty(); }, 10000));
    }
}

QString clipboard() {
    return runProcess(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                QStringLiteral("clipboard")})
        .text();
}

// xdotool keys, to whichever window has the keyboard.
void keys(const QStringList& names) {
    for (const QString& name : names)
        ASSERT_EQ(runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), name}).exitCode, 0)
            << name.toStdString();
}

// The popover over two finished uploads, driven from the keyboard alone once a click opened it.
class PopoverKeyboard : public PopoverTray {
protected:
    void prepare() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "xclip is not installed (scripts/setup installs it)";
        sv::HistoryStore& store = sv::VXCoreDataService::historyStore();
        ASSERT_TRUE(store.isOpen());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& [name, age] : {std::pair{QStringLiteral("older.txt"), 600},
                                        std::pair{QStringLiteral("newer.txt"), 60}}) {
            sv::HistoryStore::UploadPtr u = store.newUpload();
            u->identifier = QStringLiteral("keys-") + name;
            u->originalFilename = name;
            u->url = QStringLiteral("https://l.example/") + name;
            u->directUrl = u->url;
            u->uploadType = QStringLiteral("sftp");
            u->uploadedTo = QStringLiteral("sftp test");
            u->date = now.addSecs(-age);
        }
        ASSERT_TRUE(bool(store.save()));
    }
    void open() {
        clickIcon();
        ASSERT_TRUE(sv::test::waitUntil([&] { return !visibleWindows(kTitle).isEmpty(); }, 10000));
    }
    // The application's visible windows (the popover, a menu it opened).
    QStringList shownWindows() const {
        return runProcess(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--pid"), QString::number(m_app.processId())})
            .text()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static inline const QString kTitle = QStringLiteral("Skyvessel Popover");
};

TEST_F(PopoverKeyboard, ArrowsChooseARowReturnCopiesItsLinkTheMenuKeysOpenItsMenuEscapeCloses) {
    // The newest upload is the top row; each arrow goes one row further.
    struct Case {
        QStringList arrows;
        const char* link;
    };
    for (const Case& c : {Case{{"Down"}, "https://l.example/newer.txt"},
                          Case{{"Down", "Down"}, "https://l.example/older.txt"},
                          Case{{"Down", "Down", "Up"}, "https://l.example/newer.txt"}}) {
        SCOPED_TRACE(c.arrows.join(QLatin1Char(' ')).toStdString());
        open();
        keys(c.arrows + QStringList{QStringLiteral("Return")});
        EXPECT_TRUE(
            sv::test::waitUntil([&] { return clipboard() == QLatin1String(c.link); }, 10000))
            << clipboard().toStdString();
        if (!visibleWindows(kTitle).isEmpty()) {
            keys({QStringLiteral("Escape")});
            ASSERT_TRUE(
                sv::test::waitUntil([&] { return visibleWindows(kTitle).isEmpty(); }, 10000));
        }
    }
    // The row's menu from the keyboard, closed by Escape; a second Escape closes the popover.
    for (const QString& menuKey : {QStringLiteral("Menu"), QStringLiteral("shift+F10")}) {
        SCOPED_TRACE(menuKey.toStdString());
        open();
        const qsizetype before = shownWindows().size();
        keys({QStringLiteral("Down"), menuKey});
        EXPECT_TRUE(
            sv::test::waitUntil([&] { return shownWindows().size() == before + 1; }, 10000));
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(sv::test::waitUntil([&] { return shownWindows().size() == before; }, 10000));
        EXPECT_FALSE(visibleWindows(kTitle).isEmpty()) << "the first Escape closes only the menu";
        keys({QStringLiteral("Escape")});
        EXPECT_TRUE(sv::test::waitUntil([&] { return visibleWindows(kTitle).isEmpty(); }, 10000));
    }
}

} // namespace
