// svtool annotate save | drag-file | backdrop | sources | rebuild-test | render | undo --sources:
// the finished picture of a scene and its hand-offs, driven from a shell on the scene fixtures.
#include "HugePng.h"
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

ToolRun svtoolWith(const QStringList& args, const QMap<QString, QString>& env) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    return runProcess(programPath(QStringLiteral("svtool")), args, {}, false, e);
}

QString out(const ToolRun& run) {
    return QString::fromUtf8(run.out).trimmed();
}

int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A scene file in the test's home.
QString scene(const QString& name, const QByteArray& json) {
    return writeFile(QStringLiteral("scenes/") + name, json);
}

// The 18.106 table's scenes: a blur over a rectangle, a pixelate and a rectangle in front.
QByteArray rebuildScene(const QString& change) {
    QString blur = R"({"shape": "Blur", "origin": [200, 200], "size": [100, 100]})";
    QString beneath = R"({"shape": "Rectangle", "origin": [60, 200], "size": [100, 100]})";
    QString pixelate = R"({"shape": "Pixelate", "origin": [0, 0], "size": [40, 40]})";
    QString front = R"({"shape": "Rectangle", "origin": [210, 210], "size": [20, 20]})";
    if (change == QLatin1String("move-blur"))
        blur = R"({"shape": "Blur", "origin": [230, 205], "size": [100, 100]})";
    if (change == QLatin1String("move-front"))
        front = R"({"shape": "Rectangle", "origin": [250, 210], "size": [20, 20]})";
    if (change == QLatin1String("recolour-beneath"))
        beneath = R"({"shape": "Rectangle", "origin": [60, 200], "size": [100, 100],)"
                  R"( "borderColor": "#00FF00FF"})";
    if (change == QLatin1String("hide-beneath"))
        pixelate = R"({"shape": "Pixelate", "origin": [0, 0], "size": [40, 40], "isHidden": true})";
    if (change == QLatin1String("change-pixelate"))
        pixelate = R"({"shape": "Pixelate", "origin": [0, 0], "size": [40, 40], "pixelation": 20})";
    const auto id = [](int n) {
        return QStringLiteral("\"id\": \"00000000-0000-4000-8000-00000000000%1\", ").arg(n);
    };
    const auto withId = [&](QString item, int n) { return item.insert(1, id(n)); };
    return QStringLiteral(
               R"({"image": {"width": 640, "height": 480}, "annotations": [%1, %2, %3, %4]})")
        .arg(withId(beneath, 1), withId(pixelate, 2), withId(blur, 3), withId(front, 4))
        .toUtf8();
}

} // namespace

TEST(AnnotateExport, TheSaveCarriesTheScreensResolution) {
    const QString path = home() + QStringLiteral("/o.png");
    for (const auto& [factor, dpi] : {std::pair{"1", 72.0}, std::pair{"2", 144.0}}) {
        QFile::remove(path);
        const ToolRun run =
            svtoolWith({"annotate", "save", "--scene", fixture("one-rect.json"), "--out", path},
                       {{"QT_SCALE_FACTOR", factor}});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage saved(path);
        EXPECT_EQ(saved.size(), QSize(640, 480));
        // PNG stores whole pixels per metre: 72 dpi is 2835.
        EXPECT_NEAR(saved.dotsPerMeterX() * 0.0254, dpi, 0.05) << factor;
        EXPECT_NEAR(saved.dotsPerMeterY() * 0.0254, dpi, 0.05) << factor;
    }
}

TEST(AnnotateExport, AFailedSaveSaysWhyAndLeavesNoFile) {
    const QString blocker = writeFile(QStringLiteral("f"), "a regular file");
    const ToolRun run = svtool({"annotate", "save", "--scene", fixture("one-rect.json"), "--out",
                                blocker + QStringLiteral("/o.png")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("cannot be written")) << run.err.toStdString();
    EXPECT_EQ(readFile(blocker), QByteArray("a regular file"));
    EXPECT_TRUE(out(run).isEmpty());
}

TEST(AnnotateExport, ACustomColourBackdropAroundTheShrunkPicture) {
    const QString path = home() + QStringLiteral("/b.png");
    const ToolRun run =
        svtool({"annotate", "render", "--scene", fixture("backdrop-custom.json"), "--out", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(1000, 500));
    EXPECT_EQ(image.pixel(25, 250), qRgb(18, 52, 86));
    EXPECT_EQ(image.pixel(500, 250), qRgb(0x20, 0xA0, 0x40));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(AnnotateExport, RenderWritesJpegByItsExtensionAtTheGivenResolution) {
    const QString path = home() + QStringLiteral("/b.jpg");
    const ToolRun run = svtool({"annotate", "render", "--scene", fixture("one-rect.json"), "--out",
                                path, "--dpi", "144", "--realtime", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.read().size(), QSize(640, 480));
    EXPECT_NE(svtool({"annotate", "render", "--scene", fixture("one-rect.json"), "--out", path,
                      "--realtime", "2"})
                  .exitCode,
              0);
}

TEST(AnnotateExport, BackdropPresetsAndTheDesktopPicture) {
    const QString path = home() + QStringLiteral("/m.png");
    ToolRun run =
        svtool({"annotate", "backdrop", "linearSunrise", "--size", "400x300", "--out", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QRgb centre = QImage(path).pixel(200, 150);
    EXPECT_LE(std::abs(qRed(centre) - 255), 5);
    EXPECT_LE(std::abs(qGreen(centre) - 156), 5);
    EXPECT_LE(std::abs(qBlue(centre) - 122), 5);

    // A fake gsettings names the desktop picture: a huge one is refused and shows grey, a small
    // one shows.
    const QString bin = makeFolder(QStringLiteral("gsettings-bin"));
    const QString record = home() + QStringLiteral("/gsettings-args");
    const QString fake = writeFile(QStringLiteral("gsettings-bin/gsettings"),
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.toUtf8() +
                                       "'\nprintf \"'file://%s'\\n\" \"$FAKE_PICTURE\"\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString pathEnv = bin + u':' + qEnvironmentVariable("PATH");
    const QString huge = writeFile(QStringLiteral("huge.png"), hugePngHeader(40000, 40000));
    run = svtoolWith({"annotate", "backdrop", "wallpaper", "--size", "400x300", "--out", path},
                     {{"PATH", pathEnv}, {"FAKE_PICTURE", huge}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(path).pixel(200, 150), qRgb(128, 128, 128));

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(QColor(9, 99, 199));
    const QString smallPath = home() + QStringLiteral("/desk.png");
    small.save(smallPath);
    run = svtoolWith(
        {"annotate", "backdrop", "wallpaper", "--size", "400x300", "--out", path, "--dark"},
        {{"PATH", pathEnv}, {"FAKE_PICTURE", smallPath}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(path).pixel(200, 150), qRgb(9, 99, 199));
    EXPECT_TRUE(readFile(record).endsWith("picture-uri-dark\n"));

    EXPECT_NE(
        svtool({"annotate", "backdrop", "LinearSunrise", "--size", "4x3", "--out", path}).exitCode,
        0);
}

TEST(AnnotateExport, EachEffectsSourceAndTheExportedBlur) {
    ToolRun run = svtool({"annotate", "sources", "--scene", fixture("sources.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(out(run), QStringLiteral("B Blur region=20,20,160,140 below=A source=400x300\n"
                                       "P Pixelate region=100,60,200,150 below=A source=400x300"));
    const QString path = home() + QStringLiteral("/s.png");
    run = svtool({"annotate", "render", "--scene", fixture("sources.json"), "--out", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(path);
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0)) << "the blur shows the red rectangle";
    EXPECT_EQ(image.pixel(330, 260), qRgb(255, 255, 255)) << "the hidden item is not drawn";
}

TEST(AnnotateExport, TheRebuildTestTable) {
    const QString old = scene(QStringLiteral("old.json"), rebuildScene({}));
    const struct {
        const char* change;
        const char* expected;
    } table[] = {
        {"move-blur", "rebuild=0"},        {"move-front", "rebuild=0"},
        {"recolour-beneath", "rebuild=1"}, {"hide-beneath", "rebuild=1"},
        {"change-pixelate", "rebuild=0"},
    };
    for (const auto& row : table) {
        const QString next = scene(QString::fromLatin1(row.change) + QStringLiteral(".json"),
                                   rebuildScene(QString::fromLatin1(row.change)));
        const ToolRun run = svtool({"annotate", "rebuild-test", "--old", old, "--new", next});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(out(run), QString::fromLatin1(row.expected)) << row.change;
    }
}

TEST(AnnotateExport, AnUndoneCropGivesSourcesOfTheWholePicture) {
    const ToolRun run = svtool({"annotate", "undo", "--scene", fixture("crop-800x600.json"),
                                "--script", fixture("crop-then-undo.txt"), "--sources"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(out(run).contains(QStringLiteral("\nsource 2 800x600"))) << out(run).toStdString();
    EXPECT_FALSE(out(run).contains(QStringLiteral("400x300 "))) << out(run).toStdString();
}

TEST(AnnotateExport, TheDragFileIsPrivate) {
    const ToolRun run = svtool({"annotate", "drag-file", "--scene", fixture("one-rect.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString path = out(run);
    const QFileInfo info(path);
    EXPECT_EQ(info.fileName(), QStringLiteral("scene.png"));
    EXPECT_TRUE(info.absolutePath().contains(QStringLiteral("/Skyvessel 5/tmp/drag-")))
        << path.toStdString();
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(mode(info.absolutePath()), 0700);
    EXPECT_EQ(QImage(path).size(), QSize(640, 480));
}

TEST(AnnotateExport, TheSpotlightDimOverTheLayersOfAScene) {
    // [rectangle A, highlight H, blur B over A, arrow C, hidden X, magnifier M] over white, dim
    // 0.6.
    const QString path = home() + QStringLiteral("/d.png");
    const ToolRun run =
        svtool({"annotate", "render", "--scene", fixture("dim-ahbc.json"), "--out", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage image(path);
    const auto grey = [](QRgb c) {
        return std::abs(qRed(c) - 102) <= 1 && std::abs(qGreen(c) - 102) <= 1 &&
               std::abs(qBlue(c) - 102) <= 1;
    };
    EXPECT_TRUE(grey(image.pixel(600, 20))) << "white outside every item";
    EXPECT_EQ(image.pixel(400, 100), qRgb(255, 255, 255)) << "inside H";
    EXPECT_EQ(image.pixel(450, 370), qRgb(255, 0, 0)) << "C stays bright";
    EXPECT_TRUE(grey(image.pixel(560, 320))) << "the hidden X is in no layer";
    // A under B's blur: a blue tint, dimmed.
    const QRgb a = image.pixel(42, 80);
    EXPECT_GT(qBlue(a), qRed(a));
    EXPECT_LE(qBlue(a), 154);
}
