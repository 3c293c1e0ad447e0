// svtool zone-frame, wiggle and radial-hit as a developer runs them.
#include "support/TestEnvironment.h"
#include "tools/Svtool.h"

#include <gtest/gtest.h>

using namespace sv;
using sv::test::svtool;

namespace {

QString out(const QStringList& arguments) {
    const test::ToolRun run = svtool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QString::fromUtf8(run.out).trimmed();
}

} // namespace

TEST(ZoneCommands, FramesOnAScreenWithATopPanel) {
    const QStringList screen{"--screen", "0,0,1600,1000", "--workarea", "0,24,1600,976"};
    EXPECT_TRUE(out(QStringList{"zone-frame", "--position", "9", "--size", "1"} + screen)
                    .startsWith("x11 675,437 250x150\n"));
    EXPECT_TRUE(out(QStringList{"zone-frame", "--position", "0", "--size", "0"} + screen)
                    .startsWith("x11 -10,24 48x250\n"));
    EXPECT_TRUE(out(QStringList{"zone-frame", "--position", "7", "--size", "0", "--above-menubar",
                                "--scale", "2"} +
                    screen)
                    .startsWith("x11 675,0 250x48\n"));
    EXPECT_EQ(svtool({"zone-frame", "--position", "x", "--size", "0"}).exitCode, 1);
}

TEST(ZoneCommands, WiggleTracesAndRadialHits) {
    const QString data = test::sourceDir() + "/tests/data/wiggle/";
    struct Case {
        const char* trace;
        bool opens;
    };
    for (const Case& c : {Case{"straight.trace", false}, Case{"zigzag.trace", true},
                          Case{"axis-shake.trace", true}, Case{"sharp-bends.trace", true}}) {
        const QString printed = out({"wiggle", "--trace", data + c.trace});
        EXPECT_EQ(printed.contains(" open "), c.opens) << c.trace << ": " << printed.toStdString();
    }
    const test::ToolRun missing = svtool({"wiggle", "--trace", data + "none.trace"});
    EXPECT_EQ(missing.exitCode, 1);

    // 96.4 and 96.6 from the apex along the diagonal, away from the icon and the title.
    const double a = 96.4 / std::sqrt(2.0);
    const double b = 96.6 / std::sqrt(2.0);
    const QStringList hit{"radial-hit", "--quadrant", "topRight", "--radius", "96"};
    EXPECT_EQ(out(hit + QStringList{QString::number(a, 'f', 6), QString::number(a, 'f', 6)}),
              "valid");
    EXPECT_EQ(out(hit + QStringList{QString::number(b, 'f', 6), QString::number(b, 'f', 6)}),
              "invalid");
}
