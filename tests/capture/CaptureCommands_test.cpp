#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace sv::test;

TEST(SvtoolCaptureArgv, PrintsOneElementALine) {
    const auto run =
        runProcess(programPath(QStringLiteral("svtool")),
                   {"capture-argv", "--window", "--shadow", "--format", "0", "/tmp/a b\"c.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "-i\n-Jwindow\n-o\n-x\n-tpng\n/tmp/a b\"c.png\n");
    EXPECT_NE(
        runProcess(programPath(QStringLiteral("svtool")), {"capture-argv", "--format", "x", "/a"})
            .exitCode,
        0);
}
