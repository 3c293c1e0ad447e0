#pragma once

// Copies a link at once and, in the background, puts its short form in its place. The short
// form replaces the clipboard only while the clipboard still holds the text that was copied, so
// whatever the user copied in the meantime stays. Callers keep their own status texts and
// notifications; this only moves text to and from the clipboard.

#include "platform/Error.h"

#include <QString>
#include <functional>

namespace sv {

struct LinkCopyOptions {
    // The text is a freshly presigned link: the maker's service sees it Base64-encoded.
    bool icloudShorten = false;
    // Instead of shortening, the copy becomes the text with every "dl=0" turned into "raw=1"
    // (a Dropbox link that serves the file itself).
    bool dropboxRaw = false;
    // The connection whose shortener choice applies (empty: the global choice).
    QString connectionId;
    QString filename;
    // Replaces the shortener (tests, svtool); called on a global queue.
    std::function<Result<QString>(const QString& text)> shorten;
    // Runs on the main thread once the background step has ended: the text now on the clipboard
    // because of this copy (the first text when nothing replaced it).
    std::function<void(const QString& onClipboard)> done;
};

class LinkCopy {
public:
    // Copies `text` on the main thread, then shortens it (or rewrites it) on a global queue.
    static void copyThenShorten(const QString& text, LinkCopyOptions options = {});
    // Copies `text` on the main thread and nothing more.
    static void copy(const QString& text);
    // On the main thread: puts `replacement` on the clipboard when it still holds `copied`.
    // `done` (optional) hears whether it did.
    static void replaceIfStillHeld(const QString& copied, const QString& replacement,
                                   std::function<void(bool replaced)> done = {});
    // Every "dl=0" of a Dropbox link turned into "raw=1".
    static QString dropboxRawLink(const QString& link);
};

} // namespace sv
