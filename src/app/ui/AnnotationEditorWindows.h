#pragma once

// The annotation editors of the running application: each opened image gets an editor window
// of its own, kept in the list of open editors until it closes; the last one to close removes
// the files dragged out of the editors. The older annotation window is opened by whoever
// installs the editors.

#include "annotation/editor/AnnotationViewModel.h"
#include "capture/AnnotationLaunch.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace sv {

class AnnotationEditorWindow;

class AnnotationEditorWindows final : public AnnotationEditors {
public:
    using LegacyOpener = std::function<void(const QImage& image, const QString& path)>;
    explicit AnnotationEditorWindows(LegacyOpener openLegacy = {})
        : m_openLegacy(std::move(openLegacy)) {}

    void openEditor(const QImage& image, UploadCallback upload, const QString& filename,
                    bool pretty) override;
    void openLegacyEditor(const QImage& image, const QString& path) override;

    // A new editor window, not yet shown, entered in the list until it closes.
    static AnnotationEditorWindow* create(const QImage& image, AnnotationViewModel::Upload upload,
                                          const QString& filename, bool pretty);
    // The open editor windows, oldest first.
    static const QList<QPointer<AnnotationEditorWindow>>& annotationNewWindows();

private:
    LegacyOpener m_openLegacy;
};

} // namespace sv
