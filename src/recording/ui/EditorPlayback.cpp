#include "recording/ui/EditorPlayback.h"

#include "platform/Modules.h"

namespace sv {

std::unique_ptr<EditorPlayback> EditorPlayback::open(const QString& path) {
    const auto* m = modules::load<EditorPlaybackModule>("editorvideo");
    return m ? std::unique_ptr<EditorPlayback>(m->open(path)) : nullptr;
}

} // namespace sv
