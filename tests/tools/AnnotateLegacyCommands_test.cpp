// svtool annotate legacy: the older annotation window's overlay rules, its burnt-in patches and
// its drag-out file, driven from a shell on a generated screenshot.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv::test;

namespace {

// 400 × 300 white with black bars: one across the middle (rows 140–159) and one at the right
// edge of the area the tests cover (columns 193–199, rows 40–99 from the top, so that no block
// of ten pixels is all black).
QString screenshot() {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 140, 400, 20), Qt::black);
    p.fillRect(QRect(193, 40, 7, 60), Qt::black);
    p.end();
    const QString path = home() + QStringLiteral("/legacy.png");
    image.save(path);
    return path;
}

QStringList run(const QString& script, const QString& out = {}) {
    const QString file = writeFile(QStringLiteral("legacy-script.txt"), script.toUtf8());
    QStringList args{"annotate", "legacy", "--image", screenshot(), "--script", file};
    if (!out.isEmpty())
        args << "--out" << out;
    const ToolRun r = svtool(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(AnnotateLegacy, OverlayRulesFromTheShell) {
    struct Case {
        const char* name;
        const char* script;
        QStringList expected;
    } cases[] = {
        {"a 9 x 30 drag creates, a 9 x 9 one does not",
         "tool 5\ndrag 10,10 19,40\ndrag 100,100 109,109\ndump",
         {"created", "dropped", "state=1 segment=5 toolMode=0 image=400x300",
          "rect {{10, 10}, {9, 30}} blur selected", "shapes=0"}},
        {"0.1 units is a click, 0.16 a drag",
         "tool 5\ndrag 50,50 50.1,50\ndrag 50,50 50.16,50",
         {"click", "dropped"}},
        {"a click inside a rectangle deletes it in create mode",
         "tool 6\ndrag 10,10 60,60\nclick 30,30\ndump",
         {"created", "deleted", "state=1 segment=6 toolMode=0 image=400x300", "shapes=0"}},
        {"with overlapping off a moved rectangle stops at its last free frame",
         "allow overlap off\ntool 5\ndrag 10,10 50,50\ndrag 100,10 140,50\nstate 2\n"
         "drag 30,30 130,30\ndump",
         {"created", "created", "modified", "state=2 segment=5 toolMode=0 image=400x300",
          "rect {{100, 10}, {40, 40}} blur", "rect {{60, 10}, {40, 40}} blur selected",
          "shapes=0"}},
        {"a corner dragged across the opposite one keeps both sides at ten",
         "tool 5\ndrag 100,100 150,150\nstate 2\ndrag 150,150 20,20\ndump",
         {"created", "modified", "state=2 segment=5 toolMode=0 image=400x300",
          "rect {{20, 20}, {80, 80}} blur selected", "shapes=0"}},
        {"a right click selects and puts the view in delete mode",
         "tool 5\ndrag 10,10 60,60\ndrag 100,10 150,60\nright-click 20,20\nclick 120,20\ndump",
         {"created", "created", "right-click", "deleted",
          "state=3 segment=5 toolMode=0 image=400x300", "rect {{10, 10}, {50, 50}} blur selected",
          "shapes=0"}},
        {"segment 0 and out-of-range segments choose the pointer; Return crops only in crop mode",
         "tool 9\ndump\nkey return\ntool -1\ndump",
         {"state=0 segment=0 toolMode=0 image=400x300", "shapes=0", "ignored",
          "state=0 segment=0 toolMode=0 image=400x300", "shapes=0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromLatin1(c.script)).join(u'\n').toStdString(),
                  c.expected.join(u'\n').toStdString())
            << c.name;
}

TEST(AnnotateLegacy, ACropKeepsTheRectanglesOnThePictureThatStays) {
    // Keep the top half: the rectangle there moves with the picture, the one below goes.
    EXPECT_EQ(run("tool 5\ndrag 10,10 60,60\ndrag 10,200 60,250\ncrop\n"
                  "select 0,150,400,150\nkey return\ndump")
                  .join(u'\n')
                  .toStdString(),
              "created\ncreated\ncropped\nstate=0 segment=-1 toolMode=1 image=400x150\n"
              "rect {{10, 50}, {50, 50}} blur selected\nshapes=0");
}

TEST(AnnotateLegacy, PatchesCoverTheirWholeRectangleAndNothingElse) {
    // Rectangle (100, 200, 100, 60) in image coordinates: pixels x 100–199, rows 40–99 from the
    // top, the right bar included.
    const QString out = home() + QStringLiteral("/legacy-out.png");
    for (const char* tool : {"5", "6"}) {
        QFile::remove(out);
        run(QStringLiteral("tool %1\ndrag 100,200 200,260\nrender").arg(QLatin1String(tool)), out);
        const QImage image(out);
        ASSERT_EQ(image.size(), QSize(400, 300)) << tool;
        // No pixel inside is still the bar's pure black (the old patch left its right columns
        // uncovered); outside, the bar stands as it was.
        int black = 0;
        for (int y = 40; y < 100; ++y)
            for (int x = 100; x < 200; ++x)
                black += qGray(image.pixel(x, y)) < 8;
        EXPECT_EQ(black, 0) << tool;
        EXPECT_EQ(image.pixel(200, 60), qRgb(255, 255, 255)) << tool;
        EXPECT_EQ(image.pixel(195, 100), qRgb(255, 255, 255)) << tool;
        EXPECT_EQ(image.pixel(195, 39), qRgb(255, 255, 255)) << tool;
        EXPECT_EQ(image.pixel(10, 150), qRgb(0, 0, 0)) << tool;
    }
}

TEST(AnnotateLegacy, TheDragOutFileIsPrivate) {
    // The verb, and a press of the pointer tool, which starts the drag with such a file.
    const QStringList verb = run("tool 5\ndrag 10,10 60,60\ntool 0\ndrag-out");
    const QStringList press = run("tool 0\nclick 5,5");
    ASSERT_EQ(verb.size(), 2);
    ASSERT_EQ(press.size(), 1);
    EXPECT_TRUE(press.first().startsWith(QLatin1String("drag-out ")));
    for (const QString& line : {verb.last(), press.first().mid(9)}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(line).constData(), &st), 0) << line.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(line.startsWith(QLatin1String("/tmp/drag-"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QLatin1String(".png")));
        EXPECT_EQ(QImage(line).size(), QSize(400, 300));
    }
}
