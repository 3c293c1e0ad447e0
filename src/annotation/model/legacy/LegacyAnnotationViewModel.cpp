#include "annotation/model/legacy/LegacyAnnotationViewModel.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/items/AnnotationEffects.h"
#include "annotation/items/ArrowAnnotationView.h"
#include "annotation/items/EditableTextAnnotationView.h"
#include "annotation/items/ShapeItemDrawing.h"
#include "annotation/model/legacy/LegacyAnnotationTexts.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/ImageDpiEncoding.h"
#include "store/services/ManageFilenameHelper.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

namespace sv {

namespace texts = legacyannotationtexts;

namespace {

// The rectangle's pixels, rows counted from the top, cut to the picture.
QRect pixelRectFromTop(const QRectF& r, QSize image) {
    const QRect p(int(std::lround(r.x())), int(std::lround(image.height() - r.y() - r.height())),
                  int(std::lround(r.width())), int(std::lround(r.height())));
    return p.intersected(QRect(QPoint(0, 0), image));
}

} // namespace

LegacyAnnotationViewModel::LegacyAnnotationViewModel(Services services, QObject* parent)
    : WindowModel(QString(), kMinimumWindow, parent)
    , m_services(std::move(services)) {
    setObjectName(QLatin1String(kName));
    // The window sizes itself to each picture.
    setKeepsGeometry(false);
    // The window's overlay look: create, change and delete allowed; one rectangle selected at a
    // time, never none once there are some.
    m_overlay.allowsCreatingOverlays = true;
    m_overlay.allowsModifyingOverlays = true;
    m_overlay.allowsDeletingOverlays = true;
    m_overlay.allowsOverlappingOverlays = true;
    m_overlay.allowsOverlaySelection = true;
    m_overlay.allowsEmptyOverlaySelection = false;
    m_overlay.allowsMultipleOverlaySelection = false;
    m_overlay.setOverlayBorderWidth(3);
    m_overlay.setDataSource(this);
    m_overlay.setDelegate(this);
    cursorAction();
}

LegacyAnnotationViewModel::~LegacyAnnotationViewModel() {
    m_overlay.setDelegate(nullptr);
    m_overlay.setDataSource(nullptr);
}

void LegacyAnnotationViewModel::initWithImageRep(const QImage& image, const QString& path) {
    m_filename = path;
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(name);
    m_overrideFilename = name;
    m_originalSize = image.size();
    m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_opaque = !image.hasAlphaChannel();
    // A new picture starts afresh: the earlier one's rectangles, effects and shapes would
    // otherwise show (or burn in) pieces of a picture no longer there.
    m_overlays.clear();
    m_annotations.clear();
    m_cropSelection = QRectF();
    m_overlay.cleanup();
    m_overlay.setImageSize(m_image.size());
    m_overlay.reloadData();
    m_loading = true;
    cursorAction();
    Q_EMIT imageChanged();
    Q_EMIT overlaysChanged();
    Q_EMIT annotationsChanged();
    Q_EMIT loadingChanged();
}

QSize LegacyAnnotationViewModel::pointSize(double scale) const {
    const double s = scale > 0 ? scale : 1;
    return QSize(int(m_originalSize.width() / s), int(m_originalSize.height() / s));
}

QSize LegacyAnnotationViewModel::zoomImageToFit(QSize visible, double scale) const {
    const QSize points = pointSize(scale);
    const int w = points.width(), h = points.height();
    if (w <= 0 || h <= 0)
        return {};
    if (!(visible.height() > 0.9 * h && visible.width() > 0.9 * w))
        return {};
    if (w < kMinimumWindow.width() && h < kMinimumWindow.height())
        return kMinimumWindow;
    return QSize(w, h);
}

void LegacyAnnotationViewModel::finishLoading() {
    if (!m_loading)
        return;
    m_loading = false;
    Q_EMIT loadingChanged();
}

void LegacyAnnotationViewModel::cleanup() {
    m_overlays.clear();
    m_annotations.clear();
    m_overlay.cleanup();
    Q_EMIT overlaysChanged();
}

void LegacyAnnotationViewModel::setStrokeWidth(double width) {
    if (!(width > 0) || width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    Q_EMIT styleChanged();
}

void LegacyAnnotationViewModel::setFont(const QFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    Q_EMIT styleChanged();
}

void LegacyAnnotationViewModel::setTool(int segment, Shown shown, int toolMode, int annotationType,
                                        bool overlay, int blurTool, bool cursorMode) {
    m_segment = segment;
    m_shown = shown;
    m_toolMode = toolMode;
    m_annotationType = annotationType;
    if (overlay) {
        m_overlay.blurTool = blurTool;
        m_overlay.enableOverlay();
        m_overlay.setState(VonnOverlayRules::create);
    } else {
        m_overlay.disableOverlay();
    }
    m_overlay.isCursorMode = cursorMode;
    if (toolMode != toolModeSelect)
        m_cropSelection = QRectF();
    Q_EMIT toolChanged();
}

void LegacyAnnotationViewModel::cursorAction() {
    setTool(0, Shown::cursor, toolModeNone, m_annotationType, false, 0, true);
}
void LegacyAnnotationViewModel::cropAction() {
    setTool(-1, Shown::crop, toolModeSelect, m_annotationType, false, 0, false);
}
void LegacyAnnotationViewModel::blurAction() {
    setTool(5, Shown::blur, toolModeNone, m_annotationType, true, 0, false);
}
void LegacyAnnotationViewModel::pixelateAction() {
    setTool(6, Shown::blur, toolModeNone, m_annotationType, true, 1, false);
}
void LegacyAnnotationViewModel::circleAnnotationAction() {
    setTool(4, Shown::stroke, toolModeAnnotate, oval, false, 0, false);
}
void LegacyAnnotationViewModel::squareAnnotationAction() {
    setTool(3, Shown::stroke, toolModeAnnotate, rectangle, false, 0, false);
}
void LegacyAnnotationViewModel::squareFillAnnotationAction() {
    setTool(3, Shown::stroke, toolModeAnnotate, rectangle, false, 0, false);
}
void LegacyAnnotationViewModel::textAnnotationAction() {
    setTool(1, Shown::font, toolModeAnnotate, text, false, 0, false);
}
void LegacyAnnotationViewModel::arrowAnnotationAction() {
    setTool(2, Shown::stroke, toolModeAnnotate, arrow, false, 0, false);
}
void LegacyAnnotationViewModel::changeFontAction() {
    Q_EMIT fontPanelRequested();
}

void LegacyAnnotationViewModel::selectActionFromToolbar(int segment) {
    switch (segment) {
    case 1:
        textAnnotationAction();
        break;
    case 2:
        arrowAnnotationAction();
        break;
    case 3:
        squareAnnotationAction();
        break;
    case 4:
        circleAnnotationAction();
        break;
    case 5:
        blurAction();
        break;
    case 6:
        pixelateAction();
        break;
    default:
        cursorAction();
        break;
    }
}

void LegacyAnnotationViewModel::setCropSelection(const QRectF& selection) {
    m_cropSelection = selection.normalized().intersected(QRectF(QPointF(0, 0), m_image.size()));
}

void LegacyAnnotationViewModel::cropSelectionAction() {
    const QRect keep = m_cropSelection.toAlignedRect().intersected(m_image.rect());
    if (keep.width() < 1 || keep.height() < 1)
        return;
    // The shapes are part of the picture from here on; the rectangles follow the picture's new
    // origin and those no longer inside it go.
    const QImage folded = imageWithOptions();
    const int oldHeight = m_image.height();
    m_image = folded.copy(keep);
    m_annotations.clear();
    const QRectF bounds(QPointF(0, 0), m_image.size());
    const double dy = oldHeight - keep.y() - keep.height();
    QList<QRectF> kept;
    QList<int> tools;
    for (const QRectF& r : std::as_const(m_overlays)) {
        const QRectF moved = r.translated(-keep.x(), -dy);
        if (bounds.contains(moved)) {
            kept << moved;
            tools << m_overlay.toolForRect(r);
        }
    }
    m_overlays = kept;
    const int state = m_overlay.state();
    const bool shown = m_overlay.overlayShown();
    m_overlay.cleanup();
    for (int i = 0; i < kept.size(); ++i)
        m_overlay.setToolForRect(kept.at(i), tools.at(i));
    if (shown)
        m_overlay.enableOverlay();
    m_overlay.setState(state);
    m_overlay.setImageSize(m_image.size());
    m_overlay.reloadData();
    m_cropSelection = QRectF();
    Q_EMIT imageChanged();
    Q_EMIT overlaysChanged();
    Q_EMIT annotationsChanged();
}

void LegacyAnnotationViewModel::addAnnotation(QPointF from, QPointF to, const QString& content) {
    if (m_toolMode != toolModeAnnotate)
        return;
    if (m_annotationType == text && content.trimmed().isEmpty())
        return;
    if (m_annotationType != text && QLineF(from, to).length() < 2)
        return;
    m_annotations << Annotation{m_annotationType, from, to, m_strokeWidth, m_font, content};
    Q_EMIT annotationsChanged();
}

bool LegacyAnnotationViewModel::returnPressed() {
    if (m_toolMode != toolModeSelect)
        return false;
    cropSelectionAction();
    return true;
}

QImage LegacyAnnotationViewModel::imageWithOptions() const {
    if (m_image.isNull() || m_annotations.isEmpty())
        return m_image;
    QImage out = m_image.copy();
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    ItemDrawContext context;
    context.s = 1;
    context.realtime = true;
    context.canvasSize = out.size();
    for (const Annotation& a : m_annotations) {
        ShapeAnnotation item;
        item.borderColor = colors::red;
        item.textColor = colors::red;
        // Drawn line widths are twice the item's width.
        item.lineWidth = a.strokeWidth / 2;
        const QRectF box = QRectF(a.from, a.to).normalized();
        switch (a.kind) {
        case oval:
            item.shape = Tool::circle;
            item.origin = box.topLeft();
            item.size = box.size();
            ShapeItemDrawing::draw(painter, item, context);
            break;
        case rectangle:
            item.shape = Tool::rectangle;
            item.origin = box.topLeft();
            item.size = box.size();
            ShapeItemDrawing::draw(painter, item, context);
            break;
        case arrow:
            item.shape = Tool::arrow;
            item.origin = a.from;
            item.size = QSizeF(a.to.x() - a.from.x(), a.to.y() - a.from.y());
            ArrowAnnotationView::draw(painter, item, context);
            break;
        case text: {
            item.shape = Tool::text;
            item.textContent = a.text;
            item.fontFamily = a.font.family();
            item.textSize = a.font.pointSizeF() > 0 ? a.font.pointSizeF() : 16;
            item.fontBold = a.font.bold();
            item.fontItalic = a.font.italic();
            const QFontMetricsF metrics(a.font);
            QRectF frame = box;
            if (frame.width() < 20 || frame.height() < 10) {
                QFont f = a.font;
                f.setPointSizeF(item.textSize);
                const QSizeF size = QFontMetricsF(f).size(0, a.text) + QSizeF(16, 8);
                frame = QRectF(a.from, size);
            }
            item.origin = frame.topLeft();
            item.size = frame.size();
            item.textFrameTracksContent = false;
            EditableTextAnnotationView::draw(painter, item, context);
            break;
        }
        default:
            break;
        }
    }
    return out;
}

QImage LegacyAnnotationViewModel::imageWithBlur() const {
    const QImage base = imageWithOptions();
    if (base.isNull() || m_overlays.isEmpty())
        return base;
    // Each patch is filtered from exactly its own pixels, edges repeated, and drawn back on
    // them: nothing of the picture under a rectangle shows through at any side.
    // An opaque screenshot stays opaque: no alpha to carry and a smaller, faster PNG.
    QImage canvas =
        base.convertToFormat(m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRectF& r : m_overlays) {
        const QRect p = pixelRectFromTop(r, base.size());
        if (p.isEmpty())
            continue;
        const QImage patch = m_overlay.toolForRect(r) != 0
                                 ? AnnotationEffects::pixelate(base, p, 10)
                                 : AnnotationEffects::boxBlur(base, p, 25);
        painter.drawImage(p.topLeft(), patch);
    }
    painter.end();
    return canvas;
}

double LegacyAnnotationViewModel::dpi() const {
    return m_services.dpi > 0 ? m_services.dpi : mainScreenDpi();
}

void LegacyAnnotationViewModel::alert(const QString& identifier, const QString& title,
                                      const QString& text) const {
    Alert a;
    a.identifier = identifier;
    a.title = title;
    a.text = text;
    a.buttons = {QStringLiteral("OK")};
    a.window = QLatin1String(kName);
    AlertService::shared()->show(a, {});
}

bool LegacyAnnotationViewModel::copyToClipboard() {
    const QImage image = imageWithBlur();
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    const std::shared_ptr<Clipboard> clipboard =
        m_services.clipboard ? m_services.clipboard : Clipboard::shared();
    clipboard->clear();
    clipboard->setData(QStringLiteral("image/png"), png);
    return true;
}

QString LegacyAnnotationViewModel::saveExtension() const {
    return SecureDefaults::standard().integerForKey(QStringLiteral("screenshot_format")) == 1
               ? QStringLiteral("jpg")
               : QStringLiteral("png");
}

QString LegacyAnnotationViewModel::proposedSaveName() const {
    const qint64 replacement =
        UserDefaults::standard().integerForKey(QStringLiteral("filenameSpaceReplacement"));
    const QString separator = replacement == 1   ? QStringLiteral("_")
                              : replacement == 2 ? QStringLiteral("+")
                                                 : QStringLiteral("-");
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTime();
    const QString name =
        QStringLiteral("Screen%1Shot%2%3.%4")
            .arg(separator, separator, now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")),
                 saveExtension());
    return ManageFilenameHelper::processFilename(
        name, ManageFilenameHelper::captureConfigForConnection(QString()), QString(), false);
}

void LegacyAnnotationViewModel::savePanel() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = texts::saveTitle();
    request.suggestedName = proposedSaveName();
    request.suffixes = {saveExtension()};
    request.window = QLatin1String(kName);
    const std::shared_ptr<FilePanel> panel =
        m_services.filePanel ? m_services.filePanel : FilePanel::shared();
    QPointer<LegacyAnnotationViewModel> self(this);
    panel->present(request, [self, suffixes = request.suffixes](const QString& path) {
        if (self && !path.isEmpty())
            self->saveTo(FilePanel::withAllowedSuffix(path, suffixes));
    });
}

void LegacyAnnotationViewModel::saveTo(const QString& path) {
    const QImage image = imageWithBlur();
    if (image.isNull()) {
        SV_LOG_ERROR(QStringLiteral("Annotation Error: saveImageToPath - no image"));
        alert(QStringLiteral("annotation-legacy-no-image"), texts::noImageTitle(),
              texts::noImageText());
        return;
    }
    const bool jpeg =
        QFileInfo(path).suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
        QFileInfo(path).suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
    const QByteArray bytes = imageDataWithEmbeddedDPI(image, dpi(), jpeg);
    QSaveFile file(path);
    QString reason;
    if (bytes.isEmpty())
        reason = texts::noImageTitle();
    else if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
             !file.commit())
        reason = file.errorString();
    if (!reason.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Annotation: Failed to save %1: %2").arg(path, reason));
        alert(QStringLiteral("annotation-legacy-save-failed"), texts::saveFailedTitle(),
              QStringLiteral("%1: %2").arg(path, reason));
        return;
    }
    Q_EMIT closeRequested();
}

void LegacyAnnotationViewModel::uploadAction() {
    const QImage image = imageWithBlur();
    if (image.isNull()) {
        SV_LOG_ERROR(QStringLiteral("Annotation Error: saveImageToPath - no image"));
        alert(QStringLiteral("annotation-legacy-no-image"), texts::noImageTitle(),
              texts::noImageText());
        return;
    }
    // The rendering goes out as a file of its own: the user's screenshot stays as it is.
    if (!m_services.upload || !m_services.upload(m_filename, image)) {
        alert(QStringLiteral("annotation-legacy-upload-failed"), texts::uploadFailedTitle(),
              texts::uploadFailedText());
        return;
    }
    Q_EMIT closeRequested();
}

QString LegacyAnnotationViewModel::dragOutFile() {
    const QImage image = imageWithBlur();
    if (image.isNull())
        return {};
    const Result<QString> path =
        writePrivateImageCopy(image, VonnOverlayRules::genRandStringLength(24), dpi(), true);
    if (!path) {
        SV_LOG_ERROR(QStringLiteral("Annotation: the dragged picture could not be written: %1")
                         .arg(path.error().message));
        return {};
    }
    return *path;
}

void LegacyAnnotationViewModel::overlayViewDidCreateOverlay(const QRectF& rect) {
    SV_LOG_DEBUG(QStringLiteral("overlay created: %1").arg(overlayRectString(rect)));
    m_overlays << rect;
    m_overlay.reloadData();
    Q_EMIT overlaysChanged();
}

void LegacyAnnotationViewModel::overlayViewDidModifyOverlay(const QRectF& object,
                                                            const QRectF& newRect) {
    SV_LOG_DEBUG(QStringLiteral("overlay %1 got new rectangle %2")
                     .arg(overlayRectString(object), overlayRectString(newRect)));
    m_overlays.removeAll(object);
    m_overlays << newRect;
    m_overlay.reloadData();
    Q_EMIT overlaysChanged();
}

void LegacyAnnotationViewModel::overlayViewDidDeleteOverlay(const QRectF& object) {
    SV_LOG_DEBUG(QStringLiteral("overlay %1 deleted").arg(overlayRectString(object)));
    m_overlays.removeAll(object);
    m_overlay.reloadData();
    Q_EMIT overlaysChanged();
}

void LegacyAnnotationViewModel::overlaySelectionDidChange() {
    SV_LOG_DEBUG(QStringLiteral("notification: selection of %1 changed").arg(QLatin1String(kName)));
    m_overlay.reloadData();
    m_overlay.setState(VonnOverlayRules::remove);
    Q_EMIT overlaysChanged();
}

void LegacyAnnotationViewModel::singleClick() {
    SV_LOG_DEBUG(QStringLiteral("singleClick: %1").arg(m_overlay.clickedOverlay()));
}

void LegacyAnnotationViewModel::doubleClick() {
    SV_LOG_DEBUG(QStringLiteral("doubleClick: %1").arg(m_overlay.clickedOverlay()));
}

void LegacyAnnotationViewModel::rightClick() {
    const int clicked = m_overlay.clickedOverlay();
    SV_LOG_DEBUG(QStringLiteral("rightClick: %1").arg(clicked));
    if (clicked >= 0)
        m_overlay.selectOverlayIndexes({clicked}, false);
}

} // namespace sv
