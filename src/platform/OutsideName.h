#pragma once

// A file name that came from outside (a language model's answer, a link's `name=`, the share
// extension's file name header), made harmless before a file is named after it: control
// characters (C0, DEL, C1) and the bidirectional marks, embeddings, overrides and isolates are
// removed (a NUL would otherwise cut the name short where it reaches the file system, an
// override shows a name other than the real one), then the leading dots and dashes go (no hidden
// file, nothing that reads as an option). Everything else, the extension included, stays.

#include <QString>

namespace sv {

QString outsideName(const QString& name);

} // namespace sv
