// svtool annotate render | gesture | hit: the item views driven from a shell on scene files,
// their pictures checked with ImageMagick and pixel reads, their gestures and hits by what the
// tool prints.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

const QString kConvert = QStringLiteral("/usr/bin/convert");

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

QString scene(const QString& name, const QByteArray& json) {
    return writeFile(QStringLiteral("scenes/") + name, json);
}

// Renders a scene and returns the picture (null when the tool failed).
QImage render(const QString& scenePath, const QStringList& extra = {}) {
    const QString out = home() + QStringLiteral("/render.png");
    QFile::remove(out);
    const ToolRun run =
        svtool(QStringList{"annotate", "render", "--scene", scenePath, "--out", out} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QImage(out).convertToFormat(QImage::Format_ARGB32);
}

QString lastLine(const ToolRun& run) {
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

bool near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

double rmse(const QString& a, const QString& b) {
    // compare prints "absolute (normalised)" and exits 1 when the pictures differ at all.
    const ToolRun run =
        runProcess(QStringLiteral("compare"), {"-metric", "RMSE", a, b, "null:"}, {}, true);
    const QString text = run.text();
    const qsizetype open = text.indexOf(u'(');
    EXPECT_GE(open, 0) << text.toStdString();
    return text.mid(open + 1, text.indexOf(u')') - open - 1).toDouble();
}

} // namespace

TEST(AnnotateItemCommands, BlurEdgesDoNotLetTheStripesThrough) {
    const QString out = home() + QStringLiteral("/blur.png");
    ASSERT_EQ(
        svtool({"annotate", "render", "--scene", fixture("blur-edge.json"), "--out", out}).exitCode,
        0);
    // The six columns at the blur's left edge: the leaking form shows the 2-px stripes there
    // (a deviation of about 0.16).
    const ToolRun dev = runProcess(
        kConvert, {out, "-crop", "6x100+100+50", "-format", "%[fx:standard_deviation]", "info:"});
    ASSERT_EQ(dev.exitCode, 0) << dev.err.toStdString();
    EXPECT_LT(dev.text().toDouble(), 0.05);
    // The same columns just outside the blur are the untouched stripes.
    const ToolRun outside = runProcess(
        kConvert, {out, "-crop", "6x100+90+50", "-format", "%[fx:standard_deviation]", "info:"});
    EXPECT_GT(outside.text().toDouble(), 0.1);
}

TEST(AnnotateItemCommands, PenBandsInThePictureAndInHitsAtScaleTwo) {
    const QString pens = scene("pens.json", R"({"image": {"width": 400, "height": 300},
        "annotations": [
          {"shape": "Pen", "textContent": "P", "penPoints": [[50, 100], [350, 100]],
           "lineWidth": 3, "hasBorder": true, "borderColor": "#0000FF"},
          {"shape": "Marker", "textContent": "K", "penPoints": [[50, 200], [350, 200]],
           "lineWidth": 3, "borderColor": "#0000FF"}]})");
    const QImage picture = render(pens, {"--scale", "2"});
    const QImage bare = render(scene("bare.json", R"({"image": {"width": 400, "height": 300}})"));
    ASSERT_EQ(picture.size(), QSize(400, 300));
    EXPECT_TRUE(near(picture.pixelColor(200, 104), Qt::blue));  // the 12-wide stroke
    EXPECT_TRUE(near(picture.pixelColor(200, 108), Qt::white)); // the 24-wide border
    EXPECT_EQ(picture.pixelColor(200, 114), bare.pixelColor(200, 114));

    // The hit band: 52 wide around a pen, 92 around a marker.
    const struct {
        int y;
        const char* answer;
    } cases[] = {{125, "P body"}, {127, "nothing"}, {75, "P body"},  {73, "nothing"},
                 {245, "K body"}, {247, "nothing"}, {155, "K body"}, {153, "nothing"}};
    for (const auto& c : cases) {
        const ToolRun run = svtool({"annotate", "hit", "--scene", pens, "--at",
                                    QStringLiteral("200,%1").arg(c.y), "--scale", "2"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.text(), QLatin1String(c.answer)) << "at y " << c.y;
    }
}

TEST(AnnotateItemCommands, HitsNameTheFrontItemAndItsHandleFirst) {
    const QString stacked = scene("stacked.json", R"({"image": {"width": 400, "height": 300},
        "annotations": [
          {"shape": "Rectangle", "textContent": "back", "origin": [50, 50], "size": [200, 100]},
          {"shape": "Rectangle", "textContent": "front", "origin": [100, 80], "size": [200, 100]}]})");
    ToolRun run =
        svtool({"annotate", "hit", "--scene", stacked, "--at", "101,81", "--selected", "front"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.text().startsWith(QStringLiteral("front corner:topLeading")))
        << run.text().toStdString();
    run = svtool({"annotate", "hit", "--scene", stacked, "--at", "52,52"});
    EXPECT_EQ(run.text(), QStringLiteral("back body"));
    EXPECT_EQ(svtool({"annotate", "hit", "--scene", stacked, "--at", "390,290"}).text(),
              QStringLiteral("nothing"));
    EXPECT_EQ(svtool({"annotate", "hit", "--scene", stacked, "--at", "1,1", "--selected", "none"})
                  .exitCode,
              1);
}

TEST(AnnotateItemCommands, GesturesOnTheRectangleScene) {
    const QString rects = fixture("rect-100x60.json");
    const struct {
        QStringList args;
        const char* last;
    } cases[] = {
        {{"--item", "R", "--on", "corner:bottomTrailing", "--drag", "-200,-200"},
         "origin=50,40 size=10,10 undo=1"},
        {{"--item", "R", "--on", "corner:bottomTrailing", "--drag", "10000,0"},
         "origin=50,40 size=750,60 undo=1"},
        {{"--item", "R", "--on", "corner:bottomTrailing", "--drag", "30,5", "--shift"},
         "origin=50,40 size=130,130 undo=1"},
        {{"--item", "H", "--on", "corner:bottomTrailing", "--drag", "30,5", "--shift"},
         "origin=50,200 size=130,65 undo=1"},
        {{"--item", "R", "--on", "body", "--drag", "0.5,0"}, "origin=50,40 size=100,60 undo=0"},
        {{"--item", "R", "--on", "body", "--nudge", "up", "--shift"},
         "origin=50,-10 size=100,60 undo=1"},
        {{"--item", "R", "--on", "body", "--nudge", "right"}, "origin=60,40 size=100,60 undo=1"},
        // A stamp beyond the right edge: its size handle keeps both sides of at least 10.
        {{"--item", "S", "--on", "size", "--drag", "30,0"}, "origin=805,10 size=64,64 undo=0"},
        {{"--item", "S", "--on", "size", "--drag", "-100,0"}, "origin=805,10 size=10,10 undo=1"},
        {{"--item", "S", "--on", "size", "--drag", "-30,0"}, "origin=805,10 size=34,34 undo=1"},
        // The arrow's tail with Shift ends on the tip's horizontal; its bend snaps straight
        // within half a handle of the chord's middle.
        {{"--item", "A", "--on", "tail", "--drag", "60,-5", "--shift"},
         "origin=360,320 size=40,0 arrowCurveAlong=0 arrowCurvePerpendicular=0 undo=1"},
        {{"--item", "A", "--on", "middle", "--drag", "0,8"},
         "origin=300,300 size=100,20 arrowCurveAlong=0 arrowCurvePerpendicular=0 undo=0"},
        {{"--item", "A", "--on", "middle", "--drag", "0,40"},
         "origin=300,300 size=100,20 arrowCurveAlong=0.15 arrowCurvePerpendicular=0.77 undo=1"},
        // Text boxes stop at 50 × 30 and stop tracking their content.
        {{"--item", "T", "--on", "corner:bottomTrailing", "--drag", "-500,-500"},
         "origin=400,100 size=50,30 textFrameTracksContent=false undo=1"},
        {{"--item", "M", "--on", "source", "--drag", "1000,1000"},
         "origin=600,400 size=100,100 loupeSource=800,600 undo=1"},
    };
    for (const auto& c : cases) {
        const ToolRun run = svtool(QStringList{"annotate", "gesture", "--scene", rects} + c.args);
        ASSERT_EQ(run.exitCode, 0)
            << c.args.join(u' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(lastLine(run), QLatin1String(c.last)) << c.args.join(u' ').toStdString();
    }
    // The middle handle at scale 2 straightens within 11 × 2 points.
    ToolRun run = svtool({"annotate", "gesture", "--scene", rects, "--item", "A", "--on", "middle",
                          "--drag", "0,20", "--scale", "2"});
    EXPECT_TRUE(lastLine(run).contains(QStringLiteral("arrowCurvePerpendicular=0 ")))
        << lastLine(run).toStdString();
}

TEST(AnnotateItemCommands, ControlBypassesSnappingAndEveryStepReportsItsGuides) {
    const QString rects = fixture("rect-100x60.json");
    const QStringList drag{"annotate", "gesture", "--scene", rects,    "--item",
                           "R",        "--on",    "body",    "--drag", "100,0;298,0"};
    ToolRun run = svtool(drag);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts).mid(0, 3),
              (QStringList{"step 1 guides=none", "step 2 guides=center.x=400", "end guides=none"}));
    EXPECT_TRUE(lastLine(run).startsWith(QStringLiteral("origin=350,"))); // centred
    run = svtool(drag + QStringList{"--ctrl"});
    EXPECT_EQ(QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts).mid(0, 3),
              (QStringList{"step 1 guides=none", "step 2 guides=none", "end guides=none"}));
    EXPECT_EQ(lastLine(run), QStringLiteral("origin=348,40 size=100,60 undo=1"));
    run = svtool(drag + QStringList{"--snapping", "off"});
    EXPECT_EQ(lastLine(run), QStringLiteral("origin=348,40 size=100,60 undo=1"));
}

TEST(AnnotateItemCommands, TheMagnifierMatchesLanczosOfItsCentralHalf) {
    const QString stripes = fixture("stripes-400x200.png");
    const QString loupe = scene("magnify.json", QStringLiteral(R"({"image": "%1", "annotations": [
          {"shape": "Magnify", "origin": [100, 0], "size": [200, 200], "magnification": 2,
           "hasBorder": false}]})")
                                                    .arg(stripes)
                                                    .toUtf8());
    const QImage picture = render(loupe);
    const QString rendered = home() + QStringLiteral("/loupe-inner.png");
    ASSERT_TRUE(picture.copy(140, 40, 120, 120).save(rendered));
    // The reference: the central 100 × 100 of the loupe, doubled by ImageMagick's Lanczos, and
    // the inner 120 × 120 (inside the circle) of that.
    const QString reference = home() + QStringLiteral("/loupe-reference.png");
    ASSERT_EQ(
        runProcess(kConvert, {stripes, "-crop", "100x100+150+50", "+repage", "-filter", "Lanczos",
                              "-resize", "200%", "-crop", "120x120+40+40", "+repage", reference})
            .exitCode,
        0);
    EXPECT_LT(rmse(rendered, reference), 0.03);
    // The measure tells a magnified picture from the plain one.
    const QString plain = home() + QStringLiteral("/plain.png");
    ASSERT_TRUE(QImage(stripes).copy(140, 40, 120, 120).save(plain));
    EXPECT_GT(rmse(plain, reference), 0.2);
}

TEST(AnnotateItemCommands, EffectEdgesPlaceholdersAndAnchoredBlocks) {
    // Green on the left, blue on the right: a loupe on the green half whose source lies beyond
    // the right edge repeats the edge's blue and lets no green through.
    QImage halves(400, 200, QImage::Format_RGB32);
    halves.fill(Qt::green);
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 255));
    const QString halvesPath = home() + QStringLiteral("/scenes/halves.png");
    makeFolder(QStringLiteral("scenes"));
    ASSERT_TRUE(halves.save(halvesPath));
    const QImage beyond = render(scene("beyond.json", R"({"image": "halves.png", "annotations": [
          {"shape": "Magnify", "origin": [20, 50], "size": [100, 100], "magnification": 2,
           "loupeSource": [398, 100], "hasBorder": false}]})"));
    for (const QPoint at :
         {QPoint(70, 100), QPoint(40, 100), QPoint(100, 100), QPoint(70, 60), QPoint(70, 140)})
        EXPECT_TRUE(near(beyond.pixelColor(at), Qt::blue)) << at.x() << "," << at.y();

    // Magnification 0: the grey placeholder, and the tool still succeeds.
    const QImage zero = render(scene("zero.json", R"({"image": "halves.png", "annotations": [
          {"shape": "Magnify", "origin": [20, 50], "size": [100, 100], "magnification": 0,
           "hasBorder": false}]})"));
    const QColor centre = zero.pixelColor(70, 100);
    EXPECT_TRUE(std::abs(centre.red() - centre.green()) < 8 &&
                std::abs(centre.green() - centre.blue()) < 8 && centre.red() > 60)
        << centre.name().toStdString();

    // Undecodable image data: the dashed placeholder with its picture and text in the box.
    writeFile(QStringLiteral("scenes/junk.bin"), "not a picture at all");
    QImage white(200, 150, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(home() + QStringLiteral("/scenes/white.png")));
    const QImage broken = render(scene("broken.json", R"({"image": "white.png", "annotations": [
          {"shape": "Image", "origin": [20, 20], "size": [160, 110],
           "embeddedImageData": "junk.bin", "hasBorder": false}]})"));
    int inkedInside = 0, inkedOutside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool ink = !near(broken.pixelColor(x, y), Qt::white, 24);
            (QRect(20, 20, 160, 110).contains(x, y) ? inkedInside : inkedOutside) += ink;
        }
    EXPECT_GT(inkedInside, 200); // the dashed outline, the picture symbol and "No image"
    EXPECT_EQ(inkedOutside, 0);

    // A pixelate item moved by 3 points keeps its blocks where they were in the picture.
    const auto pixelated = [](int x) {
        return render(scene(QStringLiteral("pixelate-%1.json").arg(x),
                            QStringLiteral(R"({"image": {"width": 400, "height": 300},
                                "annotations": [{"shape": "Pixelate", "origin": [%1, 50],
                                "size": [200, 100], "pixelation": 5}]})")
                                .arg(x)
                                .toUtf8()));
    };
    const QImage at100 = pixelated(100), at103 = pixelated(103);
    const QRect shared(110, 50, 190, 100); // whole blocks inside both items
    EXPECT_EQ(at100.copy(shared), at103.copy(shared));
    EXPECT_NE(at100.pixelColor(110, 60), at100.pixelColor(120, 60)); // blocks, not one colour
}
