#pragma once

// The annotation editors of the running application: each opened image gets an editor window
// of its own, kept in the list of open editors until it closes; the last one to close removes
// the files dragged out of the editors. The older annotation window is still the stand-in's.

#include "annotation/editor/AnnotationViewModel.h"
#include "capture/AnnotationLaunch.h"
#include "capture/ui/StandInAnnotationEditor.h"

#include <QList>
#include <QPointer>

namespace sv {

class AnnotationEditorWindow;

class AnnotationEditorWindows final : public AnnotationEditors {
public:
    void openEditor(const QImage& image, UploadCallback upload, const QString& filename,
                    bool pretty) override;
    void openLegacyEditor(const QImage& image, const QString& path) override;

    // A new editor window, not yet shown, entered in the list until it closes.
    static AnnotationEditorWindow* create(const QImage& image, AnnotationViewModel::Upload upload,
                                          const QString& filename, bool pretty);
    // The open editor windows, oldest first.
    static const QList<QPointer<AnnotationEditorWindow>>& annotationNewWindows();

private:
    StandInAnnotationEditors m_legacy;
};

} // namespace sv
