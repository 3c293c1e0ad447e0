#include "history/HistoryFilterItem.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage imageOf(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

TEST(HistoryFilterItemTest, IconsFallBackToTheBlankImage) {
    const QImage blank = imageOf(QIcon(QStringLiteral(":/history/_blank.png")));
    ASSERT_FALSE(blank.isNull()) << "the blank image is bundled";
    const struct {
        int type;
        const char* icon;
    } cases[] = {{HistoryFilterItem::Connection, "small-nosuchtype"},
                 {HistoryFilterItem::FileType, "zzznotatype"},
                 {HistoryFilterItem::Tag, ""},
                 {HistoryFilterItem::Device, "../../etc/passwd"}};
    for (const auto& c : cases) {
        const auto item = HistoryFilterItem::make(c.type, QStringLiteral("t"), QStringLiteral("v"),
                                                  QString::fromLatin1(c.icon));
        EXPECT_EQ(imageOf(item->getIcon()), blank) << c.icon;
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
