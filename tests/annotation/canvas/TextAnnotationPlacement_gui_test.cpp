// Measuring and fitting text boxes: the handle inset, fonts and outline sizes, the refinement of a
// box with fixed bounds (the worked example) and with the installed fonts, the re-fit of a text
// item inside the canvas, and the installed families the font menu's names draw with.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/FontFamilies.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;
using T = TextAnnotationPlacementMetrics;

namespace {

// Fixed bounds, and a record of what was asked.
class RecordingMeasurer : public FixedTextMeasurer {
public:
    using FixedTextMeasurer::FixedTextMeasurer;
    QSizeF boundingSize(const QString& text, const QFont& font, double wrap) const override {
        texts << text;
        wraps << wrap;
        return FixedTextMeasurer::boundingSize(text, font, wrap);
    }
    mutable QStringList texts;
    mutable QList<double> wraps;
};

ShapeAnnotation textItem(QPointF origin, QSizeF size, TextAlignment alignment) {
    return ShapeAnnotation{
        .shape = Tool::text, .origin = origin, .size = size, .textAlignment = alignment};
}

} // namespace

TEST(TextAnnotationPlacement, HandleInsetOutlineAndFontSizes) {
    struct Inset {
        double scale, w, h, inset;
    };
    for (const Inset& c : {Inset{1, 100, 40, 8}, Inset{1, 200, 200, 22.5}, Inset{1, 20, 100, 0},
                           Inset{1, 100, 20, 0}, Inset{2, 200, 200, 39}}) {
        const ScopedBackingScale pinned(c.scale);
        EXPECT_EQ(T::clampedHandleOffset(c.w, c.h), c.inset) << c.w << "x" << c.h;
    }
    EXPECT_EQ(T::textOutlineStrokeWidth(1), -3.5);
    EXPECT_EQ(T::textOutlineStrokeWidth(5), -6.75);
    EXPECT_EQ(T::textOutlineStrokeWidth(20), -14);
    EXPECT_EQ(T::textOutlinePadding(false, 4), 0);
    EXPECT_EQ(T::textOutlinePadding(true, 1), 2);
    EXPECT_EQ(T::textOutlinePadding(true, 4), 8);
    {
        const ScopedBackingScale pinned(2);
        EXPECT_EQ(T::textOutlinePadding(true, 4), 16);
        EXPECT_EQ(T::textAnnotationFont(QString(), 16, false, false).pointSizeF(), 64);
    }
    const QFont plain = T::textAnnotationFont(QString(), 16, false, false);
    EXPECT_EQ(plain.pointSizeF(), 32);
    EXPECT_EQ(plain.family(), QGuiApplication::font().family());
    EXPECT_EQ(T::textAnnotationFont(QStringLiteral("System"), 16, false, false).family(),
              plain.family());
    // A family that names no installed font measures with the application's.
    EXPECT_EQ(T::textAnnotationFont(QStringLiteral("No Such Font 9"), 16, false, false).family(),
              plain.family());
    const QFont serif = T::textAnnotationFont(QStringLiteral("DejaVu Serif"), 10, true, true);
    EXPECT_EQ(QFontInfo(serif).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(QFontInfo(serif).bold());
    EXPECT_TRUE(QFontInfo(serif).italic());
}

TEST(TextAnnotationPlacement, TheWorkedExampleRefinesEightTimes) {
    const ScopedBackingScale pinned(1);
    const RecordingMeasurer m(QSizeF(100, 20));
    const QSizeF box = T::measureTextAnnotationSize(QStringLiteral("x"), QString(), false, false,
                                                    16, 1000, 1000, 2, false, m);
    EXPECT_EQ(box, QSizeF(173, 75));
    // The first estimate at the full width, then eight passes; the wrap width stays W − 2 × inset
    // + 12 (134 until the inset reaches its cap of 22.5).
    EXPECT_EQ(m.wraps, (QList<double>{1000, 134, 134, 134, 134, 134, 134, 134, 137}));
    // Empty or blank text is measured as one space.
    const RecordingMeasurer blank(QSizeF(5, 20));
    T::measureTextAnnotationSize(QStringLiteral(" \n\t"), QString(), false, false, 16, 1000, 1000,
                                 2, false, blank);
    EXPECT_EQ(blank.texts.first(), QStringLiteral(" "));
    // The maximum wins over the minimum box; a maximum of 0 or less measures against 1.
    EXPECT_EQ(T::measureTextAnnotationSize("x", QString(), false, false, 16, 40, 1000, 2, false, m)
                  .width(),
              40);
    EXPECT_EQ(T::measureTextAnnotationSize("x", QString(), false, false, 16, -5, 0, 2, false, m),
              QSizeF(1, 1));
    // The outline pads the text on every side: 8 at line width 4.
    const QSizeF outlined =
        T::measureTextAnnotationSize("x", QString(), false, false, 16, 1000, 1000, 4, true, m);
    EXPECT_EQ(outlined, QSizeF(45 + 100 + 28 + 16, 45 + 20 + 8 + 16));
}

TEST(TextAnnotationPlacement, RealFontsWrapAtTheWidthAndNeverGoBelowOneLine) {
    const ScopedBackingScale pinned(1);
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog again");
    const QSizeF wide =
        T::measureTextAnnotationSize(words, QString(), false, false, 8, 5000, 5000, 2, false);
    const QSizeF narrow =
        T::measureTextAnnotationSize(words, QString(), false, false, 8, 200, 5000, 2, false);
    EXPECT_GT(wide.width(), 400);
    EXPECT_LE(narrow.width(), 200);
    EXPECT_GT(narrow.height(), wide.height() + 40); // several more lines
    const QSizeF empty =
        T::measureTextAnnotationSize(QString(), QString(), false, false, 8, 5000, 5000, 2, false);
    const QSizeF oneLine = T::measureTextAnnotationSize(QStringLiteral("x"), QString(), false,
                                                        false, 8, 5000, 5000, 2, false);
    EXPECT_EQ(empty.height(), oneLine.height());
    const QSizeF twoLines = T::measureTextAnnotationSize(QStringLiteral("x\ny"), QString(), false,
                                                         false, 8, 5000, 5000, 2, false);
    EXPECT_GT(twoLines.height(), oneLine.height());
    // Bigger text at a bigger backing scale.
    const ScopedBackingScale doubled(2);
    EXPECT_GT(T::measureTextAnnotationSize(words, QString(), false, false, 8, 5000, 5000, 2, false)
                  .width(),
              wide.width() * 1.8);
}

TEST(TextAnnotationPlacement, FittingAnchorsByAlignmentInsideTheCanvas) {
    const ScopedBackingScale pinned(1);
    const FixedTextMeasurer m(QSizeF(100, 20)); // a box of 173 × 75 wherever there is room
    const QSizeF canvas(1000, 800);
    using A = TextAlignment;
    struct Case {
        const char* what;
        ShapeAnnotation item;
        bool shrink;
        QRectF expected;
    };
    const Case cases[] = {
        {"leading keeps the left edge",
         textItem({100, 100}, {50, 30}, A::leading),
         true,
         {100, 100, 173, 75}},
        {"centre keeps the centre",
         textItem({100, 100}, {200, 100}, A::center),
         true,
         {113.5, 100, 173, 75}},
        {"trailing keeps the right edge",
         textItem({100, 100}, {200, 100}, A::trailing),
         true,
         {127, 100, 173, 75}},
        {"while editing it never shrinks",
         textItem({100, 100}, {200, 100}, A::leading),
         false,
         {100, 100, 200, 100}},
        {"while editing it grows",
         textItem({100, 100}, {50, 30}, A::center),
         false,
         {38.5, 100, 173, 75}},
        {"a negative size is read as its box",
         textItem({300, 300}, {-100, -50}, A::leading),
         true,
         {200, 250, 173, 75}},
        // Near the right edge the text wraps into the room left (and grows downwards).
        {"the room to the right",
         textItem({900, 100}, {100, 30}, A::leading),
         true,
         {900, 100, 100, 75}},
        // Too little room below: the box moves up rather than cut the text off.
        {"the room below", textItem({100, 780}, {50, 30}, A::leading), true, {100, 725, 173, 75}},
        // Measured as if the left edge were 50 inside: back in at the minimum width.
        {"beyond the right edge",
         textItem({1200, 100}, {50, 30}, A::leading),
         true,
         {950, 100, 50, 56}},
        {"beyond the right edge, editing",
         textItem({1200, 100}, {50, 30}, A::leading),
         false,
         {950, 100, 50, 56}},
        {"left of the canvas", textItem({-300, -40}, {50, 30}, A::leading), true, {0, 0, 173, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeAnnotation a = c.item;
        T::fitTextAnnotationFrame(a, c.shrink, canvas, m);
        EXPECT_EQ(QRectF(a.origin, a.size), c.expected);
    }
    ShapeAnnotation rect = textItem({1200, 100}, {50, 30}, A::leading);
    rect.shape = Tool::rectangle;
    const ShapeAnnotation before = rect;
    T::fitTextAnnotationFrame(rect, true, canvas, m);
    EXPECT_EQ(rect, before);
}

// With the fonts scripts/setup installs: every family of the font menu draws in an installed
// family of its kind, not in the system font.
TEST(TextAnnotationPlacement, TheMenuFamiliesDrawInTheirInstalledStandIns) {
    const ScopedBackingScale pinned(1);
    struct Case {
        const char* family;
        QStringList drawn; // acceptable stand-ins, best first
        bool monospaced;
    };
    const Case cases[] = {
        {"Helvetica Neue", {"Nimbus Sans", "Liberation Sans"}, false},
        {"Times New Roman", {"Liberation Serif", "Nimbus Roman"}, false},
        {"Georgia", {"Gelasio", "DejaVu Serif"}, false},
        {"Courier New", {"Liberation Mono", "Nimbus Mono PS"}, true},
        {"Futura", {"URW Gothic"}, false},
        {"Menlo", {"DejaVu Sans Mono"}, true},
        {"Impact", {"Nimbus Sans Narrow", "Liberation Sans Narrow"}, false},
        {"American Typewriter", {"Nimbus Mono PS", "Liberation Mono"}, true},
    };
    const QString words = QStringLiteral("Illicit minimum wages");
    const QFont system = T::textAnnotationFont(QString(), 16, false, false);
    const double systemWidth =
        T::measureTextAnnotationSize(words, QString(), false, false, 16, 5000, 5000, 2, false)
            .width();
    QSet<QString> families;
    for (const Case& c : cases) {
        const QString family = QString::fromLatin1(c.family);
        SCOPED_TRACE(c.family);
        const QString drawn = drawnFontFamily(family);
        EXPECT_TRUE(c.drawn.contains(drawn))
            << drawn.toStdString() << " (scripts/setup installs the fonts)";
        const QFont font = T::textAnnotationFont(family, 16, false, false);
        // Qt names the foundry too ("Nimbus Sans [urw]") where two foundries share a family.
        EXPECT_EQ(QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0), drawn);
        EXPECT_NE(QFontInfo(font).family(), QFontInfo(system).family());
        EXPECT_EQ(QFontInfo(font).fixedPitch(), c.monospaced);
        // The measure follows the family drawn.
        const double width =
            T::measureTextAnnotationSize(words, family, false, false, 16, 5000, 5000, 2, false)
                .width();
        EXPECT_NE(width, systemWidth);
        families << drawn;
    }
    // Bold of a stand-in is its bold.
    EXPECT_TRUE(QFontInfo(T::textAnnotationFont(QStringLiteral("Times New Roman"), 16, true, false))
                    .bold());
    EXPECT_GE(families.size(), 6);
    // An installed family is its own; other names are the system font.
    EXPECT_EQ(drawnFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(drawnFontFamily(QStringLiteral("No Such Family")), QString());
    EXPECT_EQ(drawnFontFamily(QStringLiteral("System")), QString());
}
