// The see-through windows of the running application as the X server shows them, on a display
// with openbox and an xlogo window, without a compositor and with one (xcompmgr), at 1x and 2x:
// large type, the keystroke overlay, the recording's area selection and a pixelation window.
// Each is pictured with ImageMagick's `import` of the root window (the server's pixels, not a Qt
// grab) and must show its text (enough light pixels where the text is), no black where the
// desktop belongs (a rounded window's corners, a pixelation window's tint) and, for the area
// selection, the screen itself dimmed. A compositor that starts or stops while large type is up
// changes its look and leaves its text.
#include "RunningApp.h"
#include "peers/XvfbDisplay.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace sv::test;

namespace {

const QString kLink = QStringLiteral("https://files.example/a-link-in-large-type");

struct Shown {
    qulonglong id = 0;
    QRect frame; // device pixels of the root window
};

int grey(QRgb pixel) {
    return qGray(pixel);
}

// Pixels lighter than the text's white threshold inside `area`.
int lightPixels(const QImage& picture, const QRect& area) {
    int n = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (grey(picture.pixel(x, y)) > 200)
                ++n;
    return n;
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// `over` drawn with `alpha` over `under`, as a compositor (or our own opaque look) blends it.
QRgb blended(QRgb under, QColor over, double alpha) {
    const auto mix = [alpha](int u, int o) {
        return int(std::lround(u * (1 - alpha) + o * alpha));
    };
    return qRgb(mix(qRed(under), over.red()), mix(qGreen(under), over.green()),
                mix(qBlue(under), over.blue()));
}

// The share of points of a grid over `area` (skipping `except`) where `after` is `before` with
// `over` blended in at `alpha`.
double shareBlended(const QImage& before, const QImage& after, const QRect& area,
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
            return x("xdotool", {"search", "--onlyvisible", "--name", "^Skyvessel$"}).text().trimmed();
        };
        ASSERT_TRUE(waitUntil([&] { return !own().isEmpty(); }));
        ASSERT_EQ(x("xdotool", {"windowactivate", "--sync", own().split('\n').first()}).exitCode, 0);
        ASSERT_EQ(x("xdotool", {"key", "--clearmodifiers", "ctrl+w"}).exitCode, 0);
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

class TranslucentWindows : public CompositorDesktop, public ::testing::WithParamInterface<bool> {
protected:
    bool compositorFirst() const override { return GetParam(); }
    bool compositor() const { return GetParam(); }
};

// Large type: its link in light type on the panel, the desktop at its corners.
void expectLargeType(const QImage& picture, const QImage& before, const Shown& shown, int scale) {
    const QRect text = shown.frame.adjusted(30 * scale, 15 * scale, -30 * scale, -15 * scale);
    EXPECT_GT(lightPixels(picture, text), 1500 * scale * scale) << "the link is not drawn";
    for (const QPoint corner :
         {shown.frame.topLeft() + QPoint(1, 1), shown.frame.topRight() + QPoint(-1, 1),
          shown.frame.bottomLeft() + QPoint(1, -1)})
        EXPECT_TRUE(near(picture.pixel(corner), before.pixel(corner), 12))
            << "a corner shows " << std::hex << picture.pixel(corner) << " over "
            << before.pixel(corner);
}

TEST_P(TranslucentWindows, LargeTypeTheKeystrokeOverlayAndTheOverlaysShowTheirContent) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        startApp(scale);
        const QImage before = settledScreen();

        // Large type, closed by a click.
        show({"large-type", kLink});
        const Shown type = painted(QStringLiteral("large-type"));
        ASSERT_NE(type.id, 0u);
        const QRect text = type.frame.adjusted(30 * scale, 15 * scale, -30 * scale, -15 * scale);
        QImage picture = screenWhere([&](const QImage& p) { return lightPixels(p, text) > 0; });
        saveForTheLog(picture, QStringLiteral("large-type-%1x-%2").arg(scale).arg(compositor()));
        expectLargeType(picture, before, type, scale);
        const QPoint middle = type.frame.center();
        x("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                      "click", "1", "mousemove", "1279", "799"});
        ASSERT_TRUE(waitUntil(
            [&] {
                return shareBlended(before, screen(), type.frame, QRect(), Qt::black, 0) > 0.95;
            },
            20000))
            << "large type stayed";

        // The keystroke overlay's two bezels, their key glyphs drawn and their corners see-through.
        show({"keystroke-overlay"});
        const Shown keys = painted(QStringLiteral("keystroke-overlay"));
        ASSERT_NE(keys.id, 0u);
        picture = screenWhere(
            [&](const QImage& p) { return lightPixels(p, keys.frame) > 80 * scale * scale; });
        saveForTheLog(picture,
                      QStringLiteral("keystroke-overlay-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_GT(lightPixels(picture, keys.frame), 80 * scale * scale)
            << "the key glyphs are not drawn";
        const QPoint corner = keys.frame.topLeft() + QPoint(1, 1);
        EXPECT_TRUE(near(picture.pixel(corner), before.pixel(corner), 12))
            << "the bezel's corner shows " << std::hex << picture.pixel(corner);

        // The area selection: the screen dimmed by half, its help text in light type.
        show({"screen-recording"});
        const Shown selection = painted(QStringLiteral("recordingSelectionOverlay"));
        ASSERT_NE(selection.id, 0u);
        const QRect help(QPoint(), QSize(800, 150) * scale);
        const QRect helpArea = help.translated(selection.frame.center() - help.center());
        const QRect keysArea = keys.frame.adjusted(-4, -4, 4, 4);
        picture = screenWhere([&](const QImage& p) {
            return shareBlended(before, p, selection.frame, helpArea | keysArea, Qt::black,
                                128 / 255.0) > 0.9;
        });
        saveForTheLog(picture, QStringLiteral("selection-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_GT(shareBlended(before, picture, selection.frame, helpArea | keysArea, Qt::black,
                               128 / 255.0),
                  0.9)
            << "the selection overlay does not show the screen dimmed";
        EXPECT_GT(lightPixels(picture, helpArea), 1000 * scale * scale)
            << "the help text is not drawn";
        x("xdotool", {"key", "Escape"});
        ASSERT_TRUE(waitUntil(
            [&] {
                return shareBlended(before, screen(), selection.frame, helpArea | keysArea,
                                    Qt::black, 0) > 0.9;
            },
            20000))
            << "the selection overlay stayed";

        // A pixelation window: its inside is the live screen, its tint band over the screen.
        show({"pixelation"});
        const Shown pixelation = painted(QStringLiteral("pixelation"));
        ASSERT_NE(pixelation.id, 0u);
        const QRect inside =
            pixelation.frame.adjusted(16 * scale, 16 * scale, -16 * scale, -16 * scale);
        const QRect band = pixelation.frame.adjusted(3 * scale, 3 * scale, -3 * scale, -3 * scale);
        const auto tinted = [&](const QImage& p) {
            int matching = 0, all = 0;
            for (int y = band.top() + 2; y < band.bottom(); y += 17)
                for (const int x : {band.left() + 4, band.right() - 4}) {
                    ++all;
                    matching +=
                        near(p.pixel(x, y),
                             blended(before.pixel(x, y), QColor(128, 128, 128), 90 / 255.0), 14);
                }
            return all && matching >= all * 9 / 10;
        };
        picture = screenWhere(tinted);
        saveForTheLog(picture, QStringLiteral("pixelation-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_TRUE(tinted(picture)) << "the pixelation window's tint does not lie over the screen";
        EXPECT_GT(shareBlended(before, picture, inside, QRect(), Qt::black, 0), 0.9)
            << "the pixelation window hides the screen inside it";
    }
}

// Large type while a compositor comes and goes: see-through glass with it, a solid panel without,
// its text drawn throughout.
TEST_F(CompositorDesktop, LargeTypeFollowsACompositorThatStartsAndStops) {
    startApp(1);
    const QImage before = settledScreen();
    show({"large-type", kLink});
    const Shown type = painted(QStringLiteral("large-type"));
    ASSERT_NE(type.id, 0u);
    const QRect glass = type.frame.adjusted(30, 2, -30, -90);
    // The panel's top strip: one colour where it is solid, the desktop's pattern shows through
    // glass.
    const auto solid = [&](const QImage& p) {
        for (int y = glass.top(); y <= glass.bottom(); ++y)
            for (int x = glass.left(); x <= glass.right(); ++x)
                if (!near(p.pixel(x, y), qRgb(24, 24, 24), 3))
                    return false;
        return true;
    };
    QImage picture = screenWhere(solid);
    EXPECT_TRUE(solid(picture)) << "without a compositor the panel is not solid";
    expectLargeType(picture, before, type, 1);

    startCompositor();
    picture = screenWhere(
        [&](const QImage& p) { return !solid(p) && lightPixels(p, type.frame) > 1500; });
    saveForTheLog(picture, QStringLiteral("large-type-compositor-started"));
    EXPECT_FALSE(solid(picture)) << "with a compositor started the panel stays solid";
    expectLargeType(picture, before, type, 1);

    stopCompositor();
    picture = screenWhere(solid);
    saveForTheLog(picture, QStringLiteral("large-type-compositor-stopped"));
    EXPECT_TRUE(solid(picture)) << "with the compositor gone the panel is not solid";
    expectLargeType(picture, before, type, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, TranslucentWindows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });

} // namespace
