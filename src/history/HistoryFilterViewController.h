#pragma once

// The filter outline of the list-style history window: two sections, "File Type" and
// "Connection", whose entries come from the delegate (the window's model) each time update()
// runs. Selecting entries hands the selected extensions and connection keys to the delegate:
// alternatives within a section, both sections restricting together. Main thread.

#include "history/HistoryFilterItem.h"
#include "platform/Dict.h"

#include <QStringList>
#include <utility>

namespace sv {

class HistoryFilterViewDelegate {
public:
    virtual ~HistoryFilterViewDelegate() = default;
    // Extensions to offer, in display order.
    virtual QStringList listOfKnownFileTypes() = 0;
    // Connections to offer (key and record), in display order.
    virtual QList<std::pair<QString, Dict>> listOfConnections() = 0;
    // The outline shows its items again, then expands every section.
    virtual void updateFilter() = 0;
    virtual void expandFilter() = 0;
    virtual void filterFor(const QStringList& extensions, const QStringList& connections) = 0;
};

class HistoryFilterViewController {
public:
    explicit HistoryFilterViewController(HistoryFilterViewDelegate* delegate);

    // The two sections, "File Type" first.
    const HistoryFilterItems& dataSource() const { return m_dataSource; }
    const HistoryFilterItemPtr& fileTypes() const { return m_dataSource.at(0); }
    const HistoryFilterItemPtr& connections() const { return m_dataSource.at(1); }

    // Both sections filled anew, then the delegate's updateFilter and expandFilter.
    void update();
    void updateKnownFileTypes();
    void updateConnections();

    // Section headers cannot be selected.
    static bool shouldSelectItem(const HistoryFilterItemPtr& item) {
        return item && !item->primary;
    }
    // The items selected, in the outline's row order.
    void outlineViewSelectionDidChange(const HistoryFilterItems& selected);

private:
    HistoryFilterViewDelegate* m_delegate;
    HistoryFilterItems m_dataSource;
};

} // namespace sv
