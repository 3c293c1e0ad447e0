#pragma once

// One entry of the history's filter lists (a file type, a connection, a tag, a fixed filter or a
// device). Items have no equality of their own: two items are the same only when they are the
// same object, so lists and selections hold shared pointers and compare those.

#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

namespace sv {

struct HistoryFilterItem;
using HistoryFilterItemPtr = std::shared_ptr<HistoryFilterItem>;
using HistoryFilterItems = QList<HistoryFilterItemPtr>;

struct HistoryFilterItem {
    enum Type { FileType = 0, Connection = 1, Tag = 2, FixedFilter = 3, Device = 4 };

    bool primary = false; // a section header
    int type = FileType;
    QString title;
    QString value; // what the filter matches: extension, connection key, tag id, fixed name, device
    QString icon;  // the file type for kind 0; else the name of a bundled image or a symbol
    QString connectionType; // a connection's `uploadMethod` (its mark or symbol in the sidebar)
    HistoryFilterItems children;

    static HistoryFilterItemPtr make(int type, const QString& title, const QString& value,
                                     const QString& icon);

    // The desktop's icon for the file type named by `icon` (null when the theme has none).
    // Needs a QGuiApplication.
    QIcon getOsIcon() const;
    // The file type's icon for kind 0 when there is one; otherwise the bundled image named by
    // `icon`, or for a file type "_blank" (a blank page) when there is no such image; a null
    // icon for the other kinds.
    QIcon getIcon() const;
};

// A selection of items, each object at most once, in the order chosen.
using HistoryFilterSelection = QList<HistoryFilterItemPtr>;

} // namespace sv
