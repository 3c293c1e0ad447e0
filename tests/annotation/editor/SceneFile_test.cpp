// The scene file: every item field survives a write and a read, and a saved scene loads back
// with its picture, embedded bytes and canvas settings.
#include "EditorFixture.h"

#include <QDir>

using namespace sv;

using SceneFile = test::EditorFixture;

namespace {

ShapeAnnotation everyFieldChanged() {
    ShapeAnnotation a{.shape = Tool::text, .origin = {1.5, -2.25}, .size = {-30, 40.125}};
    a.lineWidth = 3.5;
    a.borderColor = Rgba{0, 1, 0, 128 / 255.0};
    a.fillEnabled = true;
    a.fillColor = colors::blue;
    a.pixelation = 9;
    a.magnification = 2.5;
    a.loupeSource = QPointF(7, 8);
    a.textContent = QString::fromUtf8("Zoë \"quoted\"\nline");
    a.textColor = colors::black;
    a.textSize = 24;
    a.fontFamily = QStringLiteral("DejaVu Serif");
    a.fontBold = a.fontItalic = a.fontUnderline = true;
    a.textAlignment = TextAlignment::trailing;
    a.textVerticalAlignment = TextVerticalAlignment::bottom;
    a.textBackgroundEnabled = true;
    a.textBackgroundColor = colors::white;
    a.highlightShape = ImageClipShape::circle;
    a.embeddedImageData = QByteArray("\x00\x01\xffPNG", 6);
    a.opacity = 0.25;
    a.imageClipShape = ImageClipShape::circle;
    a.arrowCurveAlong = 0.1;
    a.arrowCurvePerpendicular = -0.2;
    a.stamp = QStringLiteral("star.fill");
    a.penPoints = QList<QPointF>{{1, 2}, {3, 4}};
    a.shadow = 10;
    a.hasBorder = true;
    a.showsArrowhead = false;
    a.tailArrowhead = ArrowheadStyle::filled;
    a.tipArrowhead = ArrowheadStyle::none;
    a.showsRectangleCross = true;
    a.isHidden = true;
    a.textFrameTracksContent = false;
    a.enumerationNumber = 42;
    return a;
}

} // namespace

TEST_F(SceneFile, EveryItemFieldSurvivesAWriteAndARead) {
    const QString folder = test::makeFolder(QStringLiteral("scene"));
    QByteArray saved;
    const auto saveData = [&](const QByteArray& bytes) {
        saved = bytes;
        QFile f(QDir(folder).filePath(QStringLiteral("data.bin")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QStringLiteral("data.bin");
    };
    for (const ShapeAnnotation& item : {everyFieldChanged(), ShapeAnnotation{}}) {
        const QJsonObject json = annotationToJson(item, saveData);
        const Result<ShapeAnnotation> back = annotationFromJson(json, folder);
        ASSERT_TRUE(back) << back.error().message.toStdString();
        EXPECT_EQ(*back, item);
    }
    EXPECT_EQ(saved, everyFieldChanged().embeddedImageData);
    // A new item writes only its id.
    EXPECT_EQ(annotationToJson(ShapeAnnotation{}, saveData).keys(), QStringList{"id"});
}

TEST_F(SceneFile, ASavedSceneLoadsBack) {
    const auto e = makeEditor(64, 48);
    e->annotations << everyFieldChanged() << rect(5, 5, 10, 10);
    e->selectedAnnotationID = e->annotations.last().id;
    e->cropRect = QRectF(1, 2, 30, 20);
    e->setSelectedBackground(GradientType::radialDusk);
    e->selectedBackground = GradientType::radialDusk;
    e->backgroundPadding = 12;
    const QString path = test::makeFolder(QStringLiteral("saved")) + QStringLiteral("/s.json");
    ASSERT_TRUE(saveScene(*e, path));
    Result<std::unique_ptr<EditorState>> loaded = loadScene(path, &defaults);
    ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    const EditorState& l = **loaded;
    EXPECT_EQ(l.annotations, e->annotations);
    EXPECT_EQ(l.selectedAnnotationID, e->selectedAnnotationID);
    EXPECT_EQ(l.cropRect, e->cropRect);
    EXPECT_EQ(l.selectedBackground, GradientType::radialDusk);
    EXPECT_EQ(l.backgroundPadding, 12);
    EXPECT_EQ(l.nsImage.size(), QSize(64, 48));
    EXPECT_EQ(l.nsImage.pixel(10, 20), e->nsImage.pixel(10, 20));
}
