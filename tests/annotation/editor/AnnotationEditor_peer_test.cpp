// The annotation editor in the running application under Xvfb with openbox, driven by xdotool:
// `skyvessel --annotate` opens it sized for the image, Ctrl+W closes it, every tool draws where
// the probe says the canvas lies, Upload hands a new file to the connection and closes the
// window, an unreadable file opens nothing, and at twice the scale on a small screen Fit to canvas
// shows the whole picture between the bars.
#include "AnnotationEditorDesktop.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <limits>

using namespace sv::test;

TEST_F(AnnotationEditorDesktop, OpensSizedForTheImageAndClosesOnCtrlW) {
    const QString big = picture(QStringLiteral("big.png"), QStringLiteral("3000x2000"));
    ASSERT_EQ(app({"--annotate", big}).exitCode, 0);
    const QString id = editorWindow();
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    const QString geometry = xdotool({"getwindowgeometry", id}).text();
    EXPECT_TRUE(geometry.contains("Geometry: 1728x972")) << geometry.toStdString();
    ASSERT_TRUE(focusForKeys(m_env, id.toULongLong()));
    xdotool({"key", "--clearmodifiers", "ctrl+shift+w"});
    QThread::msleep(500);
    EXPECT_FALSE(
        xdotool({"search", "--onlyvisible", "--name", "^Annotate "}).text().trimmed().isEmpty());
    xdotool({"key", "--clearmodifiers", "ctrl+w"});
    EXPECT_TRUE(windowGone());
}

TEST_F(AnnotationEditorDesktop, DrawsWithEveryToolAndUploadsWhatWasDrawn) {
    const QString grid = picture(QStringLiteral("grid.png"), QStringLiteral("800x600"));
    const QByteArray before = QCryptographicHash::hash(readFile(grid), QCryptographicHash::Sha256);
    ASSERT_EQ(app({"--annotate", grid}).exitCode, 0);
    const QString id = editorWindow();
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    ASSERT_TRUE(focusForKeys(m_env, id.toULongLong()));
    QJsonObject state = probe();
    ASSERT_EQ(state.value("zoom").toDouble(), 1) << QJsonDocument(state).toJson().toStdString();
    const QPoint rectangle = centre(state.value("toolbar").toObject().value("Rectangle"));
    xdotool({"mousemove", QString::number(rectangle.x()), QString::number(rectangle.y()), "click",
             "1"});
    ASSERT_TRUE(waitUntil([&] { return probe().value("tool").toString() == "Rectangle"; }));
    const QJsonArray canvas = probe().value("canvas").toArray();
    const auto at = [&](int x, int y) {
        return QStringList{QString::number(canvas.at(0).toInt() + x),
                           QString::number(canvas.at(1).toInt() + y)};
    };
    const auto items = [&] {
        return probe().value("scene").toObject().value("annotations").toArray();
    };
    const auto choose = [&](const QString& tool) {
        const QPoint button = centre(probe().value("toolbar").toObject().value(tool));
        xdotool(
            {"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
        return waitUntil([&] { return probe().value("tool").toString() == tool; });
    };
    // One jump each; the arrow starts on the rectangle's edge and still draws.
    xdotool(QStringList{"mousemove"} + at(100, 100) + QStringList{"mousedown", "1", "mousemove"} +
            at(300, 200) + QStringList{"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return items().size() == 1; }));
    ASSERT_TRUE(choose("Arrow"));
    xdotool(QStringList{"mousemove"} + at(200, 200) + QStringList{"mousedown", "1", "mousemove"} +
            at(150, 120) + QStringList{"mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return items().size() == 2; }));
    ASSERT_TRUE(choose("Enumeration"));
    xdotool(QStringList{"mousemove"} + at(500, 400) + QStringList{"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return items().size() == 3; }));
    // The other tools, each on a place of its own: one jump for shapes, five steps for strokes,
    // a click for the text last.
    struct Stroke {
        const char* tool;
        QPoint from, to;
        int steps;
    };
    const Stroke strokes[] = {
        {"Blur", {320, 20}, {420, 80}, 1},        {"Pixelate", {440, 20}, {540, 80}, 1},
        {"Stamp", {560, 20}, {620, 80}, 1},       {"Circle", {640, 20}, {760, 80}, 1},
        {"Pen", {20, 250}, {120, 300}, 5},        {"Marker", {150, 250}, {250, 300}, 5},
        {"Highlight", {300, 250}, {400, 320}, 1}, {"Magnify", {450, 250}, {520, 320}, 1},
    };
    qsizetype count = 3;
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.tool);
        ASSERT_TRUE(choose(QString::fromLatin1(stroke.tool)));
        QStringList steps = QStringList{"mousemove"} + at(stroke.from.x(), stroke.from.y()) +
                            QStringList{"mousedown", "1"};
        // A pause between the steps: a busy application merges the motions it has not read.
        for (int i = 1; i <= stroke.steps; ++i) {
            const QPoint p = stroke.from + (stroke.to - stroke.from) * i / stroke.steps;
            steps << "sleep"
                  << "0.2"
                  << "mousemove" << at(p.x(), p.y());
        }
        xdotool(steps + QStringList{"mouseup", "1"});
        ++count;
        ASSERT_TRUE(waitUntil([&] { return items().size() == count; }));
    }
    ASSERT_TRUE(choose("Text"));
    xdotool(QStringList{"mousemove"} + at(600, 500) + QStringList{"click", "1"});
    ASSERT_TRUE(waitUntil([&] { return items().size() == 12; }));
    // The new text opens in its inline editor with all of it selected: typing replaces it.
    xdotool({"type", "--delay", "50", "Hi"});
    EXPECT_TRUE(waitUntil([&] {
        return items().at(11).toObject().value("textContent").toString() == "Hi";
    })) << QJsonDocument(items().at(11).toObject()).toJson().toStdString();
    const QJsonArray drawn = items();
    const auto geometry = [](const QJsonValue& item) {
        const QJsonObject o = item.toObject();
        return QStringLiteral("%1 %2,%3 %4x%5")
            .arg(o.value("shape").toString("Rectangle")) // the default is left out
            .arg(o.value("origin").toArray().at(0).toDouble())
            .arg(o.value("origin").toArray().at(1).toDouble())
            .arg(o.value("size").toArray().at(0).toDouble())
            .arg(o.value("size").toArray().at(1).toDouble());
    };
    EXPECT_EQ(geometry(drawn.at(0)), "Rectangle 100,100 200x100");
    EXPECT_EQ(geometry(drawn.at(1)), "Arrow 200,200 -50x-80");
    EXPECT_EQ(geometry(drawn.at(2)), "Enumeration 478,378 44x44");
    EXPECT_EQ(geometry(drawn.at(3)), "Blur 320,20 100x60");
    EXPECT_EQ(geometry(drawn.at(5)), "Stamp 560,20 60x60");
    EXPECT_EQ(geometry(drawn.at(6)), "Circle 640,20 120x60");
    EXPECT_EQ(drawn.at(7).toObject().value("penPoints").toArray().first(), QJsonArray({20, 250}));
    EXPECT_EQ(drawn.at(8).toObject().value("penPoints").toArray().first(), QJsonArray({150, 250}));
    EXPECT_EQ(geometry(drawn.at(10)), "Magnify 450,250 70x70");
    // The click is the text's corner, moved up as far as its box needs to stay on the canvas.
    const QJsonObject text = drawn.at(11).toObject();
    EXPECT_EQ(text.value("shape").toString(), "Text");
    EXPECT_EQ(text.value("origin").toArray().at(0).toDouble(), 600);
    const double height = text.value("size").toArray().at(1).toDouble();
    EXPECT_EQ(text.value("origin").toArray().at(1).toDouble(), std::min(500.0, 600 - height))
        << geometry(text).toStdString();
    // The scene as drawn, rendered headless, is the picture to expect.
    QJsonObject scene = probe().value("scene").toObject();
    scene.insert("image", "grid.png");
    const QString sceneFile = home() + QStringLiteral("/a/drawn.json");
    QFile out(sceneFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(scene).toJson());
    out.close();
    const QString expected = home() + QStringLiteral("/expected.png");
    const auto rendered =
        tool({"annotate", "render", "--scene", sceneFile, "--out", expected, "--realtime", "0"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.text().toStdString();

    const QPoint upload = centre(probe().value("toolbar").toObject().value("upload"));
    xdotool({"mousemove", QString::number(upload.x()), QString::number(upload.y()), "click", "1"});
    EXPECT_TRUE(windowGone());
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 20000)) << m_log.toStdString();
    const QStringList published = QDir(m_out).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(published.first(), "grid.png");
    EXPECT_EQ(QCryptographicHash::hash(readFile(grid), QCryptographicHash::Sha256), before);
    const auto compared = runProcess(
        QStringLiteral("compare"),
        {"-metric", "AE", "-fuzz", "1%", m_out + "/grid.png", expected, "null:"}, {}, true);
    EXPECT_EQ(compared.text().trimmed(), "0");
}

TEST_F(AnnotationEditorDesktop, AnUnreadableFileOpensNoWindow) {
    const QString path = home() + QStringLiteral("/a/not-an-image.png");
    QDir().mkpath(home() + QStringLiteral("/a"));
    writeFile(QStringLiteral("a/not-an-image.png"), "not a picture");
    ASSERT_EQ(app({"--annotate", path}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] {
        return readFile(home() + QStringLiteral("/alerts.jsonl"))
            .contains("Unable to open image file");
    })) << m_log.toStdString();
    EXPECT_TRUE(
        xdotool({"search", "--onlyvisible", "--name", "^Annotate "}).text().trimmed().isEmpty());
}

// Twice the scale on a 1280 × 800 screen: the editor's window, at most 90 % of its 640 × 400
// points, is narrow enough for its tool bar to wrap onto a second row.
class AnnotationEditorAtTwiceTheScale : public AnnotationEditorDesktop {
protected:
    static constexpr int kScale = 2;
    void SetUp() override {
        m_environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
        m_screen = QStringLiteral("1280x800");
        AnnotationEditorDesktop::SetUp();
    }
    // The probe's rectangle's top and bottom.
    static std::pair<int, int> edges(const QJsonValue& rect) {
        const QJsonArray r = rect.toArray();
        return {r.at(1).toInt(), r.at(1).toInt() + r.at(3).toInt()};
    }
};

TEST_F(AnnotationEditorAtTwiceTheScale, FitToCanvasShowsTheWholePictureBetweenTheBars) {
    // Taller than wide: the height the bars leave decides the fit.
    const QString big = picture(QStringLiteral("tall.png"), QStringLiteral("2000x3000"));
    ASSERT_EQ(app({"--annotate", big}).exitCode, 0);
    const QString id = editorWindow();
    ASSERT_FALSE(id.isEmpty()) << m_log.toStdString();
    QJsonObject state;
    const auto toolBarRows = [&] {
        QList<int> tops;
        for (const QJsonValue& button : state.value("toolbar").toObject())
            tops << edges(button).first;
        std::sort(tops.begin(), tops.end());
        return tops.isEmpty() ? 0 : 1 + int(tops.last() - tops.first() > 20);
    };
    ASSERT_TRUE(waitUntil([&] {
        state = probe();
        return toolBarRows() > 1;
    })) << "the tool bar did not wrap: " << QJsonDocument(state).toJson().toStdString();
    // The user picks another zoom, then Fit to canvas.
    for (const char* button : {"annotationZoomActualSize", "annotationZoomFit"}) {
        const QPoint at = centre(state.value("zoomBar").toObject().value(button)) * kScale;
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        const QString option = button == QLatin1String("annotationZoomFit") ? "Fit to canvas"
                                                                             : "100%";
        ASSERT_TRUE(waitUntil([&] {
            state = probe();
            return state.value("option").toString() == option;
        })) << QJsonDocument(state).toJson().toStdString();
    }
    int barsBottom = 0;
    for (const QJsonValue& button : state.value("toolbar").toObject())
        barsBottom = std::max(barsBottom, edges(button).second);
    // The bar's own controls (the toolkit's hidden helpers of its menu are left aside).
    int zoomBarTop = std::numeric_limits<int>::max();
    const QJsonObject zoomBar = state.value("zoomBar").toObject();
    for (auto it = zoomBar.begin(); it != zoomBar.end(); ++it)
        if (it.key().startsWith(QStringLiteral("annotation")))
            zoomBarTop = std::min(zoomBarTop, edges(it.value()).first);
    // The fitted picture lies wholly between the bars: nothing of it is scrolled away.
    const auto [top, bottom] = edges(state.value("canvas"));
    EXPECT_GE(top, barsBottom) << QJsonDocument(state).toJson().toStdString();
    EXPECT_LE(bottom, zoomBarTop) << QJsonDocument(state).toJson().toStdString();
}
