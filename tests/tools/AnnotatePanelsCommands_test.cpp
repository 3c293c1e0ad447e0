// svtool annotate vm on the inspector's panels: the crop panel on a 400 x 300 picture down to the
// uploaded rendering, the backdrop tiles from a fresh store, the wallpaper import and removal
// with the files they may touch, and the layers' list.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QStringList lines(const ToolRun& run) {
    return QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
}

QString scene400() {
    return writeFile(QStringLiteral("panels-400x300.json"),
                     "{\"image\": {\"width\": 400, \"height\": 300}}");
}

ToolRun vmOn(const QString& scene, const QString& steps, const QStringList& more = {},
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const QString script = writeFile(QStringLiteral("panel-steps.txt"), steps.toUtf8());
    return runProcess(programPath(QStringLiteral("svtool")),
                      QStringList{"annotate", "vm", "--scene", scene, "--script", script} + more,
                      {}, false, env);
}

ToolRun vm(const QString& steps, const QStringList& more = {},
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return vmOn(scene400(), steps, more, env);
}

// Text items of these texts, in drawing order.
QString textScene(const QStringList& texts) {
    QJsonArray items;
    double y = 20;
    for (const QString& t : texts) {
        items.append(QJsonObject{{"shape", "Text"},
                                 {"origin", QJsonArray{20, y}},
                                 {"size", QJsonArray{80, 30}},
                                 {"textContent", t}});
        y += 50;
    }
    const QJsonObject scene{{"image", QJsonObject{{"width", 400}, {"height", 300}}},
                            {"annotations", items}};
    return writeFile(QStringLiteral("panels-texts.json"), QJsonDocument(scene).toJson());
}

void forgetBackdrop() {
    for (const char* key : {"annotation2_background_padding", "annotation2_background_radius",
                            "annotation2_background_inner_radius", "annotation2_background_last",
                            "annotation2_custom_wallpaper_url", "annotation2_lastTool"})
        svtool({"defaults", "delete", QString::fromLatin1(key)});
}

// The value of `key=` in a panels line.
QString field(const QString& line, const QString& key) {
    const qsizetype at = line.indexOf(key + u'=');
    if (at < 0)
        return {};
    const qsizetype from = at + key.size() + 1;
    const qsizetype end = line.indexOf(u' ', from);
    return line.mid(from, end < 0 ? -1 : end - from);
}

TEST(AnnotatePanelsCommands, CropPanelConstrainsCropsAndResets) {
    forgetBackdrop();
    ToolRun run = vm(QStringLiteral("tool Crop\ncrop-mode size\ncrop-size 300 200\n"
                                    "crop-mode aspect\npanels\ncrop-mode size\n"
                                    "crop-size 10 10\npanels\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList out = lines(run);
    EXPECT_EQ(field(out.at(0), "cropRect"), "50,0,300,300");
    EXPECT_TRUE(out.at(1).contains("lock=size 50x50 mode=size fields=10x10"))
        << out.at(1).toStdString();
    EXPECT_EQ(field(out.at(1), "reset"), "absent");

    const QString png = home() + QStringLiteral("/cropped.png");
    run = vm(QStringLiteral("tool Rectangle\ndrag 120,60 160,90\ntool Crop\ncrop-mode size\n"
                            "crop-size 300 200\ncrop-mode aspect\npress \"Reset\"\n"),
             {});
    EXPECT_NE(run.exitCode, 0); // Reset is absent before the first crop
    EXPECT_TRUE(run.err.contains("Reset")) << run.err.toStdString();

    run = vm(QStringLiteral("tool Rectangle\ndrag 120,60 160,90\ntool Crop\ncrop-mode size\n"
                            "crop-size 300 200\ncrop-mode aspect\npress \"Crop Image\"\ndump\n"
                            "upload\ntool Crop\npanels\npress \"Reset\"\ndump\n"),
             {"--out", png});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    out = lines(run);
    EXPECT_EQ(out.at(0), "tool=Pointer zoom=1 option=100%");
    EXPECT_EQ(out.at(1), "Rectangle 70,60 40x30");
    EXPECT_EQ(field(out.at(4), "reset"), "shown");
    EXPECT_EQ(out.at(6), "Rectangle 120,60 40x30");
    const ToolRun identify = runProgram(QStringLiteral("identify"), {"-format", "%wx%h", png});
    EXPECT_EQ(identify.text(), "300x300");
}

TEST(AnnotatePanelsCommands, BackdropTilesFromAFreshStore) {
    forgetBackdrop();
    ToolRun run = vm(QStringLiteral("tool Background\ntile linearSunrise\npanels\n"
                                    "tile linearSunrise\ndump\nkey ctrl+z ctrl+z\npanels\n"
                                    "tile colorBlue\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList out = lines(run);
    EXPECT_TRUE(out.at(0).startsWith("background=linearSunrise padding=50 radius=20 inner=0 "))
        << out.at(0).toStdString();
    EXPECT_EQ(out.at(2), "drawing=no guides=0 undo=2 redo=0");
    EXPECT_EQ(field(out.at(4), "background"), "none");
    EXPECT_EQ(svtool({"defaults", "read", "annotation2_background_last"}).text(), "colorBlue");

    run = vm(QStringLiteral("tool Background\ntile none\npanels\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(svtool({"defaults", "read", "annotation2_background_last"}).text(), "");
    EXPECT_EQ(field(lines(run).at(0), "background"), "none");
    EXPECT_EQ(field(lines(run).at(0), "padding"), "0");

    run = vm(QStringLiteral("tool Background\ntile customWallpaper\n"));
    EXPECT_NE(run.exitCode, 0); // no wallpaper stored: no tile
}

TEST(AnnotatePanelsCommands, WallpaperImportAndRemoval) {
    forgetBackdrop();
    const QString jpeg = sourceDir() + QStringLiteral("/tests/data/annotation/w.jpg");
    ToolRun run = vm(QStringLiteral("tool Background\nwallpaper-import %1\npanels\n").arg(jpeg));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(field(lines(run).at(0), "background"), "customWallpaper");
    const QString copy = qEnvironmentVariable("XDG_DATA_HOME") +
                         QStringLiteral("/Skyvessel 5/annotation2_custom_wallpaper.png");
    EXPECT_EQ(runProgram(QStringLiteral("cmp"), {jpeg, copy}).exitCode, 0);

    // A stored path that names another file deletes nothing.
    const QString victim = writeFile(QStringLiteral("victim"), "keep me");
    svtool({"defaults", "write", "annotation2_custom_wallpaper_url", victim});
    run = vm(QStringLiteral("tool Background\npress \"Remove Custom Wallpaper\"\npanels\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(svtool({"defaults", "read", "annotation2_custom_wallpaper_url"}).text(), "");
    EXPECT_EQ(field(lines(run).at(0), "wallpaper"), "none");
    EXPECT_TRUE(QFile::exists(copy));

    // Its own copy goes.
    svtool({"defaults", "write", "annotation2_custom_wallpaper_url", copy});
    run = vm(QStringLiteral("tool Background\npress \"Remove Custom Wallpaper\"\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(copy));

    // An application folder that is a regular file: nothing changes, the alert says why.
    const QString data = makeFolder(QStringLiteral("blocked-data"));
    writeFile(QStringLiteral("blocked-data/Skyvessel 5"), "a file");
    const QString alerts = home() + QStringLiteral("/wallpaper-alerts.jsonl");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("SV_ALERT_LOG"), alerts);
    run = vm(QStringLiteral("tool Background\nwallpaper-import %1\npanels\ndump\n").arg(jpeg), {},
             env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(field(lines(run).at(0), "background"), "none");
    EXPECT_EQ(lines(run).last(), "drawing=no guides=0 undo=0 redo=0");
    const QList<QJsonObject> logged = jsonLines(alerts);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.at(0).value("title").toString().startsWith("Cannot store the wallpaper: "))
        << QJsonDocument(logged.at(0)).toJson().toStdString();
}

TEST(AnnotatePanelsCommands, LayersList) {
    forgetBackdrop();
    ToolRun run = vmOn(textScene({"A", "B", "C"}),
                       QStringLiteral("tool Rectangle\nlayers\nlayer 3 forward\nlayers\n"
                                      "layer 1 eye\nkey ctrl+z\nlayer 2 select\n"
                                      "layers delete-all\ndump\nkey ctrl+z\nlayers\ndump\n"
                                      "layer 1 forward\n"));
    const QStringList out = lines(run);
    ASSERT_EQ(out.size(), 12) << QString::fromUtf8(run.out).toStdString() << run.err.toStdString();
    EXPECT_EQ(out.at(0), "C,B,A");
    EXPECT_EQ(out.at(1), "C,A,B");
    EXPECT_EQ(out.at(3), "tool=Text zoom=1 option=100%");
    EXPECT_EQ(out.at(4), "drawing=no guides=0 undo=2 redo=0");
    EXPECT_EQ(out.at(6), "C,A,B");
    EXPECT_EQ(out.at(9), "Text 20,20 80x30 selected text=\"A\""); // and the selection
    EXPECT_NE(run.exitCode, 0); // the frontmost row's "Bring forward" is disabled
    EXPECT_TRUE(run.err.contains("Bring forward")) << run.err.toStdString();

    run = vmOn(textScene({QString(37, u'x'), "  Hello\n", "   "}),
               QStringLiteral("tool Rectangle\nlayers\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run).at(0), QStringLiteral("Text,Hello,") + QString(36, u'x') + u'\u2026');
}

} // namespace
