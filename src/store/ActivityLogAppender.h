#pragma once

// Appends events to a stored activity log without decoding the events already in it: the new
// archive is the stored one with the new objects let in. The log's writer numbers objects as it
// finishes them, children first, so the stored events' objects keep their bytes apart from their
// references, which move by the number of new events; only the references are rewritten, and the
// result is byte for byte what encoding all the events again gives.
//
// It works on archives in the layout the log itself writes, and checks that layout as it goes,
// every stored event included, so that what it accepts is what decoding would accept. For
// anything else (an archive from elsewhere, a damaged file, a list that outgrows its reference
// size, a text holding a NUL character) it declines, and the caller decodes and writes the
// whole list instead.

#include "store/ActivityLogEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <optional>

namespace sv {

class ActivityLogAppender {
public:
    ActivityLogAppender() = delete;

    // Writes the archive of the events of `archive` followed by `events` to `out`, through a
    // buffer of its own (the archive can be a file mapped into memory). False when it declines
    // or `out` fails; `out` may then hold part of an archive and is to be discarded.
    static bool append(QByteArrayView archive, const QList<ActivityLogEvent>& events,
                       QIODevice& out);
    // The same into memory.
    static std::optional<QByteArray> append(QByteArrayView archive,
                                            const QList<ActivityLogEvent>& events);
};

} // namespace sv
