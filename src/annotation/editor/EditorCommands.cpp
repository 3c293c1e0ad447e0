// The editor's commands: the keys, the editing commands on the selection and the clipboard, and
// the pictures placed on the canvas from a file or the clipboard.
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/items/EditableShapeAnnotationView.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "store/services/ImageDpiEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace sv {

namespace {

const QString kPngType = QStringLiteral("image/png");
const QString kUriListType = QStringLiteral("text/uri-list");

// The first URL of a text/uri-list (comment lines skipped).
std::optional<QUrl> firstUrl(const QByteArray& uriList) {
    for (const QByteArray& raw : uriList.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return QUrl::fromEncoded(line);
    }
    return std::nullopt;
}

// The clipboard's image format: PNG when offered, else the first other image type.
QString clipboardImageType(const Clipboard& clipboard) {
    const QStringList formats = clipboard.formats();
    if (formats.contains(kPngType))
        return kPngType;
    for (const QString& f : formats)
        if (f.startsWith(QLatin1String("image/")))
            return f;
    return {};
}

bool isImageFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    return QImageReader::supportedImageFormats().contains(suffix);
}

} // namespace

std::shared_ptr<Clipboard> AnnotationViewModel::clipboard() const {
    return m_services.clipboard ? m_services.clipboard : Clipboard::shared();
}

std::shared_ptr<FilePanel> AnnotationViewModel::filePanel() const {
    return m_services.filePanel ? m_services.filePanel : FilePanel::shared();
}

// Keys.

const QList<AnnotationViewModel::Shortcut>& AnnotationViewModel::shortcuts() {
    static const QList<Shortcut> table = [] {
        QList<Shortcut> t;
        const auto add = [&t](const QKeySequence& keys,
                              std::function<void(AnnotationViewModel&)> action) {
            t << Shortcut{keys, std::move(action)};
        };
        add(QKeySequence(Qt::Key_Escape), [](AnnotationViewModel& vm) { vm.handleEscape(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_Escape),
            [](AnnotationViewModel& vm) { vm.handleEscape(); });
        for (Tool tool : allCases<Tool>()) {
            const QString key = editortexts::toolShortcut(tool);
            if (!key.isEmpty())
                add(QKeySequence(key, QKeySequence::PortableText),
                    [tool](AnnotationViewModel& vm) { vm.selectToolByKey(tool); });
        }
        add(QKeySequence(Qt::CTRL | Qt::Key_U), [](AnnotationViewModel& vm) { vm.upload(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_C),
            [](AnnotationViewModel& vm) { vm.copySelectionOrImage(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_V),
            [](AnnotationViewModel& vm) { vm.pasteClipboardAnnotation(); });
        add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            [](AnnotationViewModel& vm) { vm.redo(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_Z), [](AnnotationViewModel& vm) { vm.undo(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_S), [](AnnotationViewModel& vm) { vm.save(); });
        add(QKeySequence(Qt::Key_Delete),
            [](AnnotationViewModel& vm) { vm.deleteSelectedAnnotation(); });
        // The zoom bar's keys.
        add(QKeySequence(Qt::CTRL | Qt::Key_0),
            [](AnnotationViewModel& vm) { vm.zoomToActualSize(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_Plus), [](AnnotationViewModel& vm) { vm.zoomIn(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [](AnnotationViewModel& vm) { vm.zoomIn(); });
        add(QKeySequence(Qt::CTRL | Qt::Key_Minus), [](AnnotationViewModel& vm) { vm.zoomOut(); });
        return t;
    }();
    return table;
}

bool AnnotationViewModel::runShortcut(const QKeySequence& keys) {
    for (const Shortcut& s : shortcuts())
        if (s.keys == keys) {
            s.action(*this);
            return true;
        }
    return false;
}

void AnnotationViewModel::selectToolByKey(Tool tool) {
    chooseTool(tool);
}

// Editing commands.

void AnnotationViewModel::handleEscape() {
    EditorState& e = *m_editor;
    if (e.editingTextAnnotationID) {
        const Shown before = shown();
        finishTextEditing();
        afterChange(before);
        return;
    }
    chooseTool(Tool::pointer);
}

void AnnotationViewModel::deleteSelectedAnnotation() {
    EditorState& e = *m_editor;
    if (!e.selectedAnnotationID || !e.annotation(*e.selectedAnnotationID))
        return;
    const Shown before = shown();
    const QUuid id = *e.selectedAnnotationID;
    e.pushUndoSnapshot();
    const auto it = std::find_if(e.annotations.begin(), e.annotations.end(),
                                 [&id](const ShapeAnnotation& a) { return a.id == id; });
    e.annotations.erase(it);
    e.selectedAnnotationID.reset();
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::copySelectionOrImage() {
    EditorState& e = *m_editor;
    if (e.selectedAnnotationID && !e.editingTextAnnotationID)
        if (const ShapeAnnotation* item = e.annotation(*e.selectedAnnotationID)) {
            e.clipboardAnnotation = item->withID(std::nullopt);
            return;
        }
    std::optional<QImage> image = renderAnnotatedImage(e, true);
    if (!image)
        return;
    const QByteArray png = pngDataWithEmbeddedDPI(std::move(*image), mainScreenDpi());
    if (png.isEmpty())
        return;
    const std::shared_ptr<Clipboard> board = clipboard();
    board->setContents(Clipboard::Item{{kPngType, png}});
}

void AnnotationViewModel::pasteClipboardAnnotation() {
    EditorState& e = *m_editor;
    if (!e.clipboardAnnotation || e.editingTextAnnotationID)
        return;
    const Shown before = shown();
    const ShapeAnnotation copy = translated(e.clipboardAnnotation->duplicate(), QPointF(10, 10));
    e.pushUndoSnapshot();
    e.annotations.append(copy);
    e.selectedAnnotationID = copy.id;
    e.clipboardAnnotation = copy;
    m_viewsStale = true;
    afterChange(before);
}

bool AnnotationViewModel::nudgeSelection(int key, GestureModifiers modifiers) {
    using Direction = EditableShapeAnnotationView::NudgeDirection;
    static const QHash<int, Direction> directions{{Qt::Key_Up, Direction::up},
                                                  {Qt::Key_Down, Direction::down},
                                                  {Qt::Key_Left, Direction::left},
                                                  {Qt::Key_Right, Direction::right}};
    EditorState& e = *m_editor;
    const auto direction = directions.find(key);
    if (direction == directions.end() || !e.selectedAnnotationID || e.editingTextAnnotationID ||
        pointerDown())
        return false;
    const Shown before = shown();
    bool moved = false;
    for (const auto& view : itemViews())
        if (auto* shape = dynamic_cast<EditableShapeAnnotationView*>(view.get());
            shape && shape->annotation().id == *e.selectedAnnotationID) {
            // The key reached the canvas, so the canvas has the focus: the item takes it.
            shape->takeFocus();
            moved = shape->nudge(*direction, modifiers) || moved;
        }
    if (!moved)
        return false;
    afterChange(before);
    return true;
}

void AnnotationViewModel::undo() {
    const Shown before = shown();
    m_editor->runUnlessEditingText([this] { m_editor->undo(); });
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::redo() {
    const Shown before = shown();
    m_editor->runUnlessEditingText([this] { m_editor->redo(); });
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::save() {
    showSavePanel(*m_editor);
}

// Pictures.

std::optional<QImage> AnnotationViewModel::decodeInsertedImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A 16384-pixel square at four bytes a pixel; the limit is checked again on what decodes.
    reader.setAllocationLimit(1024);
    const QSize declared = reader.size();
    const auto refuse = [](QSize size) {
        SV_LOG_WARNING(QStringLiteral("refused an image of %1 x %2 pixels")
                           .arg(size.width())
                           .arg(size.height()));
        Alert alert;
        alert.identifier = QString::fromLatin1(editortexts::imageTooLargeIdentifier);
        alert.title = QString::fromUtf8(editortexts::imageTooLargeTitle);
        alert.text = editortexts::imageTooLargeText(size, kMaxInsertedSide);
        alert.window = QStringLiteral("annotation-editor");
        AlertService::shared()->show(std::move(alert));
    };
    if (declared.width() > kMaxInsertedSide || declared.height() > kMaxInsertedSide) {
        refuse(declared);
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    if (image.width() > kMaxInsertedSide || image.height() > kMaxInsertedSide) {
        refuse(image.size());
        return std::nullopt;
    }
    return image;
}

void AnnotationViewModel::insertImageAnnotation(const QImage& picture, const QByteArray& bytes) {
    EditorState& e = *m_editor;
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    if (!(W > 1) || !(H > 1) || picture.isNull())
        return;
    const Shown before = shown();
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1;
    const double w = std::max(1.0, picture.width() / ratio);
    const double h = std::max(1.0, picture.height() / ratio);
    const double s = std::min(0.6 * W / w, 0.6 * H / h);
    QSizeF size = s > 1 ? QSizeF(w, h) : QSizeF(w * s, h * s);
    size = QSizeF(std::max(size.width(), 60.0), std::max(size.height(), 60.0));
    ShapeAnnotation a;
    a.shape = Tool::image;
    a.origin =
        QPointF(std::max(0.0, (W - size.width()) / 2), std::max(0.0, (H - size.height()) / 2));
    a.size = size;
    a.embeddedImageData = bytes;
    a.opacity = e.defaultImageOpacity;
    a.imageClipShape = e.defaultImageClipShape;
    a.shadow = e.defaultShadow;
    a.hasBorder = e.defaultHasBorder;
    e.pushUndoSnapshot();
    e.annotations.append(a);
    e.selectedAnnotationID = a.id;
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::chooseImageAnnotationFile() {
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = QString::fromUtf8(editortexts::chooseImageTitle);
    request.message = QString::fromUtf8(editortexts::chooseImageMessage);
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        request.suffixes << QString::fromLatin1(format);
    request.window = QStringLiteral("annotation-editor");
    QPointer<AnnotationViewModel> self(this);
    filePanel()->present(request, [self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        QFile file(path);
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxInsertedFileBytes ||
            !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        const std::optional<QImage> picture = decodeInsertedImage(bytes);
        if (!picture)
            return;
        QTimer::singleShot(0, self, [self, picture = *picture, bytes] {
            if (self)
                self->insertImageAnnotation(picture, bytes);
        });
    });
}

void AnnotationViewModel::pasteImageAnnotationFromPasteboard() {
    const std::shared_ptr<Clipboard> board = clipboard();
    const QString type = clipboardImageType(*board);
    if (!type.isEmpty()) {
        const std::optional<QImage> picture = decodeInsertedImage(board->data(type));
        if (picture) {
            // The picture is kept as PNG whatever format it came in.
            QByteArray png;
            QBuffer out(&png);
            out.open(QIODevice::WriteOnly);
            if (picture->save(&out, "PNG"))
                insertImageAnnotation(*picture, png);
            return;
        }
    }
    const std::optional<QUrl> url = firstUrl(board->data(kUriListType));
    if (!url)
        return;
    // The clipboard is outside input: only local files are read, never a network address.
    if (!url->isLocalFile()) {
        SV_LOG_INFO(QStringLiteral("ignored non-local URL"));
        return;
    }
    const QString path = url->toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxInsertedFileBytes)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (const std::optional<QImage> picture = decodeInsertedImage(bytes))
        insertImageAnnotation(*picture, bytes);
}

bool AnnotationViewModel::clipboardHasImage() const {
    const std::shared_ptr<Clipboard> board = clipboard();
    if (!clipboardImageType(*board).isEmpty())
        return true;
    const std::optional<QUrl> url = firstUrl(board->data(kUriListType));
    return url && url->isLocalFile() && isImageFile(url->toLocalFile());
}

} // namespace sv
