// The older annotation window's view model: the tools and their controls, the window size, and
// the ways out (copy, save, upload), which hand over only a picture rendered and written whole
// and otherwise keep the window open with an alert.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "annotation/model/legacy/LegacyAnnotationViewModel.h"
#include "platform/FilePanel.h"
#include "platform/MemoryClipboard.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

// Counts the model's close requests.
struct Closes {
    explicit Closes(LegacyAnnotationViewModel* m) {
        QObject::connect(m, &LegacyAnnotationViewModel::closeRequested, m, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

QImage picture(QSize size = {400, 300}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (int x = 0; x < size.width(); x += 2)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

struct Fixture {
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    QString savePath;
    bool uploadResult = true;
    QList<QImage> uploaded;
    std::unique_ptr<LegacyAnnotationViewModel> model;

    Fixture() {
        AlertService::setShared(alerts);
        LegacyAnnotationViewModel::Services s;
        s.clipboard = clipboard;
        s.filePanel = std::make_shared<FilePanelProxy>(this);
        s.upload = [this](const QString&, const QImage& image) {
            uploaded << image;
            return uploadResult;
        };
        s.dpi = 72;
        model = std::make_unique<LegacyAnnotationViewModel>(std::move(s));
        model->initWithImageRep(picture(), home() + QStringLiteral("/Shot.png"));
    }
    ~Fixture() { AlertService::setShared(nullptr); }

    // Answers with the fixture's save path at the time of the request.
    struct FilePanelProxy final : FilePanel {
        explicit FilePanelProxy(Fixture* f)
            : f(f) {}
        void present(const FilePanelRequest& request, Completion completion) override {
            FixedFilePanel(f->savePath).present(request, std::move(completion));
        }
        Fixture* f;
    };

    void blurRect(QRectF r) {
        model->blurAction();
        VonnOverlayRules& o = model->overlay();
        o.mouseDown(r.topLeft());
        o.mouseDragged(r.bottomRight());
        o.mouseUp(r.bottomRight());
    }
};

} // namespace

TEST(LegacyAnnotationViewModel, EachToolShowsItsControlAndMode) {
    Fixture f;
    LegacyAnnotationViewModel& m = *f.model;
    struct Case {
        int segment;
        int toolMode;
        int overlayState;
        bool cursorMode;
        const char* shown;
    } cases[] = {
        {0, LegacyAnnotationViewModel::toolModeNone, 0, true, "cursor"},
        {1, LegacyAnnotationViewModel::toolModeAnnotate, 0, false, "font"},
        {2, LegacyAnnotationViewModel::toolModeAnnotate, 0, false, "stroke"},
        {3, LegacyAnnotationViewModel::toolModeAnnotate, 0, false, "stroke"},
        {4, LegacyAnnotationViewModel::toolModeAnnotate, 0, false, "stroke"},
        {5, LegacyAnnotationViewModel::toolModeNone, 1, false, "blur"},
        {6, LegacyAnnotationViewModel::toolModeNone, 1, false, "blur"},
        {7, LegacyAnnotationViewModel::toolModeNone, 0, true, "cursor"},
        {-3, LegacyAnnotationViewModel::toolModeNone, 0, true, "cursor"},
    };
    for (const Case& c : cases) {
        m.selectActionFromToolbar(c.segment);
        const QString shown = m.cursorLabelVisible()     ? "cursor"
                              : m.changeFontVisible()    ? "font"
                              : m.strokeWidthVisible()   ? "stroke"
                              : m.blurLabelVisible()     ? "blur"
                              : m.cropSelectionVisible() ? "crop"
                                                         : "none";
        EXPECT_EQ(shown.toStdString(), c.shown) << c.segment;
        EXPECT_EQ(m.toolMode(), c.toolMode) << c.segment;
        EXPECT_EQ(m.overlay().state(), c.overlayState) << c.segment;
        EXPECT_EQ(m.overlay().isCursorMode, c.cursorMode) << c.segment;
    }
    m.selectActionFromToolbar(6);
    EXPECT_EQ(m.overlay().blurTool, 1);
    m.cropAction();
    EXPECT_TRUE(m.cropSelectionVisible());
    EXPECT_EQ(m.toolMode(), LegacyAnnotationViewModel::toolModeSelect);
    EXPECT_FALSE(m.overlay().overlayShown());
}

TEST(LegacyAnnotationViewModel, TheWindowFitsSmallPicturesIntoTheMinimum) {
    struct Case {
        QSize image, screen, window;
    } cases[] = {
        {{400, 300}, {1920, 1080}, {620, 480}},
        {{700, 300}, {1920, 1080}, {700, 300}},
        {{400, 500}, {1920, 1080}, {400, 500}},
        {{2200, 1000}, {1920, 1080}, {}}, // too large for the screen: kept as it is
        {{0, 300}, {1920, 1080}, {}},
    };
    Fixture f;
    for (const Case& c : cases) {
        f.model->initWithImageRep(picture(c.image.isEmpty() ? QSize(1, 1) : c.image),
                                  QStringLiteral("/x/a.png"));
        if (c.image.isEmpty())
            f.model->initWithImageRep(QImage(), QStringLiteral("/x/a.png"));
        EXPECT_EQ(f.model->zoomImageToFit(c.screen), c.window) << c.image.width();
    }
}

TEST(LegacyAnnotationViewModel, ANewPictureStartsWithoutTheOldRectangles) {
    Fixture f;
    f.blurRect(QRectF(10, 10, 100, 100));
    ASSERT_EQ(f.model->overlays().size(), 1);
    f.model->initWithImageRep(picture({200, 200}), home() + QStringLiteral("/Second.png"));
    EXPECT_TRUE(f.model->overlays().isEmpty());
    EXPECT_TRUE(f.model->overlay().cache().isEmpty());
    EXPECT_TRUE(f.model->overlay().toolCache().isEmpty());
    EXPECT_EQ(f.model->windowTitle(), QStringLiteral("Second.png"));
    EXPECT_EQ(f.model->imageWithBlur(), picture({200, 200}));
}

TEST(LegacyAnnotationViewModel, UploadHandsOverTheRenderingOrKeepsTheWindowOpen) {
    for (const bool succeeds : {true, false}) {
        Fixture f;
        f.uploadResult = succeeds;
        f.blurRect(QRectF(10, 10, 100, 100));
        Closes closed(f.model.get());
        f.model->uploadAction();
        ASSERT_EQ(f.uploaded.size(), 1);
        EXPECT_NE(f.uploaded.first(), picture()) << "the blur is burnt in";
        EXPECT_EQ(closed.count(), succeeds ? 1 : 0);
        EXPECT_EQ(f.alerts->ids,
                  succeeds ? QStringList{} : QStringList{"annotation-legacy-upload-failed"});
    }
    // Nothing to render: nothing goes out.
    Fixture empty;
    empty.model->initWithImageRep(QImage(), QStringLiteral("/x/none.png"));
    Closes closed(empty.model.get());
    empty.model->uploadAction();
    EXPECT_TRUE(empty.uploaded.isEmpty());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(empty.alerts->ids, QStringList{"annotation-legacy-no-image"});
}

TEST(LegacyAnnotationViewModel, SaveWritesWholeOrKeepsTheWindowOpen) {
    const QString blocker = writeFile(QStringLiteral("legacy-blocker"), "a file");
    struct Case {
        QString path;
        bool written;
        QStringList alerts;
        int closes;
    } cases[] = {
        {home() + QStringLiteral("/saved/Shot.png"), true, {}, 1},
        {home() + QStringLiteral("/saved/Shot"), true, {}, 1}, // the chosen extension added
        {blocker + QStringLiteral("/Shot.png"), false, {"annotation-legacy-save-failed"}, 0},
        {QString(), false, {}, 0}, // cancelled
    };
    makeFolder(QStringLiteral("saved"));
    for (const Case& c : cases) {
        Fixture f;
        f.savePath = c.path;
        f.blurRect(QRectF(10, 10, 100, 100));
        Closes closed(f.model.get());
        f.model->savePanel();
        const QString target = FilePanel::withAllowedSuffix(c.path, {f.model->saveExtension()});
        EXPECT_EQ(!c.path.isEmpty() && QImage(target).size() == QSize(400, 300), c.written)
            << c.path.toStdString();
        EXPECT_EQ(f.alerts->ids, c.alerts) << c.path.toStdString();
        EXPECT_EQ(closed.count(), c.closes) << c.path.toStdString();
        if (!target.isEmpty())
            QFile::remove(target);
    }
}

TEST(LegacyAnnotationViewModel, CopyPutsThePictureOnTheClipboard) {
    Fixture f;
    f.blurRect(QRectF(10, 10, 100, 100));
    Closes closed(f.model.get());
    ASSERT_TRUE(f.model->copyToClipboard());
    const QImage copied = QImage::fromData(f.clipboard->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              f.model->imageWithBlur());
    EXPECT_EQ(closed.count(), 0);
}

TEST(LegacyAnnotationViewModel, ShapesAreFoldedIntoTheRenderingAndTheCrop) {
    Fixture f;
    f.model->initWithImageRep(
        [] {
            QImage white(200, 100, QImage::Format_ARGB32_Premultiplied);
            white.fill(Qt::white);
            return white;
        }(),
        QStringLiteral("/x/w.png"));
    f.model->squareAnnotationAction();
    f.model->addAnnotation({20, 20}, {80, 60});
    f.model->arrowAnnotationAction();
    f.model->addAnnotation({100, 80}, {180, 20});
    const QImage drawn = f.model->imageWithOptions();
    const QRgb edge = drawn.pixel(20, 40);
    EXPECT_GT(qRed(edge), 150);
    EXPECT_LT(qGreen(edge), 100);
    EXPECT_EQ(drawn.pixel(50, 40), qRgb(255, 255, 255)); // inside the outline
    // The crop keeps the drawn outline as part of the picture.
    f.model->cropAction();
    f.model->setCropSelection(QRectF(10, 10, 90, 60));
    ASSERT_TRUE(f.model->returnPressed());
    EXPECT_EQ(f.model->image().size(), QSize(90, 60));
    EXPECT_TRUE(f.model->annotations().isEmpty());
    EXPECT_EQ(f.model->image().pixel(10, 30), edge);
}
