// The start-up's raise of the open-file limit: a soft limit below the hard one comes up to it.

#include "platform/ProcessLimits.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(ProcessLimits, RaisesTheSoftLimitOfOpenFilesToTheHardOne) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    if (original.rlim_max <= 64)
        GTEST_SKIP() << "the hard limit leaves no room to lower the soft one";
    rlimit lowered = original;
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    EXPECT_EQ(processlimits::raiseOpenFileLimit(), original.rlim_max);
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, original.rlim_max);
    EXPECT_EQ(now.rlim_max, original.rlim_max);
    EXPECT_EQ(processlimits::raiseOpenFileLimit(), original.rlim_max) << "at the limit already";
    ::setrlimit(RLIMIT_NOFILE, &original);
}
