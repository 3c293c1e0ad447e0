// `skyvessel --grab NAME OUT.png`: the window `--show NAME` opens, drawn into a PNG by the process
// itself (a running instance is not asked), at the window's own size; a name that does not exist
// or a picture that cannot be written ends non-zero with nothing written.
#include "RunningApp.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

ProcessRun grab(const RunningApp& app, const QStringList& arguments) {
    return app.run(programPath("skyvessel"), QStringList{"--grab"} + arguments);
}

TEST(WindowGrab, TheChooserIsDrawnAtItsHeightForItsConnections) {
    RunningApp app;
    struct Case {
        int connections;
        int height;
    };
    int added = 0;
    for (const Case c : {Case{3, 230}, Case{6, 400}}) {
        SCOPED_TRACE(c.connections);
        for (; added < c.connections; ++added)
            ASSERT_EQ(app.svtool({"connections", "add", "scp", "--name",
                                  QStringLiteral("Server %1").arg(added), "--field",
                                  "host=files.example"})
                          .exitCode,
                      0);
        const QString out = home() + QStringLiteral("/chooser-%1.png").arg(c.connections);
        const ProcessRun run = grab(app, {"connection-chooser", out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage picture(out);
        EXPECT_EQ(picture.size(), QSize(600, c.height));
    }
}

TEST(WindowGrab, ARunningInstanceIsNotAskedAndFailuresWriteNothing) {
    RunningApp app;
    std::string why;
    ASSERT_TRUE(app.start(&why)) << why;
    // Handed to the running instance, the request would write nothing and still end with 0.
    const QString about = home() + "/about.png";
    const ProcessRun run = grab(app, {"about", about});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QImage(about).isNull());

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown window",
         {"nosuch", home() + "/nosuch.png"},
         2,
         "No window is named \"nosuch\""},
        {"no output", {"about"}, 2, "usage: skyvessel --grab"},
        {"a window's missing input",
         {"video-editor", home() + "/video.png"},
         2,
         "video-editor PATH"},
        {"an output that cannot be written",
         {"about", home() + "/no/such/folder/about.png"},
         1,
         "The picture could not be written to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun failed = grab(app, c.arguments);
        EXPECT_EQ(failed.exitCode, c.exitCode);
        EXPECT_TRUE(failed.err.contains(c.message)) << failed.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.arguments.last()) && c.arguments.last().endsWith(".png"));
    }
}

} // namespace

// The offscreen platform's own screen is smaller than the history window's least size: the grab
// gives it a screen with room, so the picture has that size, drawn once a long history's
// sidebar lists have come.
TEST(WindowGrab, TheHistoryWindowIsDrawnAtLeastAtItsLeastSize) {
    RunningApp app;
    const ProcessRun generated = app.svtool({"history", "generate", "--rows", "2500", "--seed", "3"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
    const QString out = home() + QStringLiteral("/history.png");
    const ProcessRun run = grab(app, {"history", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage picture(out);
    EXPECT_GE(picture.width(), 830);
    EXPECT_GE(picture.height(), 600);
}
