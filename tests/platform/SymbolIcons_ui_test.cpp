// Symbol icons for windows: a name with a shipped icon paints it in the asked colour at both
// pixel ratios; a name outside the table gives no icon.
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace sv;

TEST(SymbolIcons, ShippedSymbolsPaintTintedAtBothRatios) {
    const QIcon icon = symbolicons::paintedIcon(symbols::faceSmiling, QColor(0, 128, 0), 16);
    ASSERT_FALSE(icon.isNull());
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = icon.pixmap(QSize(16, 16), ratio).toImage();
        ASSERT_EQ(image.size(), QSize(16, 16) * ratio) << ratio;
        // The forehead of the face, in the tint.
        const QColor forehead = image.pixelColor(QPoint(8, 3) * ratio);
        EXPECT_EQ(forehead.alpha(), 255);
        EXPECT_EQ(forehead.rgb(), QColor(0, 128, 0).rgb());
    }
    EXPECT_TRUE(symbolicons::paintedIcon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
}

// A symbol the table names must draw something without the desktop's theme: the editor's
// introduction and the auto-redact card showed empty squares where neither a shipped drawing nor
// a painted glyph stood behind the name.
TEST(SymbolIcons, EverySymbolOfTheTableDrawsWithoutATheme) {
    for (auto it = symbols::themeNames().begin(); it != symbols::themeNames().end(); ++it) {
        const QImage image =
            symbolicons::paintedIcon(it.key(), Qt::black, 16).pixmap(QSize(16, 16), 1.0).toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixelColor(x, y).alpha() > 0;
        EXPECT_GT(drawn, 8) << it.key().toStdString();
    }
}
