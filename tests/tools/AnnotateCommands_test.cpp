// svtool annotate …: the editor's starting state from the user defaults, colour strings, the undo
// history and the crop, each driven from a shell on the scene fixtures.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

QStringList outputLines(const ToolRun& run) {
    return QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
}

void write(const QStringList& args) {
    const ToolRun run = svtool(QStringList{"defaults", "write"} + args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

QJsonObject defaultsJson() {
    const ToolRun run = svtool({"annotate", "defaults", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(AnnotateCommands, AnEmptyStoreGivesTheGoldenStartingState) {
    const ToolRun run = svtool({"annotate", "defaults", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              QString::fromUtf8(readFile(fixture(QStringLiteral("defaults-empty.json")))));
}

TEST(AnnotateCommands, StoredSettingsAndTheirFallbacks) {
    write({"annotation2_lastFillColor", "white", "--type", "string"});
    write({"annotation2_text_alignment", "Center", "--type", "string"});
    write({"annotation2_showsArrowhead", "false", "--type", "bool"});
    write({"annotation2_lastLineWidth", "0", "--type", "float"});
    write({"annotation2_lastPixelation", "3", "--type", "int"});
    write({"annotation2_highlightShape", "Circle"});
    write({"annotation2_imageClipShape", "circle"});
    write({"annotation2_markerColor", "#00FF0080"});
    // A data value is not a string: the stamp falls back.
    write({"annotation2_lastStamp", "--data-file", writeFile("stamp.bin", "star.fill")});
    QJsonObject state = defaultsJson();
    EXPECT_EQ(state.value("defaultFillColor").toString(), "#FF0000FF"); // not the white default
    EXPECT_EQ(state.value("defaultTextAlignment").toString(), "leading");
    EXPECT_EQ(state.value("defaultTipArrowhead").toString(), "none");
    EXPECT_EQ(state.value("defaultShowsArrowhead").toBool(true), false);
    EXPECT_EQ(state.value("defaultLineWidth").toDouble(), 2);
    EXPECT_EQ(state.value("defaultPixelation").toDouble(), 5);
    EXPECT_EQ(state.value("defaultHighlightShape").toString(), "rectangle");
    EXPECT_EQ(state.value("defaultImageClipShape").toString(), "circle");
    EXPECT_EQ(state.value("defaultMarkerColor").toString(), "#00FF0080");
    EXPECT_EQ(state.value("defaultStamp").toString(), "face.smiling");

    // A stored tip style wins over the arrowhead flag.
    write({"annotation2_tipArrowhead", "filled", "--type", "string"});
    state = defaultsJson();
    EXPECT_EQ(state.value("defaultTipArrowhead").toString(), "filled");
    EXPECT_EQ(state.value("defaultLineWidth").toDouble(), 2);
}

TEST(AnnotateCommands, ColourStringsReadAndWrite) {
    ToolRun run = svtool(
        {"annotate", "colour", "#FF8000CC", "#ff8000", "FF8000", "#12345G78", "#FFF", "#FF8000 "});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), "#FF8000CC #FF8000FF #FF8000FF #00012345 none none");
    run = svtool({"annotate", "colour", "--rgba", "0.999,1.2,-0.1,1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), "#FEFF00FF");
    run = svtool({"annotate", "colour", "--rgba", "1,2,3"});
    EXPECT_EQ(run.exitCode, 1);
}

TEST(AnnotateCommands, TheHistoryKeepsThirtyStepsAndANewStepEndsRedo) {
    const QString scene = fixture(QStringLiteral("one-rect.json"));
    const QString script = fixture(QStringLiteral("undo-31.txt"));
    ToolRun run = svtool({"annotate", "undo", "--scene", scene, "--script", script});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = outputLines(run);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "annotations=1 undo=29 redo=1");
    EXPECT_EQ(lines.at(2), "0 Rectangle origin=150,60 size=50x40 selected");

    const QString more = writeFile(QStringLiteral("undo-32.txt"),
                                   readFile(script) + "move-begin\nmove 1,0\nmove-end\n");
    run = svtool({"annotate", "undo", "--scene", scene, "--script", more});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run).value(0), "annotations=1 undo=30 redo=0");
}

TEST(AnnotateCommands, DeletingADraggedItemLeavesNothingStuck) {
    const ToolRun run =
        svtool({"annotate", "undo", "--scene", fixture(QStringLiteral("one-rect.json")), "--script",
                fixture(QStringLiteral("delete-mid-drag.txt"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outputLines(run);
    EXPECT_EQ(lines.value(0), "annotations=1 undo=0 redo=1");
    EXPECT_EQ(lines.value(2), "0 Rectangle origin=130,60 size=50x40 selected");
}

TEST(AnnotateCommands, ScriptStepsTextEditsAndBadLines) {
    const QString scene = writeFile(QStringLiteral("text.json"),
                                    R"({"image": {"width": 300, "height": 200},
            "annotations": [{"shape": "Text", "origin": [10, 10], "size": [80, 30]}]})");
    struct Case {
        const char* script;
        const char* first;
        const char* item;
    };
    const Case cases[] = {
        // A changed text is one step; undo brings the text from before the editing back.
        {"select 0\ntext-begin\ntext Hello\ntext-end\n", "annotations=1 undo=1 redo=0",
         "0 Text origin=10,10 size=80x30 text=\"Hello\" selected"},
        {"select 0\ntext-begin\ntext Hello\ntext-end\nundo\n", "annotations=1 undo=0 redo=1",
         "0 Text origin=10,10 size=80x30 text=\"Text\" selected"},
        // An unchanged text records nothing; ⌘Z while editing does nothing.
        {"select 0\ntext-begin\ntext Text\ntext-end\n", "annotations=1 undo=0 redo=0", nullptr},
        {"add Rectangle 5,5,10,10\nselect 0\ntext-begin\nundo\n", "annotations=2 undo=1 redo=0",
         nullptr},
        // Undo right after a restore, then editing: the restore mark is gone by the next step.
        {"add Rectangle 5,5,10,10\nundo\nselect 0\ntext-begin\ntext X\ntext-end\n",
         "annotations=1 undo=1 redo=0", nullptr},
        {"add Pen 0,0,40,40\ndelete\nundo\nredo\n", "annotations=1 undo=2 redo=0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QString script = writeFile(QStringLiteral("case.txt"), c.script);
        const ToolRun run = svtool({"annotate", "undo", "--scene", scene, "--script", script});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = outputLines(run);
        EXPECT_EQ(lines.value(0), QString::fromLatin1(c.first));
        if (c.item) {
            EXPECT_EQ(lines.value(2), QString::fromLatin1(c.item));
        }
    }
    const QString bad = writeFile(QStringLiteral("bad.txt"), "select 0\nmove 1,0\n");
    const ToolRun run = svtool({"annotate", "undo", "--scene", scene, "--script", bad});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.indexOf("line 2"), -1) << run.err.toStdString();
}

TEST(AnnotateCommands, CropMovesItemsAndResetPutsThemBack) {
    struct Case {
        QStringList extra;
        QStringList expected; // lines that must be printed
    };
    const QList<Case> cases{
        {{"--rect", "100,50,400,300"},
         {"size=400x300", "image=400x300", "cropRect=100,75,200,150", "annotations=2 undo=1 redo=0",
          "0 Rectangle origin=20,10 size=50x40",
          "1 Magnify origin=150,100 size=100x100 loupeSource=200,150"}},
        // A fractional rectangle is cut in whole pixels, and the canvas takes that same size.
        {{"--rect", "100.4,50.6,300.2,200.7"},
         {"size=301x202", "image=301x202", "0 Rectangle origin=20,10 size=50x40"}},
        // Reset returns to the input image and moves the items back with it.
        {{"--rect", "100,50,400,300", "--then", "reset"},
         {"size=800x600", "image=800x600", "annotations=2 undo=2 redo=0",
          "0 Rectangle origin=120,60 size=50x40",
          "1 Magnify origin=250,150 size=100x100 loupeSource=300,200"}},
        // Nothing of the image inside: only the tool changes.
        {{"--rect", "900,700,10,10"}, {"size=800x600", "annotations=3 undo=0 redo=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.join(u' ').toStdString());
        const ToolRun run = svtool(QStringList{"annotate", "crop", "--scene",
                                               fixture(QStringLiteral("crop-800x600.json"))} +
                                   c.extra);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = outputLines(run);
        for (const QString& want : c.expected)
            EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n"
                                              << run.out.toStdString();
    }
}

TEST(AnnotateCommands, TheResultSceneReadsBackWithTheCroppedImage) {
    const QString out = makeFolder(QStringLiteral("out")) + QStringLiteral("/cropped.json");
    ToolRun run =
        svtool({"annotate", "crop", "--scene", fixture(QStringLiteral("crop-800x600.json")),
                "--rect", "100,50,400,300", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Replaying nothing on the written scene prints the same canvas.
    const QString empty = writeFile(QStringLiteral("empty.txt"), "");
    run = svtool({"annotate", "undo", "--scene", out, "--script", empty});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = outputLines(run);
    EXPECT_EQ(lines.value(1), "size=400x300 image=400x300 cropRect=100,75,200,150");
    EXPECT_EQ(lines.value(2), "0 Rectangle origin=20,10 size=50x40");
}

TEST(AnnotateCommands, BrokenScenesFailWithOneLine) {
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", "is not a JSON object"},
        {R"({"annotations": [{"shape": "rectangle"}]})", "\"shape\" has a value of the wrong kind"},
        {R"({"annotations": [{"shap": "Rectangle"}]})", "unknown field \"shap\""},
        {R"({"annotations": [{"borderColor": "red"}]})", "\"borderColor\""},
        {R"({"image": {"width": 0, "height": 10}})", "\"image\" must be"},
        {R"({"image": "missing.png"})", "cannot be read"},
        {R"({"cropRect": [1, 2, 3]})", "\"cropRect\" must be"},
        {R"({"selectedBackground": "LinearSunrise"})", "names no backdrop"},
    };
    const QString script = writeFile(QStringLiteral("empty.txt"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const QString scene = writeFile(QStringLiteral("broken.json"), c.scene);
        const ToolRun run = svtool({"annotate", "undo", "--scene", scene, "--script", script});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.indexOf(c.message), -1) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
    }
}

TEST(AnnotateCommands, CanvasGeometryFromTheShell) {
    struct Case {
        QStringList args;
        QStringList expected; // lines that must appear, in order
    };
    const QString canvas = QStringLiteral("1000x800");
    const Case cases[] = {
        {{"metrics"}, {"scale=1", "handle=22", "D(2)=4"}},
        {{"metrics", "--scale", "2"}, {"scale=2", "handle=44", "D(2)=8"}},
        {{"crop-rect", "free", "--anchor", "980,100", "--moving", "990,300", "--canvas", canvas},
         {"950,100,50,200"}},
        {{"crop-rect", "aspect", "--anchor", "0,0", "--moving", "60,20", "--canvas", canvas,
          "--ratio", "2"},
         {"none"}},
        {{"crop-rect", "aspect", "--anchor", "900,0", "--moving", "1200,100", "--canvas", canvas,
          "--ratio", "1"},
         {"900,0,100,100"}},
        {{"crop-drag", "--rect", "300,100,200,100", "--canvas", canvas, "--lock", "none", "--on",
          "move", "--drag", "-500,900"},
         {"0,700,200,100"}},
        {{"crop-drag", "--rect", "100,100,400,300", "--canvas", canvas, "--on", "edge:top",
          "--drag", "0,1000;0,-1000"},
         {"100,350,400,50", "100,0,400,400"}},
        {{"crop-drag", "--rect", "100,100,400,300", "--canvas", canvas, "--lock", "aspect:2",
          "--on", "corner:bottomTrailing", "--drag", "-200,-200;-380,-280", "--scale", "1"},
         {"100,100,200,100", "100,100,200,100",
          "O=2.5 T=3 arm=20 border=1.8 cornerHit=30 corners=4 edges=0 minSide=300"}},
        {{"crop-drag", "--rect", "100,100,400,300", "--canvas", canvas, "--on", "move", "--drag",
          "0,0", "--scale", "1"},
         {"100,100,400,300", "O=2.5 T=3 arm=20 border=1.8 cornerHit=30 corners=4 edgeBar=26x3 "
                             "edgeHit=39x24 edges=4 minSide=300"}},
        {{"arrow", "--tail", "100,100", "--tip", "200,150", "--line-width", "4", "--tip-head",
          "none", "--scale", "1"},
         {"control=150,125", "head=40", "frame=72,72,156,106"}},
        {{"arrow", "--tail", "0,0", "--tip", "100,0", "--perp", "0.2"}, {"control=50,20"}},
        {{"arrow", "--tail", "0,0", "--tip", "100,0", "--line-width", "1"},
         {"head=10", "tip-wings=90.49,3.09 90.49,-3.09"}},
        {{"arrow", "--tail", "0,0", "--tip", "200,0", "--line-width", "4", "--scale", "2"},
         {"head=80"}},
        {{"arrow", "--tail", "0,0", "--tip", "50,0", "--line-width", "4", "--tail-head", "filled"},
         {"head=20", "tip-wings=", "tail-wings="}},
    };
    for (const Case& c : cases) {
        const ToolRun run = svtool(QStringList{"annotate"} + c.args);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList lines = outputLines(run);
        qsizetype at = 0;
        for (const QString& want : c.expected) {
            while (at < lines.size() && !lines.at(at).startsWith(want))
                ++at;
            EXPECT_LT(at, lines.size()) << "missing " << want.toStdString() << " in\n"
                                        << run.out.toStdString();
        }
    }
    // Bad input is refused with a usage line.
    for (const QStringList& bad :
         {QStringList{"crop-rect", "free", "--anchor", "1", "--moving", "2,2", "--canvas", "10x10"},
          QStringList{"crop-drag", "--rect", "0,0,10,10", "--canvas", "10x10", "--on",
                      "edge:middle", "--drag", "1,1"},
          QStringList{"arrow", "--tail", "0,0", "--tip", "1,1", "--tip-head", "round"}}) {
        const ToolRun run = svtool(QStringList{"annotate"} + bad);
        EXPECT_EQ(run.exitCode, 1) << bad.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains("usage")) << run.err.toStdString();
    }
}

TEST(AnnotateCommands, SnappingLayersAndTextFromTheShell) {
    const auto firstTokens = [](const ToolRun& run) {
        QStringList out;
        for (const QString& line : outputLines(run))
            out << line.section(u' ', 0, 0);
        return out;
    };
    // Captured at 7, held through 10.5, released at 10.51.
    ToolRun run = svtool({"annotate", "snap", "move", "--target", "0,0,100,100", "--size", "50,50",
                          "--canvas", "1000x800", "--origins", "107,20", "110.5,20", "110.51,20"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(firstTokens(run), (QStringList{"100,20", "100,20", "110.51,20"}));
    EXPECT_TRUE(outputLines(run).first().contains(
        "latchX=peer:00000000-0000-4000-8000-000000000001@100/10.5"))
        << run.out.toStdString();
    run = svtool({"annotate", "snap", "move", "--target", "0,0,100,100", "--size", "50,50",
                  "--canvas", "1000x800", "--origins", "107.01,20"});
    EXPECT_EQ(firstTokens(run), QStringList{"107.01,20"});
    // At zoom 0 the nearest candidate always snaps; guides show when they win.
    run = svtool({"annotate", "snap", "point", "--target", "0,0,100,100", "--guide", "center.x=500",
                  "--canvas", "1000x800", "--scale", "0", "--points", "480,300", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject snapped = QJsonDocument::fromJson(run.out).array().first().toObject();
    EXPECT_EQ(snapped.value("x").toDouble(), 500);
    EXPECT_EQ(snapped.value("y").toDouble(), 100);
    EXPECT_EQ(snapped.value("guides").toArray().first().toObject().value("id").toString(),
              "center.x");

    run = svtool({"annotate", "layers", "--scene", fixture("layers-ahbc.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList layers = outputLines(run);
    EXPECT_EQ(layers.value(0), "below=A effects=B dim=1 others=C highlights=H");
    EXPECT_TRUE(layers.contains("target A 78,98,24,34")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("target X")); // hidden
    EXPECT_TRUE(layers.contains("guide center.x=320"));

    run = svtool({"annotate", "measure-text", "x", "--size", "16", "--fake-bounds", "100x20",
                  "--max", "1000x1000", "--scale", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run), QStringList{"173x75"});
    // The installed fonts: an item beyond the canvas's right edge ends inside it.
    for (const char* item : {"0", "1"}) {
        run = svtool({"annotate", "fit-text", "--scene", fixture("text-offcanvas.json"), "--item",
                      item, "--shrink", "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject frame = QJsonDocument::fromJson(run.out).object();
        EXPECT_GE(frame.value("x").toDouble(), 0);
        EXPECT_LE(frame.value("x").toDouble() + frame.value("width").toDouble(), 640);
        EXPECT_GE(frame.value("height").toDouble(), 30);
    }
    run = svtool({"annotate", "fit-text", "--scene", fixture("layers-ahbc.json"), "--item", "0"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no text item")) << run.err.toStdString();
}

TEST(AnnotateCommands, TheBackingScaleComesFromTheScreen) {
    // The offscreen platform's screen takes Qt's scale factor.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    const ToolRun run = runProcess(programPath("svtool"), {"annotate", "metrics"}, {}, false, env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run), (QStringList{"scale=2", "handle=44", "D(2)=8"}));
}
