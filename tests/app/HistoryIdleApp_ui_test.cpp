// The running application, left alone with its history window open over previews that once kept
// it busy (a PDF's page, a sixteen-bit PNG, a text file without a preview, a large photo), and then
// with the popover open as well: once the window has settled it uses almost no processor time. The
// process's own CPU time is read from /proc over ten seconds, at the normal scale and at twice it.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"
#include "store/HistoryStore.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace sv;
using namespace sv::test;

namespace {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page as a PDF's preview shows it: white with lines of grey "text".
QImage page() {
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 60; y < 740; y += 18)
        painter.fillRect(QRect(60, y, 380 + (y * 7) % 110, 8), QColor(90, 90, 90));
    return image;
}

// The process's user and system time so far, in seconds (fields 14 and 15 of /proc/PID/stat).
double cpuSeconds(qint64 pid) {
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name may hold spaces: the fields are counted from after its ")".
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Field 3 is the first after the name: utime is field 14, stime field 15.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

class HistoryIdleInTheApp : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(GetParam()));
        ASSERT_TRUE(m_app.svtoolAll(RunningApp::returningUser(), &why)) << why;
        QImage deep(800, 600, QImage::Format_RGBA64);
        deep.fill(QColor(30, 110, 200));
        QImage photo(2400, 1600, QImage::Format_RGB32);
        photo.fill(QColor(180, 60, 40));
        HistoryStore store;
        ASSERT_TRUE(store.initCoreData());
        int n = 0;
        for (const auto& [name, preview, isImage] :
             {std::tuple{QStringLiteral("contract.pdf"), png(page()), false},
              std::tuple{QStringLiteral("deep.png"), png(deep), true},
              std::tuple{QStringLiteral("notes.txt"), QByteArray(), false},
              std::tuple{QStringLiteral("photo.jpg"), png(photo), true}}) {
            auto upload = store.newUpload();
            upload->identifier = QStringLiteral("IDLE%1").arg(++n);
            upload->originalFilename = name;
            upload->url = QStringLiteral("https://x.test/") + name;
            upload->isImage = isImage;
            upload->previewImage = preview;
            upload->date = QDateTime::currentDateTimeUtc().addSecs(-60 * n);
        }
        ASSERT_TRUE(store.save());
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    void show(const QString& name, const QString& title) {
        const ProcessRun shown = m_app.run(programPath("skyvessel"), {"--show", name});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        ASSERT_TRUE(m_display.waitUntilViewable(title, 30000)) << title.toStdString();
    }
    // The share of one core the application used over ten seconds, after five to settle in.
    double busyShare() {
        QThread::sleep(5);
        const double before = cpuSeconds(m_app.processId());
        QThread::sleep(10);
        const double after = cpuSeconds(m_app.processId());
        EXPECT_GE(before, 0);
        return (after - before) / 10.0;
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_P(HistoryIdleInTheApp, AnOpenHistoryWindowAndPopoverLeaveTheProcessorAlone) {
    show(QStringLiteral("history"), QStringLiteral("Upload History"));
    EXPECT_LT(busyShare(), 0.02) << "with the history window open";
    // This display has no tray: the popover is the program's own window.
    show(QStringLiteral("popover"), QStringLiteral("Skyvessel"));
    EXPECT_LT(busyShare(), 0.02) << "with the popover open over it";
}

INSTANTIATE_TEST_SUITE_P(Scales, HistoryIdleInTheApp, ::testing::Values("1", "2"),
                         [](const auto& info) {
                             return info.param[0] == '1' ? "Normal" : "Double";
                         });

} // namespace
