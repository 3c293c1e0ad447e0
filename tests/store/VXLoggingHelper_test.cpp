#include "platform/CapturedStderr.h"
#include "platform/Log.h"
#include "store/services/VXLoggingHelper.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(VXLoggingHelper, WritesTheMessageVerbatimAtInformationLevel) {
    test::CapturedStderr captured;
    VXLoggingHelper::ddLogInfo(QStringLiteral("progress %1 %@ %s 50% done, token=abc"));
    log::flush();
    const QByteArray text = captured.text();
    EXPECT_TRUE(text.contains("[INFO] VXLoggingHelper.cpp:"));
    EXPECT_TRUE(text.contains(": progress %1 %@ %s 50% done, token=<redacted>\n"))
        << text.constData();
}
