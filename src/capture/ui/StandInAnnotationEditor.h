#pragma once

// The editor windows until the annotation editor lands: a window showing the image with an
// Upload button that hands the image back unchanged.

#include "capture/AnnotationLaunch.h"

namespace sv {

class StandInAnnotationEditors final : public AnnotationEditors {
public:
    void openEditor(const QImage& image, UploadCallback upload, const QString& filename,
                    bool pretty) override;
    void openLegacyEditor(const QImage& image, const QString& path) override;
};

} // namespace sv
