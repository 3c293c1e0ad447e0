#include "app/ui/AnnotationEditorWindows.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"

namespace sv {

namespace {

QList<QPointer<AnnotationEditorWindow>>& openWindows() {
    static QList<QPointer<AnnotationEditorWindow>> windows;
    return windows;
}

} // namespace

const QList<QPointer<AnnotationEditorWindow>>& AnnotationEditorWindows::annotationNewWindows() {
    return openWindows();
}

AnnotationEditorWindow* AnnotationEditorWindows::create(const QImage& image,
                                                        AnnotationViewModel::Upload upload,
                                                        const QString& filename, bool pretty) {
    auto* model = new AnnotationViewModel(image, std::move(upload), filename, pretty);
    auto* window = new AnnotationEditorWindow(model);
    openWindows().append(window);
    window->setOnClosed([window] {
        openWindows().removeAll(window);
        openWindows().removeAll(nullptr);
        if (openWindows().isEmpty())
            removeDragFiles();
    });
    return window;
}

void AnnotationEditorWindows::openEditor(const QImage& image, UploadCallback upload,
                                         const QString& filename, bool pretty) {
    AnnotationEditorWindow* window = create(
        image,
        [upload](const QImage& rendered, std::function<void(bool)> done) {
            if (upload)
                upload(rendered, std::move(done));
            else
                done(false);
        },
        filename, pretty);
    window->show();
    window->raise();
    window->activateWindow();
}

void AnnotationEditorWindows::openLegacyEditor(const QImage& image, const QString& path) {
    if (m_openLegacy)
        m_openLegacy(image, path);
}

} // namespace sv
