#pragma once

// The older annotation window without its widgets: one screenshot, the pointer, crop, blur,
// pixelate and drawing tools with the accessory controls each shows, the blur and pixelate
// rectangles (the overlay view's data source and delegate), the shapes drawn in annotate mode,
// and the three ways out: copy, save and upload. The picture leaves only once it was rendered
// and written whole; a failure is shown as an alert and the window stays open with the work.
// Main thread only.

#include "annotation/model/legacy/VonnOverlayRules.h"
#include "platform/WindowModel.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <functional>
#include <memory>

namespace sv {

class Clipboard;
class FilePanel;

class LegacyAnnotationViewModel final : public WindowModel,
                                        public VonnOverlayDataSource,
                                        public VonnOverlayDelegate {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename NOTIFY imageChanged)
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY toolChanged)
    Q_PROPERTY(int toolMode READ toolMode NOTIFY toolChanged)
    Q_PROPERTY(int annotationType READ annotationType NOTIFY toolChanged)
    Q_PROPERTY(bool cursorLabelVisible READ cursorLabelVisible NOTIFY toolChanged)
    Q_PROPERTY(bool cropSelectionVisible READ cropSelectionVisible NOTIFY toolChanged)
    Q_PROPERTY(bool changeFontVisible READ changeFontVisible NOTIFY toolChanged)
    Q_PROPERTY(bool strokeWidthVisible READ strokeWidthVisible NOTIFY toolChanged)
    Q_PROPERTY(bool blurLabelVisible READ blurLabelVisible NOTIFY toolChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY styleChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY styleChanged)

public:
    static constexpr const char* kName = "annotation-legacy";
    // The image view's tool modes.
    enum ToolMode { toolModeNone = 0, toolModeSelect = 1, toolModeAnnotate = 2 };
    // The annotation kinds of annotate mode.
    enum AnnotationKind { oval = 0, text = 1, rectangle = 2, arrow = 3 };
    // The window is never made smaller than this for a small picture.
    static constexpr QSize kMinimumWindow{620, 480};

    struct Services {
        std::shared_ptr<FilePanel> filePanel; // empty: the shared one
        std::shared_ptr<Clipboard> clipboard; // empty: the shared one
        // Writes the rendering to a file of its own and uploads it; false when nothing started.
        std::function<bool(const QString& path, const QImage& rendered)> upload;
        std::function<QDateTime()> now; // empty: the clock
        double dpi = 0;                 // 0: the main screen's
    };

    // A shape drawn in annotate mode, in image pixels (origin top-left).
    struct Annotation {
        int kind = rectangle;
        QPointF from, to;
        double strokeWidth = 2;
        QFont font;
        QString text;
    };

    explicit LegacyAnnotationViewModel(Services services, QObject* parent = nullptr);
    ~LegacyAnnotationViewModel() override;

    // Shows `image` of `path`; also for a new image in the open window, which starts afresh:
    // no rectangles, no effects, no shapes of the earlier picture.
    Q_INVOKABLE void initWithImageRep(const QImage& image, const QString& path);
    // The window size for the picture within a screen area of `visible` (points, with `scale`
    // pixels to a point); invalid to keep the size the window has.
    QSize zoomImageToFit(QSize visible, double scale = 1) const;
    // The picture's size in points.
    QSize pointSize(double scale) const;
    Q_INVOKABLE void finishLoading();
    Q_INVOKABLE void cleanup();

    QString filename() const { return m_filename; }
    QString overrideFilename() const { return m_overrideFilename; }
    QSize originalSize() const { return m_originalSize; }
    // The picture with crops applied (shapes and rectangles not folded in).
    const QImage& image() const { return m_image; }
    int selectedSegment() const { return m_segment; }
    int toolMode() const { return m_toolMode; }
    int annotationType() const { return m_annotationType; }
    bool cursorLabelVisible() const { return m_shown == Shown::cursor; }
    bool cropSelectionVisible() const { return m_shown == Shown::crop; }
    bool changeFontVisible() const { return m_shown == Shown::font; }
    bool strokeWidthVisible() const { return m_shown == Shown::stroke; }
    bool blurLabelVisible() const { return m_shown == Shown::blur; }
    bool loading() const { return m_loading; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);

    VonnOverlayRules& overlay() { return m_overlay; }
    const QList<QRectF>& overlays() const { return m_overlays; }
    const QList<Annotation>& annotations() const { return m_annotations; }
    const QRectF& cropSelection() const { return m_cropSelection; }

    // Tools.
    Q_INVOKABLE void cursorAction();
    Q_INVOKABLE void cropAction();
    Q_INVOKABLE void blurAction();
    Q_INVOKABLE void pixelateAction();
    Q_INVOKABLE void circleAnnotationAction();
    Q_INVOKABLE void squareAnnotationAction();
    Q_INVOKABLE void squareFillAnnotationAction();
    Q_INVOKABLE void textAnnotationAction();
    Q_INVOKABLE void arrowAnnotationAction();
    Q_INVOKABLE void changeFontAction();
    // 1 text, 2 arrow, 3 rectangle, 4 oval, 5 blur, 6 pixelate; anything else the pointer.
    Q_INVOKABLE void selectActionFromToolbar(int segment);
    Q_INVOKABLE void selectUploadFromToolbar() { uploadAction(); }
    Q_INVOKABLE void selectCropFromToolbar() { cropAction(); }

    // Select mode: the rubber band (image pixels, origin top-left) and the crop to it.
    Q_INVOKABLE void setCropSelection(const QRectF& selection);
    Q_INVOKABLE void cropSelectionAction();
    // Annotate mode: a shape of the current kind from a drag (image pixels, origin top-left).
    Q_INVOKABLE void addAnnotation(QPointF from, QPointF to, const QString& text = {});
    // Return: crops in select mode; false otherwise.
    Q_INVOKABLE bool returnPressed();

    // The picture with its shapes and crops, and then with its rectangles burnt in.
    QImage imageWithOptions() const;
    QImage imageWithBlur() const;

    // The three ways out and the drag.
    Q_INVOKABLE bool copyToClipboard();
    Q_INVOKABLE void savePanel();
    Q_INVOKABLE void uploadAction();
    // The proposed save name ("Screen-Shot-<date>.png" through the capture template) and its
    // extension ("png" or "jpg").
    QString proposedSaveName() const;
    QString saveExtension() const;
    // The annotated picture as a private PNG for a drag (0600 in a private temporary folder);
    // empty when none could be written.
    Q_INVOKABLE QString dragOutFile();

    // VonnOverlayDataSource and VonnOverlayDelegate.
    int numberOfOverlaysInOverlayView() const override { return int(m_overlays.size()); }
    QRectF overlayObjectAtIndex(int index) const override { return m_overlays.value(index); }
    void overlayViewDidCreateOverlay(const QRectF& rect) override;
    void overlayViewDidModifyOverlay(const QRectF& object, const QRectF& newRect) override;
    void overlayViewDidDeleteOverlay(const QRectF& object) override;
    void overlaySelectionDidChange() override;
    void singleClick() override;
    void doubleClick() override;
    void rightClick() override;

Q_SIGNALS:
    void imageChanged();
    void toolChanged();
    void loadingChanged();
    void styleChanged();
    void overlaysChanged();
    void annotationsChanged();
    void fontPanelRequested();

private:
    enum class Shown { none, cursor, crop, font, stroke, blur };
    void setTool(int segment, Shown shown, int toolMode, int annotationType, bool overlay,
                 int blurTool, bool cursorMode);
    void alert(const QString& identifier, const QString& title, const QString& text) const;
    double dpi() const;
    void saveTo(const QString& path);

    Services m_services;
    VonnOverlayRules m_overlay;
    QString m_filename, m_overrideFilename;
    QImage m_image;
    QSize m_originalSize;
    bool m_opaque = false;
    QList<QRectF> m_overlays;
    QList<Annotation> m_annotations;
    QRectF m_cropSelection;
    int m_segment = 0;
    int m_toolMode = toolModeNone;
    int m_annotationType = oval;
    Shown m_shown = Shown::none;
    bool m_loading = false;
    double m_strokeWidth = 3;
    QFont m_font;
};

} // namespace sv
