#pragma once

// svtool annotate …: the annotation editor's model and state from a shell.

#include "Command.h"

namespace sv::tool {

// annotate undo --scene S --script F
int annotateUndo(const Args& args);
// annotate crop --scene S --rect x,y,w,h [--then reset]
int annotateCrop(const Args& args);

} // namespace sv::tool
