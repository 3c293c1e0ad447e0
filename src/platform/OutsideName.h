#pragma once

// Names that came from outside (a language model's answer, a link's `name=`, the share
// extension's file name header, a record from the sync folder, an imported connection), made
// harmless before they name a file or are shown.

#include <QString>

namespace sv {

// A text without control characters (C0, DEL, C1) and bidirectional marks, embeddings,
// overrides and isolates: a NUL would cut the text short where it reaches the file system, an
// escape sequence would drive a terminal that shows a log, an override shows a text other than
// the real one. Everything else stays.
QString outsideText(const QString& text);

// A file name: the outside text, of a path only its last name (no folder, no "." or ".."), then
// without its leading dots and dashes (no hidden file, nothing that reads as an option).
// Everything else, the extension included, stays.
QString outsideName(const QString& name);

} // namespace sv
