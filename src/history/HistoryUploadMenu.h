#pragma once

// The menu of an upload row of the history list, as rows (MenuRow) and the actions their names
// stand for. With fewer than two uploads selected it is the row's own menu; with two or more it
// acts on the selection, whichever row was clicked. Built afresh each time it opens. The tag
// entries (one per tag, checked while an upload they act on carries it) also fill the tool
// bar's tags menu.

#include "history/HistoryRecordActions.h"
#include "platform/MenuRow.h"

#include <vector>

namespace sv {

class HistoryUploadMenu {
public:
    using UploadPtr = HistoryStore::UploadPtr;

    HistoryUploadMenu(HistoryRecordActions& actions, UploadPtr upload);

    // True when the menu acts on the selection.
    bool selectionForm() const { return m_selection; }
    std::vector<MenuRow> rows() const;
    // Runs the entry of that name; false for a name that is no enabled entry of the menu.
    bool perform(const QString& name);

    // One entry per tag of the store ("No tags found." without any, "Could not read the tags."
    // when reading them failed), never none; `uploads` empty stands for
    // the selection. `enabled` false greys every tag entry.
    static std::vector<MenuRow> tagToggles(HistoryRecordActions& actions,
                                           const QList<UploadPtr>& uploads, bool enabled = true);
    // Adds the tag to the uploads, or takes it off all of them when one carries it; false for a
    // name that is no tag entry.
    static bool toggleTag(HistoryRecordActions& actions, const QList<UploadPtr>& uploads,
                          const QString& name);
    static QString tagEntryName(const QString& identifier) { return QStringLiteral("tag:") + identifier; }

    // The first ten selected uploads are named.
    static constexpr int kNamedUploads = 10;

private:
    std::vector<MenuRow> singleRows() const;
    std::vector<MenuRow> selectionRows() const;
    static const MenuRow* find(const std::vector<MenuRow>& rows, const QString& name);

    HistoryRecordActions& m_actions;
    UploadPtr m_upload;
    QList<UploadPtr> m_selected;
    bool m_selection = false;
};

} // namespace sv
