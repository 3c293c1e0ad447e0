#include "history/HistoryFilterViewController.h"

#include "history/ListHistoryTexts.h"
#include "popover/PopoverLook.h"

namespace sv {
namespace {

HistoryFilterItemPtr section(const QString& title) {
    auto item = HistoryFilterItem::make(HistoryFilterItem::FileType, title, QString(), QString());
    item->primary = true;
    return item;
}

} // namespace

HistoryFilterViewController::HistoryFilterViewController(HistoryFilterViewDelegate* delegate)
    : m_delegate(delegate)
    , m_dataSource{section(listhistorytexts::fileTypeSection()),
                   section(listhistorytexts::connectionSection())} {}

void HistoryFilterViewController::update() {
    updateKnownFileTypes();
    updateConnections();
    m_delegate->updateFilter();
    m_delegate->expandFilter();
}

void HistoryFilterViewController::updateKnownFileTypes() {
    HistoryFilterItems children;
    for (const QString& extension : m_delegate->listOfKnownFileTypes())
        children << HistoryFilterItem::make(HistoryFilterItem::FileType, extension, extension,
                                            extension);
    fileTypes()->children = children;
}

void HistoryFilterViewController::updateConnections() {
    HistoryFilterItems children;
    // Every entry of this outline is of kind 0; the section tells what its value is.
    for (const auto& [key, record] : m_delegate->listOfConnections()) {
        HistoryFilterItemPtr item = HistoryFilterItem::make(HistoryFilterItem::FileType,
                                                            dict::getString(record, QStringLiteral("name")), key,
                                                            popoverlook::smallImageNameForConnection(record));
        item->connectionType = dict::getString(record, QStringLiteral("uploadMethod"));
        children << item;
    }
    connections()->children = children;
}

void HistoryFilterViewController::outlineViewSelectionDidChange(
    const HistoryFilterItems& selected) {
    QStringList extensions;
    QStringList connectionKeys;
    for (const HistoryFilterItemPtr& item : selected) {
        if (fileTypes()->children.contains(item))
            extensions << item->value;
        else if (connections()->children.contains(item))
            connectionKeys << item->value;
    }
    m_delegate->filterFor(extensions, connectionKeys);
}

} // namespace sv
