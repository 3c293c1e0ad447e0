// svtool annotate vm: the editor window's view model driven from a shell on the scene fixtures:
// the drawing rules, the start-up tool and zoom, the tool bar and the upload's rendering.
#include "HugePng.h"
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

QStringList outputLines(const ToolRun& run) {
    return QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
}

QString scene(int width, int height) {
    return writeFile(QStringLiteral("scene-%1x%2.json").arg(width).arg(height),
                     QStringLiteral("{\"image\": {\"width\": %1, \"height\": %2}}")
                         .arg(width)
                         .arg(height)
                         .toUtf8());
}

ToolRun vm(const QString& sceneFile, const QString& steps, const QStringList& more = {}) {
    const QString script = writeFile(QStringLiteral("steps.txt"), steps.toUtf8());
    return svtool(QStringList{"annotate", "vm", "--scene", sceneFile, "--script", script} + more);
}

} // namespace

TEST(AnnotateViewModelCommands, DrawsFromThePressAtEveryZoom) {
    const QString script = fixture(QStringLiteral("draw-upload.txt"));
    const QString grid = fixture(QStringLiteral("grid.json"));
    const QStringList expected{"Rectangle 100,100 200x100", "Arrow 200,200 -50x-80 selected"};
    ToolRun run = svtool({"annotate", "vm", "--scene", grid, "--script", script});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).mid(1, 2), expected);
    EXPECT_EQ(outputLines(run).at(3), "drawing=no guides=0 undo=2 redo=0");

    run = vm(grid, QStringLiteral("zoom 2\n") + QString::fromUtf8(readFile(script)));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).at(0), "tool=Arrow zoom=2 option=Custom");
    EXPECT_EQ(outputLines(run).mid(1, 2), expected);
}

TEST(AnnotateViewModelCommands, TapsCancelAndMarkerNumbers) {
    QString steps = QStringLiteral("tool Enumeration\n");
    for (int i = 0; i < 100; ++i)
        steps += QStringLiteral("click %1,300\nclick 5,5\n")
                     .arg(100 + i * 6); // the 2nd drops the selection
    steps += QStringLiteral("dump\n");
    ToolRun run = vm(fixture(QStringLiteral("grid.json")), steps);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = outputLines(run);
    ASSERT_GE(lines.size(), 102);
    // The click on empty canvas with a marker selected only clears the selection.
    EXPECT_EQ(lines.at(1), "Enumeration 78,278 44x44 number=1");
    EXPECT_EQ(lines.at(99), "Enumeration 666,278 44x44 number=99");
    EXPECT_EQ(lines.at(100), "Enumeration 672,278 44x44 number=1");

    run = vm(fixture(QStringLiteral("grid.json")),
             QStringLiteral("tool Rectangle\npress 100,100\nmove 300,200 ctrl\ncancel\ndump\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run), QStringList({"tool=Rectangle zoom=1 option=100%",
                                             "drawing=no guides=0 undo=0 redo=0"}));

    // A text click 5 points from the bottom-right corner stays on the canvas.
    run = vm(scene(800, 600), QStringLiteral("tool Text\nclick 795,595\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList text = outputLines(run).at(1).split(u' ');
    ASSERT_EQ(text.at(0), "Text");
    const QStringList origin = text.at(1).split(u',');
    const QStringList size = text.at(2).split(u'x');
    EXPECT_LE(origin.at(0).toDouble() + size.at(0).toDouble(), 800);
    EXPECT_LE(origin.at(1).toDouble() + size.at(1).toDouble(), 600);
    EXPECT_GE(origin.at(0).toDouble(), 0);
}

TEST(AnnotateViewModelCommands, StartUpToolAndZoom) {
    struct Case {
        const char* stored;
        int width, height;
        const char* first;
    };
    const std::vector<Case> cases{
        {"Rectangle", 3000, 2000, "tool=Rectangle zoom=0.3157 option=Fit to canvas"},
        {"Rectangle", 400, 300, "tool=Rectangle zoom=1 option=100%"},
        {"rectangle", 3000, 2000, "tool=Pointer zoom=0.35 option=Fit to canvas"},
    };
    for (const Case& c : cases) {
        ToolRun write = svtool({"defaults", "write", "annotation2_lastTool", c.stored});
        ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
        const ToolRun run =
            vm(scene(c.width, c.height), QStringLiteral("dump\n"), {"--window", "1200x800"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(outputLines(run).at(0), c.first) << c.stored << " " << c.width;
    }
}

TEST(AnnotateViewModelCommands, ToolBarEntriesAndTheBackdropRule) {
    ToolRun run = vm(fixture(QStringLiteral("grid.json")), QStringLiteral("toolbar\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = outputLines(run);
    ASSERT_EQ(lines.size(), 20); // 15 tools, 2 dividers, Upload and the dump's two lines
    EXPECT_EQ(lines.at(0), "Pointer cursorarrow enabled selected \"Select an object, esc\"");
    EXPECT_EQ(lines.at(1), "Crop crop enabled \"Crop the image\"");
    EXPECT_EQ(lines.at(2), "divider");
    EXPECT_EQ(lines.at(3), "Blur drop.circle enabled \"Apply a blur, Ctrl+1\"");
    EXPECT_EQ(lines.at(15), "divider");
    EXPECT_EQ(lines.at(16), "Background rectangle.center.inset.fill enabled \"Add a background\"");
    EXPECT_EQ(lines.at(17), "Upload enabled");

    const QString framed =
        writeFile(QStringLiteral("framed.json"), "{\"image\": {\"width\": 400, \"height\": 300}, "
                                                 "\"selectedBackground\": \"linearSunrise\"}");
    run = vm(framed, QStringLiteral("toolbar\ntool Crop\ndump\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    lines = outputLines(run);
    EXPECT_EQ(lines.at(1), "Crop crop disabled \"Remove the background before cropping.\"");
    EXPECT_EQ(lines.at(18), "tool=Pointer zoom=1 option=100%"); // the disabled button does nothing
}

TEST(AnnotateViewModelCommands, UploadWritesTheRenderingAndCloses) {
    const QString out = writeFile(QStringLiteral("placeholder"), "") + QStringLiteral(".png");
    ToolRun run =
        vm(fixture(QStringLiteral("grid.json")),
           QStringLiteral("tool Rectangle\ndrag 100,100 300,200\nupload\n"), {"--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).at(0), "uploaded, window closes");
    const QImage image(out);
    EXPECT_EQ(image.size(), QSize(800, 600));

    // A folder that is a regular file: nothing written, the failure named.
    run = vm(fixture(QStringLiteral("grid.json")), QStringLiteral("upload\n"),
             {"--out", writeFile(QStringLiteral("file"), "x") + QStringLiteral("/u.png")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("cannot write")) << run.err.toStdString();
}

TEST(AnnotateViewModelCommands, InspectorSectionsOfEveryTool) {
    svtool({"defaults", "delete", "annotation2_lastTool"});
    const ToolRun run =
        svtool({"annotate", "vm", "--scene", fixture(QStringLiteral("one-rect.json")), "--script",
                fixture(QStringLiteral("vm/sections.txt"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QString::fromUtf8(readFile(fixture(QStringLiteral("sections.txt")))));
}

TEST(AnnotateViewModelCommands, InspectorEditsReachTheItemAndTheStoredKeys) {
    svtool({"defaults", "delete", "annotation2_lastTool"});
    const auto read = [](const char* key) {
        return QString::fromUtf8(svtool({"defaults", "read", key}).out).trimmed();
    };
    // A drawn rectangle (one undo entry), selected: the width reaches it and its default.
    ToolRun run = vm(fixture(QStringLiteral("grid.json")),
                     QStringLiteral("tool Rectangle\ndrag 100,100 300,200\nset \"Line Width\" 6\n"
                                    "rows\ndump\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = outputLines(run);
    EXPECT_TRUE(lines.contains("  slider Line Width 2...10 step 1 = \"6\""));
    EXPECT_EQ(lines.last(), "drawing=no guides=0 undo=1 redo=0");
    EXPECT_EQ(read("annotation2_lastLineWidth"), "6");

    // An arrow's tip: its key and the arrowhead switch.
    run = vm(fixture(QStringLiteral("grid.json")),
             QStringLiteral("tool Arrow\ndrag 200,200 150,120\nset Tip none\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(read("annotation2_tipArrowhead"), "none");
    EXPECT_EQ(read("annotation2_showsArrowhead"), "false");

    // The zoom stores its key with nothing selected; the size field reads what was typed.
    run = vm(fixture(QStringLiteral("grid.json")),
             QStringLiteral("tool Magnify\nset Zoom 3.1\ntool Text\nset Size 12.5\nrows\n"
                            "set Size 12pt\nrows\nset Nothing 1\n"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("no control \"Nothing\" is shown")) << run.err.toStdString();
    lines = outputLines(run);
    EXPECT_TRUE(lines.contains("  field Size = \"13\"")) << run.out.toStdString();
    EXPECT_TRUE(lines.contains("  field Size = \"12\"")) << run.out.toStdString();
    EXPECT_EQ(read("annotation2_lastMagnification"), "3.1");
}

TEST(AnnotateViewModelCommands, KeysSelectTheToolsTheirHelpTextsName) {
    const ToolRun run = svtool({"annotate", "vm", "--scene", fixture(QStringLiteral("grid.json")),
                                "--script", fixture(QStringLiteral("keys.txt"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outputLines(run);
    ASSERT_EQ(lines.size(), 10) << run.out.toStdString();
    EXPECT_EQ(lines.at(0), "Ctrl+4=Enumeration Ctrl+9=Pen");
    EXPECT_EQ(lines.at(1), "help(stamp)=Add a stamp, Ctrl+5");
    // Escape with a drawing tool and a selection: the pointer and no selection; again: the same.
    const QStringList afterEscape{"tool=Pointer zoom=1 option=100%", "Rectangle 100,100 200x100",
                                  "drawing=no guides=0 undo=1 redo=0"};
    EXPECT_EQ(lines.mid(3, 3), afterEscape);
    EXPECT_EQ(lines.mid(7, 3), afterEscape);

    // Ctrl+Z while a text is edited changes neither the text nor the undo depth.
    const ToolRun editing = vm(fixture(QStringLiteral("grid.json")),
                               QStringLiteral("tool Text\nclick 300,300\ntype Hi\ndump\n"
                                              "key ctrl+z\ndump\nkey Escape\nkey ctrl+z\ndump\n"));
    ASSERT_EQ(editing.exitCode, 0) << editing.err.toStdString();
    const QStringList e = outputLines(editing);
    // Three dumps, each key printing its line between them.
    ASSERT_EQ(e.size(), 12) << editing.out.toStdString();
    EXPECT_TRUE(e.at(1).endsWith("text=\"TextHi\"")) << e.at(1).toStdString();
    EXPECT_EQ(e.at(2), "drawing=no guides=0 undo=1 redo=0 editing=yes");
    EXPECT_EQ(e.mid(4, 3), e.mid(0, 3));
    // Escape ends the edit (one more step), and undo then takes the typing back.
    EXPECT_TRUE(e.at(10).endsWith("text=\"Text\"")) << e.at(10).toStdString();
    EXPECT_EQ(e.at(11), "drawing=no guides=0 undo=1 redo=1");
}

TEST(AnnotateViewModelCommands, ZoomKeysStepWithinTheirBoundsAndTheSwitchStoresSnapping) {
    const ToolRun run = vm(fixture(QStringLiteral("grid.json")),
                           QStringLiteral("key ctrl+= ctrl+=\nzoom-label\nkey ctrl+0\nzoom-label\n"
                                          "zoom 0.2\nkey ctrl+-\nzoom-label\nkey ctrl+-\n"
                                          "zoom-label\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outputLines(run);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(1), "zoom=1.3 label=129%");
    EXPECT_EQ(lines.at(3), "zoom=1 label=100%");
    EXPECT_EQ(lines.at(5), "zoom=0.15 label=15%");
    EXPECT_EQ(lines.at(7), "zoom=0.15 label=15%");

    const auto stored = [] {
        return QString::fromUtf8(svtool({"defaults", "read", "annotation2_snapping_enabled"}).out)
            .trimmed();
    };
    const QString before = stored();
    ASSERT_EQ(vm(fixture(QStringLiteral("grid.json")), QStringLiteral("snapping\n")).exitCode, 0);
    const QString once = stored();
    EXPECT_NE(once, before);
    ASSERT_EQ(vm(fixture(QStringLiteral("grid.json")), QStringLiteral("snapping\n")).exitCode, 0);
    EXPECT_NE(stored(), once);
}

TEST(AnnotateViewModelCommands, PicturesComeFromTheCanvasMenuAndLocalFilesOnly) {
    const QString canvas = scene(1000, 800);
    const QString wide = fixture(QStringLiteral("2000x1000.png"));
    const QString small = fixture(QStringLiteral("100x50.png"));
    ToolRun run =
        vm(canvas, QStringLiteral("context-menu 10,10 \"Insert Image…\" %1\ndump\n").arg(wide));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).mid(1),
              QStringList({"Image 200,250 600x300 selected", "drawing=no guides=0 undo=1 redo=0"}));

    // A link on the clipboard: the menu item is disabled and the image section's button reads
    // nothing from the network.
    qputenv("SV_VERBOSE", "1");
    run = vm(canvas, QStringLiteral("clipboard-set-uri https://example.com/a.png\n"
                                    "context-menu 10,10 \"Paste Image\"\npaste-image\n"
                                    "clipboard-set-uri %1\ncontext-menu 10,10 \"Paste Image\"\n"
                                    "dump\n")
                         .arg(QString::fromUtf8(QUrl::fromLocalFile(small).toEncoded())));
    qunsetenv("SV_VERBOSE");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run),
              QStringList({"Paste Image disabled", "tool=Pointer zoom=1 option=Fit to canvas",
                           "Image 450,370 100x60 selected", "drawing=no guides=0 undo=1 redo=0"}));
    EXPECT_TRUE(run.err.contains("ignored non-local URL")) << run.err.toStdString();

    // A picture declaring 40000 × 40000 pixels is refused with an alert.
    const QString alertLog = home() + QStringLiteral("/vm-alerts.jsonl");
    qputenv("SV_ALERT_LOG", alertLog.toUtf8());
    run =
        vm(canvas, QStringLiteral("clipboard-set-image %1\npaste-image\ndump\n")
                       .arg(writeFile(QStringLiteral("declared.png"), declaredPng(40000, 40000))));
    qunsetenv("SV_ALERT_LOG");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).mid(1), QStringList({"drawing=no guides=0 undo=0 redo=0"}));
    const QList<QJsonObject> alerts = jsonLines(alertLog);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().value("id").toString(), "annotation-image-too-large");
}

TEST(AnnotateViewModelCommands, TheImageSectionsButtonsAddPictures) {
    const QString small = fixture(QStringLiteral("100x50.png"));
    ToolRun run = vm(fixture(QStringLiteral("grid.json")),
                     QStringLiteral("clipboard-set-image %1\ntool Image\n"
                                    "push \"Paste from Clipboard\"\ndump\n")
                         .arg(small));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = outputLines(run);
    ASSERT_GE(lines.size(), 2) << run.out.toStdString();
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("Image ")) << run.out.toStdString();
    EXPECT_EQ(lines.last(), "drawing=no guides=0 undo=1 redo=0");
}
