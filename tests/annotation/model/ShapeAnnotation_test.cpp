// Items of the canvas: their initial values, copies with and without a new identity, equality
// over every field, and the outset of their drawn line.
#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/model/ShapeAnnotation.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace sv;

namespace {

ShapeAnnotation sample() {
    return ShapeAnnotation{.shape = Tool::rectangle, .origin = {10, 20}, .size = {30, -40}};
}

} // namespace

TEST(ShapeAnnotation, NewItemsStartFromTheModelsInitialValues) {
    const ShapeAnnotation a = sample();
    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, sample().id); // a fresh id for every item
    EXPECT_EQ(a.lineWidth, 2);
    EXPECT_EQ(a.borderColor, colors::red);
    EXPECT_EQ(a.fillColor, colors::clear);
    EXPECT_EQ(a.pixelation, 5);
    EXPECT_EQ(a.magnification, 1.5);
    EXPECT_EQ(a.textContent, QStringLiteral("Text"));
    EXPECT_EQ(a.textSize, 16);
    EXPECT_EQ(a.stamp, QStringLiteral("face.smiling"));
    EXPECT_EQ(a.tipArrowhead, ArrowheadStyle::open);
    EXPECT_EQ(a.tailArrowhead, ArrowheadStyle::none);
    EXPECT_TRUE(a.showsArrowhead);
    EXPECT_TRUE(a.textFrameTracksContent);
    EXPECT_EQ(a.enumerationNumber, 1);
    EXPECT_FALSE(a.loupeSource || a.penPoints || a.embeddedImageData);
}

TEST(ShapeAnnotation, CopiesWithAndWithoutANewIdentity) {
    const ShapeAnnotation a = sample();
    EXPECT_EQ(a.withID(std::nullopt), a);
    const QUuid other = QUuid::createUuid();
    const ShapeAnnotation b = a.withID(other);
    EXPECT_EQ(b.id, other);
    EXPECT_EQ(b.withID(a.id), a); // differs in the id alone
    const ShapeAnnotation d = a.duplicate();
    EXPECT_NE(d, a);
    EXPECT_NE(d.id, a.id);
    EXPECT_EQ(d.withID(a.id), a);
}

TEST(ShapeAnnotation, EveryFieldTakesPartInEquality) {
    using Change = std::function<void(ShapeAnnotation&)>;
    const QList<std::pair<const char*, Change>> changes{
        {"id", [](auto& a) { a.id = QUuid::createUuid(); }},
        {"shape", [](auto& a) { a.shape = Tool::circle; }},
        {"origin", [](auto& a) { a.origin.rx() += 1e-9; }},
        {"size", [](auto& a) { a.size.rheight() += 1e-9; }},
        {"lineWidth", [](auto& a) { a.lineWidth = 3; }},
        {"borderColor", [](auto& a) { a.borderColor.alpha = 0.5; }},
        {"fillEnabled", [](auto& a) { a.fillEnabled = true; }},
        {"fillColor", [](auto& a) { a.fillColor = colors::white; }},
        {"pixelation", [](auto& a) { a.pixelation = 6; }},
        {"magnification", [](auto& a) { a.magnification = 2; }},
        {"loupeSource", [](auto& a) { a.loupeSource = QPointF(0, 0); }},
        {"textContent", [](auto& a) { a.textContent = QStringLiteral("text"); }},
        {"textColor", [](auto& a) { a.textColor = colors::blue; }},
        {"textSize", [](auto& a) { a.textSize = 17; }},
        {"fontFamily", [](auto& a) { a.fontFamily = QStringLiteral("Serif"); }},
        {"fontBold", [](auto& a) { a.fontBold = true; }},
        {"fontItalic", [](auto& a) { a.fontItalic = true; }},
        {"fontUnderline", [](auto& a) { a.fontUnderline = true; }},
        {"textAlignment", [](auto& a) { a.textAlignment = TextAlignment::center; }},
        {"textVerticalAlignment",
         [](auto& a) { a.textVerticalAlignment = TextVerticalAlignment::bottom; }},
        {"textBackgroundEnabled", [](auto& a) { a.textBackgroundEnabled = true; }},
        {"textBackgroundColor", [](auto& a) { a.textBackgroundColor = colors::black; }},
        {"highlightShape", [](auto& a) { a.highlightShape = ImageClipShape::circle; }},
        {"embeddedImageData", [](auto& a) { a.embeddedImageData = QByteArray(); }},
        {"opacity", [](auto& a) { a.opacity = 0.5; }},
        {"imageClipShape", [](auto& a) { a.imageClipShape = ImageClipShape::circle; }},
        {"arrowCurveAlong", [](auto& a) { a.arrowCurveAlong = 0.1; }},
        {"arrowCurvePerpendicular", [](auto& a) { a.arrowCurvePerpendicular = 0.1; }},
        {"stamp", [](auto& a) { a.stamp = QStringLiteral("star"); }},
        {"penPoints", [](auto& a) { a.penPoints = QList<QPointF>(); }},
        {"shadow", [](auto& a) { a.shadow = 3; }},
        {"hasBorder", [](auto& a) { a.hasBorder = true; }},
        {"showsArrowhead", [](auto& a) { a.showsArrowhead = false; }},
        {"tailArrowhead", [](auto& a) { a.tailArrowhead = ArrowheadStyle::filled; }},
        {"tipArrowhead", [](auto& a) { a.tipArrowhead = ArrowheadStyle::none; }},
        {"showsRectangleCross", [](auto& a) { a.showsRectangleCross = true; }},
        {"isHidden", [](auto& a) { a.isHidden = true; }},
        {"textFrameTracksContent", [](auto& a) { a.textFrameTracksContent = false; }},
        {"enumerationNumber", [](auto& a) { a.enumerationNumber = 2; }},
    };
    EXPECT_EQ(changes.size(), 39);
    const ShapeAnnotation base = sample();
    for (const auto& [field, change] : changes) {
        ShapeAnnotation changed = base;
        change(changed);
        EXPECT_NE(changed, base) << field;
        EXPECT_NE(base, changed) << field;
    }
}

TEST(ShapeAnnotation, NumbersTextBytesAndPointListsCompareByValue) {
    const ShapeAnnotation base = sample();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    ShapeAnnotation a = base;
    a.lineWidth = nan;
    EXPECT_NE(a, a); // NaN equals nothing, not even itself

    a = base;
    ShapeAnnotation b = base;
    a.origin = {0.0, 5};
    b.origin = {-0.0, 5};
    EXPECT_EQ(a, b); // +0 equals −0, exactly and not within a tolerance
    b.origin = {1e-300, 5};
    EXPECT_NE(a, b);

    a = base;
    b = base;
    a.textContent = QString::fromUtf8("caf\u00e9");  // precomposed
    b.textContent = QString::fromUtf8("cafe\u0301"); // e + combining acute
    EXPECT_EQ(a, b);

    a = base;
    b = base;
    a.penPoints = QList<QPointF>{{1, 2}};
    b.penPoints = QList<QPointF>{{1, 2}, {1, 2}};
    EXPECT_NE(a, b);
    b.penPoints = QList<QPointF>{{1, 2}};
    EXPECT_EQ(a, b);
    b.penPoints = QList<QPointF>();
    EXPECT_NE(a, b);
    a.penPoints.reset();
    EXPECT_NE(a, b); // absent and empty differ

    a = base;
    b = base;
    a.embeddedImageData = QByteArray("\x89PNG", 4);
    b.embeddedImageData = QByteArray("\x89PNG", 4); // another buffer, same bytes
    EXPECT_EQ(a, b);
    b.embeddedImageData = QByteArray("\x89PNH", 4);
    EXPECT_NE(a, b);
    b = a; // shared buffer
    EXPECT_EQ(a, b);

    a = base;
    a.textColor = colors::blue;
    EXPECT_NE(a, base); // drawn the same, but a different value
}

TEST(ShapeAnnotation, StrokeOutsetFollowsToolLineWidthOutlineAndScale) {
    struct Case {
        Tool tool;
        double lineWidth;
        bool hasBorder;
        double scale;
        double expected;
    };
    const Case cases[] = {
        {Tool::rectangle, 4, true, 2, 16},
        {Tool::rectangle, 4, false, 2, 8},
        {Tool::rectangle, -3, true, 2, 0},
        {Tool::circle, 2, false, 1, 2},
        {Tool::arrow, 2, true, 1, 4},
        {Tool::highlight, 1, false, 0.5, 1}, // the scale is never below 1
        {Tool::magnify, 3, false, 3, 9},
        {Tool::pen, 8, true, 2, 0},
        {Tool::marker, 8, true, 2, 0},
        {Tool::text, 8, true, 2, 0},
        {Tool::stamp, 8, true, 2, 0},
        {Tool::image, 8, true, 2, 0},
        {Tool::blur, 8, true, 2, 0},
        {Tool::pixelate, 8, true, 2, 0},
        {Tool::enumeration, 8, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        const ScopedBackingScale scale(c.scale);
        ShapeAnnotation a = sample();
        a.shape = c.tool;
        a.lineWidth = c.lineWidth;
        a.hasBorder = c.hasBorder;
        EXPECT_EQ(a.strokeOutset(), c.expected);
    }
    EXPECT_EQ(AnnotationCanvasMetrics::currentBackingScaleFactor(), 1.0);
}
