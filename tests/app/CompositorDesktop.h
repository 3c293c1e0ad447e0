#pragma once

// A desktop for the see-through windows of the running application: an Xvfb display with
// openbox and an xlogo window (colours of its own under every window), a compositor (xcompmgr)
// started and stopped at will, the application started on it as a returning user, its windows
// found through the paint log, and the screen as the X server has it (ImageMagick's `import` of
// the root window, not a Qt grab), with the pixel measures the tests judge it by.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace sv::test {

struct Shown {
    qulonglong id = 0;
    QRect frame; // device pixels of the root window
};

inline int grey(QRgb pixel) {
    return qGray(pixel);
}

// Pixels lighter than the text's white threshold inside `area`.
inline int lightPixels(const QImage& picture, const QRect& area) {
    int n = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (grey(picture.pixel(x, y)) > 200)
                ++n;
    return n;
}

inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// `over` drawn with `alpha` over `under`, as a compositor (or our own opaque look) blends it.
inline QRgb blended(QRgb under, QColor over, double alpha) {
    const auto mix = [alpha](int u, int o) {
        return int(std::lround(u * (1 - alpha) + o * alpha));
    };
    return qRgb(mix(qRed(under), over.red()), mix(qGreen(under), over.green()),
                mix(qBlue(under), over.blue()));
}

// The share of points of a grid over `area` (skipping `except`) where `after` is `before` with
// `over` blended in at `alpha`.
inline double shareBlended(const QImage& before, const QImage& after, const QRect& area,
                           const QRect& except, QColor over, double alpha) {
    int matching = 0, all = 0;
    for (int y = area.top() + 5; y < area.bottom(); y += 23)
        for (int x = area.left() + 5; x < area.right(); x += 29) {
            if (except.contains(x, y))
                continue;
            ++all;
            if (near(after.pixel(x, y), blended(before.pixel(x, y), over, alpha), 12))
                ++matching;
        }
    return all ? double(matching) / all : 0;
}

class CompositorDesktop : public ::testing::Test {
protected:
    // Whether xcompmgr runs from the start.
    virtual bool compositorFirst() const { return false; }

    void SetUp() override {
        QStringList tools{"Xvfb", "openbox", "xdotool", "xwininfo", "import", "xlogo"};
        tools << "xcompmgr";
        std::string why;
        if (!RunningApp::hasTools(tools, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        // Something on the desktop with colours of its own, under every window of the test.
        ASSERT_TRUE(m_display.run(QStringLiteral("xlogo"), {"-geometry", "1200x720+40+40", "-bg",
                                                            "#e8c040", "-fg", "#203880"}));
        ASSERT_TRUE(m_display.waitUntilViewable(QStringLiteral("xlogo")));
        if (compositorFirst())
            startCompositor();
        // Out of every window's way: nothing is hovered.
        x("xdotool", {"mousemove", "1279", "799"});
    }
    void TearDown() override {
        m_app.stop();
        stopCompositor();
    }

    void startCompositor() {
        m_compositor = std::make_unique<QProcess>();
        m_compositor->setProcessEnvironment(m_display.environment());
        m_compositor->start(QStringLiteral("xcompmgr"), {});
        ASSERT_TRUE(m_compositor->waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return compositorOwned(); }, 20000))
            << "xcompmgr did not start";
    }
    void stopCompositor() {
        if (!m_compositor)
            return;
        m_compositor->terminate();
        if (!m_compositor->waitForFinished(5000))
            m_compositor->kill();
        m_compositor.reset();
    }
    // Whether a compositing manager owns _NET_WM_CM_S0 on the test's display.
    bool compositorOwned() const {
        const QByteArray name = m_display.name().toLatin1();
        xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
        bool owned = false;
        if (!xcb_connection_has_error(c)) {
            const char atomName[] = "_NET_WM_CM_S0";
            xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, sizeof atomName - 1, atomName), nullptr);
            if (atom) {
                xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                    c, xcb_get_selection_owner(c, atom->atom), nullptr);
                owned = owner && owner->owner != XCB_WINDOW_NONE;
                free(owner);
            }
            free(atom);
        }
        xcb_disconnect(c);
        return owned;
    }

    // A returning user's application on the display, at `scale`.
    void startApp(int scale) {
        m_app.stop();
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("SV_PAINT_LOG"), paintLog());
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        for (const char* key :
             {"hasAcceptedEula", "WelcomeSkyvessel5Seen", "firstLaunchOfSkyvessel6",
              "hasSeenLatestWhatsNew_8", "hasSeenScreenRecordingStopHelp2"})
            ASSERT_EQ(m_app.svtool({"defaults", "write", key, "true", "--type", "bool"}).exitCode,
                      0);
        ASSERT_EQ(
            m_app.svtool({"secure", "write", "screenshot_floating", "false", "--type", "bool"})
                .exitCode,
            0);
        QFile::remove(paintLog());
        std::string why;
        ASSERT_TRUE(m_app.start(&why)) << why;
        // This display has no tray: the program's own window comes up with it; it is closed
        // (Ctrl+W) before any picture is taken, so they show the desktop and the windows under
        // test only (a capture leaves the program's windows out).
        const auto own = [&] {
            return x("xdotool", {"search", "--onlyvisible", "--name", "^Skyvessel$"})
                .text()
                .trimmed();
        };
        ASSERT_TRUE(waitUntil([&] { return !own().isEmpty(); }));
        ASSERT_TRUE(keysInto(m_display.environment(), own().split('\n').first().toULongLong(),
                             QStringLiteral("ctrl+w")))
            << "the program's window did not take the keyboard";
        ASSERT_TRUE(waitUntil([&] { return own().isEmpty(); }));
        x("xdotool", {"mousemove", "1279", "799"});
    }
    static QString paintLog() { return home() + QStringLiteral("/paints.jsonl"); }

    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    void show(const QStringList& arguments) {
        const ProcessRun run =
            m_app.run(programPath("skyvessel"), QStringList{"--show"} + arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The window of that object name once it has painted `paints` times since it was shown.
    Shown painted(const QString& window, int paints = 1) const {
        Shown shown;
        waitUntil(
            [&] {
                for (const QByteArray& line : readFile(paintLog()).split('\n')) {
                    const QJsonObject o = QJsonDocument::fromJson(line).object();
                    if (o.value("window").toString() == window &&
                        o.value("paints").toInt() >= paints)
                        shown.id = qulonglong(o.value("id").toInteger());
                }
                return shown.id != 0;
            },
            20000);
        if (shown.id) {
            const QString info = x("xwininfo", {"-id", QString::number(shown.id)}).text();
            const auto value = [&info](const char* key) {
                const qsizetype at = info.indexOf(QLatin1String(key));
                return at < 0 ? 0
                              : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
            };
            shown.frame = QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"),
                                value("Width:"), value("Height:"));
        }
        return shown;
    }
    // The root window as the X server has it.
    QImage screen() const {
        const QString path = home() + QStringLiteral("/root.png");
        QFile::remove(path);
        x("import", {"-window", "root", path});
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    // The screen once `holds` is true of it, within 20 s (a compositor draws a new window a few
    // frames late; the overlays' bezels fade); the last picture taken when it never is.
    QImage screenWhere(const std::function<bool(const QImage&)>& holds) const {
        QImage picture;
        waitUntil(
            [&] {
                picture = screen();
                return !picture.isNull() && holds(picture);
            },
            20000);
        return picture;
    }
    // The screen once two pictures in a row agree.
    QImage settledScreen() const {
        QImage last = screen();
        for (int i = 0; i < 50; ++i) {
            QImage next = screen();
            if (next == last)
                return next;
            last = next;
        }
        return last;
    }
    // Kept where $SV_TEST_PICTURES names a folder, to be looked at.
    void saveForTheLog(const QImage& picture, const QString& name) const {
        const QString folder = qEnvironmentVariable("SV_TEST_PICTURES", home());
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        picture.save(path);
        std::fprintf(stderr, "picture: %s\n", path.toUtf8().constData());
    }

    XvfbDisplay m_display;
    RunningApp m_app;
    std::unique_ptr<QProcess> m_compositor;
};

} // namespace sv::test
