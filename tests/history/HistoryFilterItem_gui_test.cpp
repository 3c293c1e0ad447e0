#include "history/HistoryFilterItem.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage imageOf(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

// A file type the desktop has no icon for shows the blank page; any other item without a picture
// of its own (a connection that is gone, a path) shows none rather than a page.
TEST(HistoryFilterItemTest, FileTypesFallBackToTheBlankPageOtherItemsToNoPicture) {
    const QImage blank = imageOf(QIcon(QStringLiteral(":/history/_blank.png")));
    ASSERT_FALSE(blank.isNull()) << "the blank image is bundled";
    const struct {
        int type;
        const char* icon;
        bool page;
    } cases[] = {{HistoryFilterItem::Connection, "small-nosuchtype", false},
                 {HistoryFilterItem::Connection, "failedUpload", false},
                 {HistoryFilterItem::FileType, "zzznotatype", true},
                 {HistoryFilterItem::FileType, "", true},
                 {HistoryFilterItem::Tag, "", false},
                 {HistoryFilterItem::Device, "../../etc/passwd", false}};
    for (const auto& c : cases) {
        const auto item = HistoryFilterItem::make(c.type, QStringLiteral("t"), QStringLiteral("v"),
                                                  QString::fromLatin1(c.icon));
        if (c.page)
            EXPECT_EQ(imageOf(item->getIcon()), blank) << c.icon;
        else
            EXPECT_TRUE(item->getIcon().isNull()) << c.icon;
    }
    EXPECT_TRUE(
        HistoryFilterItem::make(0, {}, {}, QStringLiteral("zzznotatype"))->getOsIcon().isNull());
}

TEST(HistoryFilterItemTest, ItemsAreComparedByIdentity) {
    const auto a = HistoryFilterItem::make(0, QStringLiteral("png"), QStringLiteral("png"),
                                           QStringLiteral("png"));
    const auto b = HistoryFilterItem::make(0, QStringLiteral("png"), QStringLiteral("png"),
                                           QStringLiteral("png"));
    const HistoryFilterSelection chosen = {a};
    EXPECT_TRUE(chosen.contains(a));
    EXPECT_FALSE(chosen.contains(b));
}

} // namespace
