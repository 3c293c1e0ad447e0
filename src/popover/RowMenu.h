#pragma once

// The context menu of a popover row, as data: built afresh for every opening from the row's
// history entry (or, for an aborted row, its dictionary). The widget turns it into a QMenu and
// svtool prints it; every entry's `action` names one of the row actions (RowActions.h).

#include "store/Upload.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sv {

struct RowMenuItem {
    QString title;
    QString action; // empty: the entry is disabled (or only opens its submenu)
    QString toolTip;
    bool enabled = true;
    bool separator = false;
    bool shareServices = false; // the "Share URL" submenu, filled after the menu opens
    QList<RowMenuItem> submenu;

    static RowMenuItem separatorItem();
    bool operator==(const RowMenuItem&) const = default;
};

// What the menu depends on besides the entry.
struct RowMenuFacts {
    enum class Kind { Finished, Running, Queued, Aborted } kind = Kind::Finished;
    bool encrypted = false;        // the payload's "encryptedUpload"
    bool localFileExists = false;  // `localUrl` names an existing file
    bool shortenerEnabled = false; // a shortener is chosen for every upload ("shortener_5" > 0)
};

namespace rowmenu {

// Connection types whose links the access-restriction service cannot take.
const QStringList& unrestrictableTypes();
// The entry counts as an image for the menu: `isImage`, or a "mov", "mp4" or "pdf" file name
// (exactly those, in lower case).
bool imageLike(const Upload& entry);
// The title of the delete entry for a connection type.
QString deleteTitle(const QString& uploadType);
// The entries of a row; none for a running or queued row.
QList<RowMenuItem> build(const Upload& entry, const RowMenuFacts& facts);

} // namespace rowmenu

} // namespace sv
