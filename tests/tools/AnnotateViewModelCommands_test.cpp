// svtool annotate vm: the editor window's view model driven from a shell on the scene fixtures:
// the drawing rules, the start-up tool and zoom, the tool bar and the upload's rendering.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QImage>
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
