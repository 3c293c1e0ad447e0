#pragma once

// A drag's data as the drop router reads it: the local files of its `text/uri-list` in order, or
// else its one text (a link that is not a local file becomes the link, with the image data a web
// page drags along), and the keys held at the drop (Alt is Option, Ctrl is Command).

#include "popover/DropRouter.h"

#include <Qt>

class QMimeData;

namespace sv::dropmime {

DropInput input(const QMimeData& data, DropTarget target, Qt::KeyboardModifiers modifiers,
                bool overTarget);

} // namespace sv::dropmime
