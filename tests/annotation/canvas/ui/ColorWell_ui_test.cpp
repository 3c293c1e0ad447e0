// The colour well: the model's colour shows without being reported back, a colour picked in the
// picker (alpha included) is reported.
#include "annotation/canvas/ui/ColorWell.h"

#include <QColorDialog>
#include <gtest/gtest.h>

using namespace sv;

TEST(ColorWell, BoundBothWaysWithoutEchoingTheModel) {
    ColorWell well;
    QList<Rgba> picked;
    QObject::connect(&well, &ColorWell::colorPicked, [&](const Rgba& c) { picked << c; });
    well.setColor(Rgba{0, 0, 1, 1});
    EXPECT_EQ(well.color(), (Rgba{0, 0, 1, 1}));
    well.show();
    well.click();
    QColorDialog* picker = well.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(picker->currentColor(), QColor(0, 0, 255));
    EXPECT_TRUE(picked.isEmpty()); // opening shows the colour and reports nothing

    // The picker may pass through intermediate values; the last one reported is the colour.
    picker->setCurrentColor(QColor(255, 128, 0, 51));
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.last().red, 1.0);
    EXPECT_EQ(picked.last().green, 128 / 255.0);
    EXPECT_EQ(picked.last().alpha, 51 / 255.0);
    EXPECT_EQ(well.color(), picked.last());

    // The model changing while the picker is open moves the picker, silently.
    const qsizetype reported = picked.size();
    well.setColor(colors::red);
    EXPECT_EQ(picker->currentColor(), QColor(255, 0, 0));
    EXPECT_EQ(picked.size(), reported);
    picker->close();
}
