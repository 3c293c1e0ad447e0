// Keys typed on an X server of the test's own reach `svtool keycast --print` as glyph text:
// only command-like keystrokes by default, every one with --all; modifier presses alone and
// plain typing show nothing.
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

class KeystrokeCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_display = new XvfbDisplay();
        ASSERT_TRUE(s_display->start(QStringLiteral("1024x768x24")).ok());
    }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }

    // The lines keycast printed while `keys` were sent with xdotool (each a separate call).
    static QStringList captured(const QStringList& keycastArguments,
                                const QList<QStringList>& xdotoolCalls) {
        QProcess keycast;
        keycast.setProcessEnvironment(s_display->environment());
        keycast.start(programPath(QStringLiteral("svtool")),
                      QStringList{QStringLiteral("keycast")} + keycastArguments +
                          QStringList{QStringLiteral("--print")});
        EXPECT_TRUE(keycast.waitForStarted());
        // It says "listening" on stderr once keys are selected.
        QElapsedTimer waited;
        waited.start();
        QByteArray err;
        while (!err.contains("listening") && waited.elapsed() < 20000) {
            keycast.waitForReadyRead(100);
            err += keycast.readAllStandardError();
        }
        EXPECT_TRUE(err.contains("listening")) << err.toStdString();
        for (const QStringList& call : xdotoolCalls) {
            const ProcessRun run =
                runProcess(QStringLiteral("xdotool"), call, {}, false, s_display->environment());
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        // The last events are read before the listener goes.
        QThread::msleep(500);
        keycast.terminate();
        keycast.waitForFinished(10000);
        const QString out = QString::fromUtf8(keycast.readAllStandardOutput());
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static XvfbDisplay* s_display;
};

XvfbDisplay* KeystrokeCapture::s_display = nullptr;

} // namespace

TEST_F(KeystrokeCapture, OnlyCommandLikeKeystrokesShowByDefault) {
    const QStringList lines =
        captured({}, {{QStringLiteral("key"), QStringLiteral("ctrl+c"),
                       QStringLiteral("super+shift+3"), QStringLiteral("shift+Tab")},
                      {QStringLiteral("type"), QStringLiteral("abc")}});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ctrl+C"), QStringLiteral("Shift+Super+3")}));
}

TEST_F(KeystrokeCapture, EveryKeystrokeShowsWithAll) {
    const QStringList lines = captured(
        {QStringLiteral("--all")},
        {{QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("alt+shift+Tab"),
          QStringLiteral("alt+e"), QStringLiteral("shift+a"), QStringLiteral("Escape")}});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Shift+Tab"), QStringLiteral("Alt+Shift+Tab"), QStringLiteral("Alt+e"),
                                  QStringLiteral("Shift+A"), QStringLiteral("Esc")}));
}
