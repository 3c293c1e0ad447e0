#include "annotation/editor/ExportRendering.h"

#include "annotation/canvas/AnnotationCanvasMetrics.h"
#include "annotation/canvas/LayerPainting.h"
#include "annotation/editor/EditorState.h"
#include "annotation/editor/EffectSources.h"
#include "annotation/editor/ExportTexts.h"
#include "annotation/items/AnnotationItemController.h"
#include "annotation/items/LoupeSourceReticleView.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/FilePanel.h"
#include "platform/Paths.h"
#include "store/services/ImageDpiEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

Error exportError(const QString& message) {
    return makeError(kAppErrorDomain, 1, message);
}

BackdropEnvironmentProvider& installedProvider() {
    static BackdropEnvironmentProvider provider;
    return provider;
}

bool paletteIsDark() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

// The effect source of an item: its cache entry when it was rendered for this canvas, else the
// bare picture.
std::optional<QImage> sourceFor(const EditorState& editor, const ShapeAnnotation& item) {
    const auto cached = editor.effectSourceCache.constFind(item.id);
    if (cached != editor.effectSourceCache.constEnd() &&
        QSizeF(cached->size()) == editor.originalImageSize)
        return *cached;
    return editor.underlyingCIImage;
}

QList<QString>& dragFolders() {
    static QList<QString> folders;
    return folders;
}

} // namespace

ExportLayers exportLayers(const QList<ShapeAnnotation>& annotations) {
    ExportLayers out;
    out.layers = canvasLayers(annotations);
    for (const ShapeAnnotation& a : annotations)
        if (!a.isHidden && a.shape == Tool::magnify && a.loupeSource)
            out.loupes << a;
    return out;
}

void paintFinishedItem(QPainter& painter, const ShapeAnnotation& item, QSizeF canvasSize,
                       const std::optional<QImage>& source) {
    AnnotationItemView v;
    v.kind = itemViewKind(item.shape);
    v.annotation = Binding<ShapeAnnotation>::constant(item);
    v.onSelect = [] {};
    v.canvasSize = canvasSize;
    if (v.kind == AnnotationItemView::Kind::shape) {
        v.underlyingCIImage = source;
        v.underlyingImageSize = canvasSize;
        v.realtime = true;
    }
    const std::unique_ptr<AnnotationItemController> view = makeItemController(std::move(v));
    view->paint(painter, view->drawContext(true));
}

void paintHighlightDimMask(QPainter& painter, const QList<ShapeAnnotation>& highlights,
                           QSizeF canvasSize, double dimOpacity) {
    const double alpha = std::clamp(std::isnan(dimOpacity) ? 0.0 : dimOpacity, 0.0, 1.0);
    const QRectF canvas(QPointF(0, 0), canvasSize);
    paintLayer(painter, canvas, [&](QPainter& p) {
        QColor black(Qt::black);
        black.setAlphaF(static_cast<float>(alpha));
        p.fillRect(canvas, black);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const ShapeAnnotation& h : highlights) {
            const QRectF frame = QRectF(h.origin, h.size).normalized();
            if (h.highlightShape == ImageClipShape::circle)
                p.drawEllipse(frame);
            else
                p.drawRect(frame);
        }
    });
}

void paintExportContent(QPainter& painter, EditorState& editor, QSizeF size) {
    const QRectF canvas(QPointF(0, 0), size);
    if (editor.viewHasLoaded && !editor.image.isNull()) {
        painter.save();
        QPainterPath clip;
        const double r = std::max(0.0, editor.backgroundInnerCornerRadius);
        clip.addRoundedRect(canvas, r, r);
        painter.setClipPath(clip, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fitted with its aspect kept, centred.
        const QSizeF shown = QSizeF(editor.image.size()).scaled(size, Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(canvas.center() - QPointF(shown.width() / 2, shown.height() / 2), shown),
            editor.image);
        painter.restore();
    }
    const ExportLayers l = exportLayers(editor.annotations);
    for (const ShapeAnnotation& a : l.loupes) {
        AnnotationItemView v;
        v.annotation = Binding<ShapeAnnotation>::constant(a);
        v.canvasSize = size;
        v.onSelect = [] {};
        const LoupeSourceReticleView reticle(std::move(v), LoupeReticleRole::underlay, false);
        reticle.paint(painter, reticle.drawContext(true));
    }
    const auto items = [&](const QList<ShapeAnnotation>& list) {
        for (const ShapeAnnotation& a : list)
            paintFinishedItem(painter, a, size, sourceFor(editor, a));
    };
    items(l.layers.below);
    items(l.layers.effectsAbove);
    if (!l.layers.highlights.isEmpty())
        paintHighlightDimMask(painter, l.layers.highlights, size, editor.highlightDim());
    items(l.layers.othersAbove);
    items(l.layers.highlights);
}

void setBackdropEnvironmentProvider(BackdropEnvironmentProvider provider) {
    installedProvider() = std::move(provider);
}

BackdropEnvironment backdropEnvironment(EditorState& editor) {
    if (installedProvider())
        return installedProvider()(editor);
    BackdropEnvironment env = BackdropEnvironment::fromSettings(editor.defaults(), paletteIsDark());
    env.scale = AnnotationCanvasMetrics::currentBackingScaleFactor();
    return env;
}

std::optional<QImage> renderAnnotatedImage(EditorState& editor, bool /*realtime*/) {
    runPendingEffectCacheRebuild(editor.effectCacheThrottle());
    if (!effectSourcesCoverTheirEffects(editor, editor.annotations))
        editor.rebuildEffectSourceCache();
    const QSizeF size = editor.originalImageSize;
    const double p = editor.backgroundPadding;
    const std::optional<GradientType> backdrop = editor.selectedBackground;
    return AnnotationCanvasMetrics::renderToImage(
        size.width(), size.height(), [&](QPainter& painter) {
            const QRectF canvas(QPointF(0, 0), size);
            if (backdrop) {
                const BackdropEnvironment env = backdropEnvironment(editor);
                paintLayer(painter, canvas, [&](QPainter& b) {
                    QPainterPath clip;
                    const double r = std::max(0.0, editor.backgroundCornerRadius);
                    clip.addRoundedRect(canvas, r, r);
                    b.setClipPath(clip);
                    paintBackdrop(b, canvas, *backdrop, env);
                });
            }
            const double s = size.width() > 0 ? (size.width() - 2 * p) / size.width() : 1;
            // A margin of half the width or more leaves no room (and would mirror the content).
            if (!(s > 0))
                return;
            painter.save();
            painter.translate(canvas.center());
            painter.scale(s, s);
            painter.translate(-canvas.center());
            paintExportContent(painter, editor, size);
            painter.restore();
        });
}

void uploadAnnotatedImage(EditorState& editor) {
    const std::optional<QImage> image = renderAnnotatedImage(editor, true);
    if (image && editor.uploadCallback)
        editor.uploadCallback(*image);
}

bool copyAnnotatedImage(EditorState& editor) {
    const std::optional<QImage> image = renderAnnotatedImage(editor, true);
    if (!image)
        return false;
    const QByteArray png = pngDataWithEmbeddedDPI(std::move(*image), mainScreenDpi());
    if (png.isEmpty())
        return false;
    Clipboard::shared()->setData(QStringLiteral("image/png"), png);
    return true;
}

Status savePngAtomically(QImage image, const QString& path, double dpi) {
    const QByteArray data = pngDataWithEmbeddedDPI(std::move(image), dpi);
    if (data.isEmpty())
        return exportError(exporttexts::encodeFailed());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return exportError(exporttexts::writeFailed(path, out.errorString()));
    if (out.write(data) != data.size() || !out.commit()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return exportError(exporttexts::writeFailed(path, reason));
    }
    return {};
}

Status saveAnnotatedImage(EditorState& editor, const QString& path, double dpi) {
    const std::optional<QImage> image = renderAnnotatedImage(editor, true);
    if (!image)
        return exportError(exporttexts::renderFailed());
    return savePngAtomically(std::move(*image), path, dpi);
}

QString pngSavePath(const QString& path) {
    static const QStringList others{QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                    QStringLiteral("gif"),  QStringLiteral("bmp"),
                                    QStringLiteral("tif"),  QStringLiteral("tiff"),
                                    QStringLiteral("webp"), QStringLiteral("heic")};
    QString base = path;
    if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        base.chop(4);
    const qsizetype dot = base.lastIndexOf(u'.');
    const qsizetype slash = base.lastIndexOf(u'/');
    if (dot > slash + 1 && others.contains(base.mid(dot + 1).toLower()))
        base.truncate(dot);
    return base + QStringLiteral(".png");
}

void showSavePanel(EditorState& editor, std::function<void(const QString& path)> done) {
    FilePanelRequest request;
    request.mode = FilePanelMode::Save;
    request.title = exporttexts::savePanelTitle();
    request.suggestedName = editor.filename;
    request.suffixes = {QStringLiteral("png")};
    // The completion runs against the editor as it is then; an editor closed meanwhile saves
    // nothing.
    QPointer<QObject> alive = editor.lifetime();
    FilePanel::shared()->present(
        request, [&editor, alive, done = std::move(done)](const QString& path) {
            if (path.isEmpty() || !alive) {
                if (done)
                    done({});
                return;
            }
            const QString target = pngSavePath(path);
            const Status saved = saveAnnotatedImage(editor, target, mainScreenDpi());
            if (!saved)
                showWarning(QStringLiteral("annotation-save-failed"),
                            exporttexts::saveFailedTitle(), saved.error().message);
            if (done)
                done(saved ? target : QString());
        });
}

QString dragFileName(const QString& filename) {
    QString name = filename;
    name.remove(u'/');
    name.remove(QChar(0));
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    const QString suffix = QStringLiteral(".png");
    while (!name.isEmpty() && (name + suffix).toUtf8().size() > 200)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("image");
    return name + suffix;
}

void removeDragFiles() {
    for (const QString& folder : std::as_const(dragFolders()))
        QDir(folder).removeRecursively();
    dragFolders().clear();
}

void removeDragFilesAtExit() {
    static const bool registered = [] {
        qAddPostRoutine(removeDragFiles);
        return true;
    }();
    (void)registered;
}

Result<QString> writePrivateImageCopy(const QImage& image, const QString& filename, double dpi,
                                      bool replacePrevious) {
    if (replacePrevious)
        removeDragFiles();
    const QByteArray data = pngDataWithEmbeddedDPI(image, dpi);
    if (data.isEmpty())
        return exportError(exporttexts::dragFailed(exporttexts::encodeFailed()));
    const Result<QString> temporary = paths::temporaryFolder();
    if (!temporary)
        return temporary.error();
    QString folder;
    for (int attempt = 0; attempt < 8 && folder.isEmpty(); ++attempt) {
        const QString candidate =
            *temporary + QStringLiteral("drag-%1").arg(QRandomGenerator::system()->generate64(), 16,
                                                       16, QChar(u'0'));
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0)
            folder = candidate;
        else if (errno != EEXIST)
            return exportError(
                exporttexts::dragFailed(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (folder.isEmpty())
        return exportError(exporttexts::dragFailed(QStringLiteral("no free folder name")));
    dragFolders() << folder;
    const auto dropFolder = [&folder] {
        QDir(folder).removeRecursively();
        dragFolders().removeAll(folder);
    };
    const QString path = folder + u'/' + dragFileName(filename);
    const Result<int> fd = paths::createExclusiveFile(path, 0600);
    if (!fd) {
        dropFolder();
        return fd.error();
    }
    qsizetype written = 0;
    int writeErrno = 0;
    while (written < data.size()) {
        const ssize_t n =
            ::write(*fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            writeErrno = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    if (::close(*fd) != 0 && writeErrno == 0)
        writeErrno = errno;
    if (written != data.size() || writeErrno != 0) {
        dropFolder();
        return exportError(
            exporttexts::dragFailed(QString::fromLocal8Bit(std::strerror(writeErrno))));
    }
    return path;
}

Result<QString> writeDragFile(EditorState& editor, double dpi) {
    const std::optional<QImage> image = renderAnnotatedImage(editor, true);
    if (!image) {
        removeDragFiles();
        return exportError(exporttexts::dragFailed(exporttexts::renderFailed()));
    }
    return writePrivateImageCopy(*image, editor.filename, dpi, true);
}

} // namespace sv
