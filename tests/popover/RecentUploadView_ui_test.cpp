// A popover row lets its picture go once it is hidden after its first 2 seconds, and reads it
// again when it shows once more; a row hidden sooner keeps it.
#include "popover/RecentUploadRowModel.h"
#include "popover/ui/VXRecentUploadView.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

TEST(VXRecentUploadView, AHiddenRowLetsItsPictureGoAfterItsFirstTwoSeconds) {
    RecentUploadRowInput input;
    input.isAborted = true; // its picture is the retry symbol: no file needed
    input.filenameStr = QStringLiteral("a.png");
    input.tmpDict.insert(QStringLiteral("filename"), QStringLiteral("a.png"));
    RecentUploadRowModel model(input, RecentUploadRowServices{});
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "hidden late" : "hidden early");
        VXRecentUploadView view(model, nullptr);
        view.setPictureReleaseDelay(late ? 0 : 60000);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(view.holdsPicture());
        QTest::qWait(5);
        view.hide();
        EXPECT_EQ(view.holdsPicture(), !late);
        view.show();
        EXPECT_TRUE(view.holdsPicture());
    }
}
