// The finished picture: layers and the spotlight dim, hidden items, loupe reticles, the backdrop
// with its padding and radii, and the hand-offs that write files (the atomic save, the private
// drag file).
#include "EditorFixture.h"
#include "RecordingAlerts.h"
#include "annotation/editor/EffectSources.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <sys/stat.h>

using namespace sv;

namespace {

ShapeAnnotation item(Tool tool, double x, double y, double w, double h) {
    return ShapeAnnotation{.shape = tool, .origin = {x, y}, .size = {w, h}};
}

ShapeAnnotation filled(Tool tool, double x, double y, double w, double h, Rgba colour) {
    ShapeAnnotation a = item(tool, x, y, w, h);
    a.fillEnabled = true;
    a.fillColor = colour;
    a.borderColor = colour;
    return a;
}

bool near(QRgb a, QRgb b, int tolerance = 1) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance &&
           std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

std::string rgba(QRgb c) {
    return QStringLiteral("(%1,%2,%3,%4)")
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c))
        .arg(qAlpha(c))
        .toStdString();
}

int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class Export : public test::EditorFixture {
protected:
    std::unique_ptr<EditorState> plainEditor(int w, int h, QColor colour = Qt::white) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        auto e = std::make_unique<EditorState>(image, EditorState::UploadCallback(),
                                               QStringLiteral("shot"), false, &defaults);
        e->viewHasLoaded = true;
        return e;
    }
    void TearDown() override { setBackdropEnvironmentProvider({}); }
};

TEST_F(Export, TheSpotlightDimCoversWhatLiesBelowTheFirstHighlightAndTheEffectsAboveIt) {
    auto e = plainEditor(400, 300);
    e->setHighlightDim(0.6);
    const ShapeAnnotation a = filled(Tool::rectangle, 20, 20, 60, 60, colors::blue);
    ShapeAnnotation h = item(Tool::highlight, 200, 20, 100, 80);
    const ShapeAnnotation b = filled(Tool::rectangle, 20, 150, 60, 60, colors::red);
    const ShapeAnnotation blur = item(Tool::pixelate, 10, 140, 30, 30);
    const ShapeAnnotation c = filled(Tool::rectangle, 300, 200, 60, 60, colors::green);
    ShapeAnnotation hidden = filled(Tool::rectangle, 100, 220, 40, 40, colors::red);
    hidden.isHidden = true;
    // A is below the highlight; blur is above it (dimmed with A); C is above it (bright).
    e->annotations = {a, b, h, blur, c, hidden};
    e->rebuildEffectSourceCache();
    const std::optional<QImage> out = renderAnnotatedImage(*e, true);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), QSize(400, 300));
    const struct {
        const char* where;
        QPoint at;
        QRgb expected;
    } table[] = {
        {"white outside every item", {150, 120}, qRgb(102, 102, 102)},
        {"inside the highlight", {250, 60}, qRgb(255, 255, 255)},
        {"A dimmed", {50, 50}, qRgb(0, 0, 102)},
        {"C bright", {330, 230}, qRgb(0, 255, 0)},
        {"B under its pixelation, dimmed", {60, 200}, qRgb(102, 0, 0)},
        {"the hidden item in no layer", {120, 240}, qRgb(102, 102, 102)},
    };
    for (const auto& row : table)
        EXPECT_TRUE(near(out->pixel(row.at), row.expected, 2))
            << row.where << ": " << rgba(out->pixel(row.at));
}

TEST_F(Export, ACircleHighlightCutsItsInscribedEllipseAndTheDimIsClamped) {
    auto e = plainEditor(200, 200);
    ShapeAnnotation h = item(Tool::highlight, 150, 150, -100, -100);
    h.highlightShape = ImageClipShape::circle;
    e->annotations = {h};
    for (const auto& [dim, outside] :
         {std::pair{0.6, qRgb(102, 102, 102)}, {1.7, qRgb(0, 0, 0)}, {-1.0, qRgb(255, 255, 255)}}) {
        e->setHighlightDim(dim);
        const QImage out = *renderAnnotatedImage(*e, true);
        EXPECT_TRUE(near(out.pixel(100, 100), qRgb(255, 255, 255))) << dim;
        EXPECT_TRUE(near(out.pixel(55, 55), outside)) << "corner of the frame, outside the circle";
        EXPECT_TRUE(near(out.pixel(10, 10), outside)) << dim;
    }
}

TEST_F(Export, OnlyMagnifiersWithAZoomSourceGetAReticle) {
    auto e = plainEditor(300, 200);
    ShapeAnnotation with = item(Tool::magnify, 10, 10, 60, 60);
    with.loupeSource = QPointF(200, 100);
    const ShapeAnnotation without = item(Tool::magnify, 100, 100, 60, 60);
    ShapeAnnotation hidden = with;
    hidden.id = QUuid::createUuid();
    hidden.isHidden = true;
    const ExportLayers l = exportLayers({with, without, hidden});
    ASSERT_EQ(l.loupes.size(), 1);
    EXPECT_EQ(l.loupes.first().id, with.id);
    EXPECT_EQ(l.layers.below.size(), 2);
}

TEST_F(Export, TheBackdropShrinksTheContentAndKeepsTheSize) {
    auto e = plainEditor(1000, 500, QColor(32, 160, 64));
    defaults.setString(SettingsKeys::customBackgroundColor, QStringLiteral("#123456FF"));
    e->setSelectedBackground(GradientType::customColor);
    e->selectedBackground = GradientType::customColor;
    e->backgroundPadding = 50;
    e->backgroundCornerRadius = 20;
    e->backgroundInnerCornerRadius = 10;
    const QImage out = *renderAnnotatedImage(*e, true);
    ASSERT_EQ(out.size(), QSize(1000, 500));
    EXPECT_EQ(out.pixel(25, 250), qRgb(18, 52, 86)) << "the backdrop in the margin";
    EXPECT_EQ(out.pixel(500, 250), qRgb(32, 160, 64)) << "the picture";
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0) << "outside the backdrop's rounded corner";
    // s = 0.9 about the centre: the content spans 50…950 × 25…475, its corners rounded by 9.
    EXPECT_EQ(out.pixel(52, 250), qRgb(32, 160, 64));
    EXPECT_EQ(out.pixel(47, 250), qRgb(18, 52, 86));
    EXPECT_EQ(out.pixel(51, 26), qRgb(18, 52, 86)) << "the inner radius clips the picture";

    e->backgroundPadding = 600; // more than half the width: only the backdrop
    const QImage covered = *renderAnnotatedImage(*e, true);
    EXPECT_EQ(covered.pixel(500, 250), qRgb(18, 52, 86));
    EXPECT_EQ(covered.pixel(100, 100), qRgb(18, 52, 86)) << "no mirrored content";
    e->backgroundPadding = 50;

    defaults.setString(SettingsKeys::customBackgroundColor, QStringLiteral("not a colour"));
    EXPECT_EQ(renderAnnotatedImage(*e, true)->pixel(25, 250), qRgb(255, 255, 255));
}

TEST_F(Export, TheDesktopPictureComesFromTheEnvironmentAndIsGreyWithoutOne) {
    auto e = plainEditor(200, 100);
    e->setSelectedBackground(GradientType::wallpaper);
    e->selectedBackground = GradientType::wallpaper;
    e->backgroundPadding = 20;
    e->backgroundCornerRadius = 0;
    QImage wall(40, 20, QImage::Format_RGB32);
    wall.fill(QColor(200, 10, 10));
    const QString path = test::home() + QStringLiteral("/wall.png");
    ASSERT_TRUE(wall.save(path));
    QString answer = path;
    setBackdropEnvironmentProvider([&answer](EditorState&) {
        BackdropEnvironment env;
        env.desktopPicturePath = [&answer] { return answer; };
        return env;
    });
    EXPECT_EQ(renderAnnotatedImage(*e, true)->pixel(5, 50), qRgb(200, 10, 10));
    answer.clear();
    EXPECT_EQ(renderAnnotatedImage(*e, true)->pixel(5, 50), colors::gray.toQColor().rgb());
}

TEST_F(Export, AnExportRunsThePendingSourceRebuildFirst) {
    auto e = plainEditor(200, 200);
    e->annotations = {filled(Tool::rectangle, 0, 0, 200, 200, colors::red),
                      item(Tool::pixelate, 50, 50, 100, 100)};
    observeAnnotations(*e); // rebuilds at once
    e->annotations[0].fillColor = colors::blue;
    e->annotations[0].borderColor = colors::blue;
    observeAnnotations(*e); // within 0.1 s: a trailing rebuild waits
    ASSERT_TRUE(e->effectCacheThrottle().trailingPending);
    const QImage out = *renderAnnotatedImage(*e, true);
    EXPECT_TRUE(near(out.pixel(100, 100), qRgb(0, 0, 255), 3)) << rgba(out.pixel(100, 100));
    EXPECT_FALSE(e->effectCacheThrottle().trailingPending);
}

TEST_F(Export, EveryHandOffComputesItsEffectsAndNoneShowsThePlaceholder) {
    // Red and blue stripes 3 pixels wide: a pixelation of 10-pixel blocks mixes them into blocks of
    // different purples, a blur into a smooth purple, a magnifier shows wider stripes.
    QImage stripes(300, 120, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x / 3) % 2 ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
    auto e = std::make_unique<EditorState>(stripes, EditorState::UploadCallback(),
                                           QStringLiteral("shot"), false, &defaults);
    e->viewHasLoaded = true;
    e->annotations = {item(Tool::pixelate, 10, 10, 80, 80), item(Tool::blur, 110, 10, 80, 80),
                      item(Tool::magnify, 210, 10, 80, 80)};
    observeAnnotations(*e);
    const QRgb grey = colors::gray.toQColor().rgb();
    // The drag preview's request (false) and every other hand-off's (true) alike.
    const QImage cached = *renderAnnotatedImage(*e, false);
    const QImage realtime = *renderAnnotatedImage(*e, true);
    EXPECT_EQ(cached, realtime);
    for (const QImage& out : {cached, realtime}) {
        for (const QPoint at : {QPoint(50, 50), QPoint(150, 50), QPoint(250, 50)})
            EXPECT_FALSE(near(out.pixel(at), grey, 12)) << at.x() << " " << rgba(out.pixel(at));
        // Blocks: across the pixelated item a row runs in steps of one block (10 pixels), and the
        // steps differ in colour.
        QList<int> runs{1};
        QSet<QRgb> colours{out.pixel(12, 50)};
        for (int x = 13; x < 88; ++x) {
            colours << out.pixel(x, 50);
            if (out.pixel(x, 50) == out.pixel(x - 1, 50))
                ++runs.last();
            else
                runs << 1;
        }
        ASSERT_GE(runs.size(), 4);
        for (qsizetype i = 1; i + 1 < runs.size(); ++i)
            EXPECT_NEAR(runs.at(i), 10, 1) << i;
        EXPECT_GT(colours.size(), 1);
        // The magnifier's centre shows a stripe, pure red or blue, not a mixture.
        const QRgb centre = out.pixel(250, 50);
        EXPECT_TRUE(near(centre, qRgb(220, 0, 0), 40) || near(centre, qRgb(0, 0, 220), 40))
            << rgba(centre);
    }
}

TEST_F(Export, UploadCallsTheCallbackOncePerActivation) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    int calls = 0;
    QSize size;
    EditorState e(
        image, [&](const QImage& i) { ++calls, size = i.size(); }, QStringLiteral("x"), false,
        &defaults);
    uploadAnnotatedImage(e);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(size, QSize(30, 20));
    EditorState empty(
        QImage(), [&](const QImage&) { ++calls; }, QStringLiteral("x"), false, &defaults);
    uploadAnnotatedImage(empty);
    EXPECT_EQ(calls, 1) << "no picture: nothing";
}

TEST_F(Export, TheSaveIsAtomicAndSaysWhyItFailed) {
    auto e = plainEditor(64, 48);
    const QString path = test::home() + QStringLiteral("/saved.png");
    QFile::remove(path);
    ASSERT_TRUE(saveAnnotatedImage(*e, path, 144));
    QImageReader reader(path);
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(64, 48));
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 0.05);

    // Over an existing file: replaced whole.
    ASSERT_TRUE(saveAnnotatedImage(*plainEditor(10, 10), path, 72));
    EXPECT_EQ(QImage(path).size(), QSize(10, 10));

    const QString blocker = test::writeFile(QStringLiteral("a-file"), "x");
    const Status failed = saveAnnotatedImage(*e, blocker + QStringLiteral("/o.png"), 72);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.contains(blocker)) << failed.error().message.toStdString();
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));

    EditorState empty(QImage(), {}, QStringLiteral("x"), false, &defaults);
    const QString none = test::home() + QStringLiteral("/none.png");
    EXPECT_FALSE(saveAnnotatedImage(empty, none, 72));
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(Export, DragFileNamesAreSafe) {
    const QString long300(300, u'é');
    const struct {
        QString in, out;
    } table[] = {
        {"Screen Shot", "Screen Shot.png"},
        {"../../etc/passwd", "etcpasswd.png"},
        {".hidden", "hidden.png"},
        {QString("a") + QChar(0) + "b", "ab.png"},
        {"...", "image.png"},
        {"", "image.png"},
    };
    for (const auto& row : table)
        EXPECT_EQ(dragFileName(row.in), row.out) << row.in.toStdString();
    const QString cut = dragFileName(long300);
    EXPECT_LE(cut.toUtf8().size(), 200);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("é.png")));
}

TEST_F(Export, TheDragFileIsPrivateAndTheNextDragRemovesTheLast) {
    auto e = plainEditor(40, 30);
    const Result<QString> first = writeDragFile(*e, 72);
    ASSERT_TRUE(first) << first.error().message.toStdString();
    const QString folder = QFileInfo(*first).absolutePath();
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("shot.png"));
    EXPECT_TRUE(folder.startsWith(*paths::temporaryFolder() + QStringLiteral("drag-")));
    EXPECT_EQ(mode(*first), 0600);
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_EQ(QImage(*first).size(), QSize(40, 30));

    const Result<QString> second = writeDragFile(*e, 72);
    ASSERT_TRUE(second);
    EXPECT_NE(QFileInfo(*second).absolutePath(), folder);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the previous drag's folder";

    const Result<QString> kept = writePrivateImageCopy(QImage(8, 8, QImage::Format_RGB32),
                                                       QStringLiteral("shared"), 72, false);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(QFile::exists(*second)) << "a hand-over copy leaves the drag's file";
    removeDragFiles();
    EXPECT_FALSE(QFile::exists(*second));
    EXPECT_FALSE(QFile::exists(*kept));

    EditorState empty(QImage(), {}, QStringLiteral("x"), false, &defaults);
    EXPECT_FALSE(writeDragFile(empty, 72)) << "no picture: the drag carries nothing";
}

namespace {

// A panel that keeps its request and answers when the test says.
class HeldFilePanel final : public FilePanel {
public:
    void present(const FilePanelRequest& r, Completion c) override {
        request = r;
        completion = std::move(c);
    }
    FilePanelRequest request;
    Completion completion;
};

} // namespace

TEST_F(Export, TheSavePanelAsksForAPngAndAFailureIsAnAlert) {
    auto panel = std::make_shared<HeldFilePanel>();
    FilePanel::setShared(panel);
    auto alerts = std::make_shared<test::RecordingAlerts>();
    AlertService::setShared(alerts);
    auto e = plainEditor(30, 20);
    QStringList saved;
    showSavePanel(*e, [&](const QString& path) { saved << path; });
    EXPECT_EQ(panel->request.mode, FilePanelMode::Save);
    EXPECT_EQ(panel->request.title, QStringLiteral("Save annotated image as…"));
    EXPECT_EQ(panel->request.suggestedName, QStringLiteral("shot"));
    EXPECT_EQ(panel->request.suffixes, QStringList{"png"});
    const QString path = test::home() + QStringLiteral("/panel.png");
    panel->completion(path);
    EXPECT_EQ(saved, QStringList{path});
    EXPECT_EQ(QImage(path).size(), QSize(30, 20));
    EXPECT_TRUE(alerts->titles.isEmpty()) << "success is silent";
    // A picture suffix typed into the panel (which adds ".png" to it) becomes ".png".
    struct Typed {
        const char* answer;
        const char* written;
    };
    for (const Typed& t :
         {Typed{"typed.jpg.png", "typed.png"}, Typed{"typed.JPEG", "typed.png"},
          Typed{"dots.in.name.png", "dots.in.name.png"}, Typed{"plain", "plain.png"}}) {
        showSavePanel(*e, [&](const QString& p) { saved << p; });
        panel->completion(test::home() + u'/' + QString::fromLatin1(t.answer));
        const QString written = test::home() + u'/' + QString::fromLatin1(t.written);
        EXPECT_EQ(saved.last(), written) << t.answer;
        EXPECT_EQ(QImageReader(written).format(), "png") << t.answer;
    }
    EXPECT_FALSE(QFile::exists(test::home() + QStringLiteral("/typed.jpg.png")));

    showSavePanel(*e, [&](const QString& p) { saved << p; });
    const QString blocker = test::writeFile(QStringLiteral("not-a-folder"), "x");
    panel->completion(blocker + QStringLiteral("/o.png"));
    EXPECT_EQ(saved.last(), QString());
    ASSERT_EQ(alerts->titles.size(), 1);
    EXPECT_EQ(alerts->titles.first(), QStringLiteral("The annotated image could not be saved"));
    EXPECT_TRUE(alerts->texts.first().contains(blocker));

    // The editor closes while its panel is open: the late answer saves nothing.
    showSavePanel(*e, [&](const QString& p) { saved << p; });
    e.reset();
    const QString late = test::home() + QStringLiteral("/late.png");
    panel->completion(late);
    EXPECT_FALSE(QFile::exists(late));
    FilePanel::setShared(nullptr);
    AlertService::setShared(nullptr);
}

TEST_F(Export, AnExportRedrawsASourceThatNoLongerCoversItsEffect) {
    auto e = plainEditor(600, 300);
    e->annotations = {filled(Tool::rectangle, 300, 0, 300, 300, colors::red),
                      item(Tool::pixelate, 10, 10, 50, 50)};
    e->rebuildEffectSourceCache();
    e->annotations[1].origin = QPointF(450, 150); // moved without anyone observing
    const QImage out = *renderAnnotatedImage(*e, true);
    EXPECT_TRUE(near(out.pixel(470, 170), qRgb(255, 0, 0), 3)) << rgba(out.pixel(470, 170));
}
