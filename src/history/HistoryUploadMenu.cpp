#include "history/HistoryUploadMenu.h"

#include "platform/DateText.h"
#include "history/HistoryMenuRows.h"
#include "history/HistoryTexts.h"

namespace sv {
namespace {

namespace t = historytexts;

using menurows::entry;
using menurows::info;
using menurows::separator;
using menurows::submenu;

} // namespace

HistoryUploadMenu::HistoryUploadMenu(HistoryRecordActions& actions, UploadPtr upload)
    : m_actions(actions)
    , m_upload(std::move(upload)) {
    // The form follows the number of selected uploads, not whether the row is among them.
    if (m_actions.model().selectedUploads().size() >= 2) {
        m_selection = true;
        m_selected = m_actions.model().selectedUploadRecords();
    }
}

std::vector<MenuRow> HistoryUploadMenu::rows() const {
    return m_selection ? selectionRows() : singleRows();
}

std::vector<MenuRow> HistoryUploadMenu::tagToggles(HistoryRecordActions& actions,
                                                   const QList<UploadPtr>& uploads, bool enabled) {
    std::vector<MenuRow> rows;
    const std::optional<QList<HistoryStore::TagPtr>> tags = actions.model().allTags();
    if (!tags) {
        rows.push_back(info(QStringLiteral("tagsUnreadable"), t::tagsUnreadable()));
        return rows;
    }
    if (tags->isEmpty()) {
        rows.push_back(info(QStringLiteral("noTags"), t::noTags()));
        return rows;
    }
    const QList<UploadPtr> effective =
        uploads.isEmpty() ? actions.model().selectedUploadRecords() : uploads;
    for (const HistoryStore::TagPtr& tag : *tags) {
        MenuRow row = entry(tagEntryName(tag->identifier), tag->name, enabled);
        row.checkable = true;
        row.checked = actions.uploadsHaveTag(effective, tag);
        rows.push_back(row);
    }
    return rows;
}

bool HistoryUploadMenu::toggleTag(HistoryRecordActions& actions, const QList<UploadPtr>& uploads,
                                  const QString& name) {
    if (!name.startsWith(QLatin1String("tag:")))
        return false;
    const HistoryStore::TagPtr tag = actions.model().store().tagById(name.mid(4));
    if (!tag)
        return false;
    const QList<UploadPtr> effective =
        uploads.isEmpty() ? actions.model().selectedUploadRecords() : uploads;
    if (actions.uploadsHaveTag(effective, tag))
        actions.model().removeTag(tag, effective);
    else
        actions.model().addTag(tag, effective);
    return true;
}

std::vector<MenuRow> HistoryUploadMenu::singleRows() const {
    const UploadPtr& u = m_upload;
    std::vector<MenuRow> rows;
    rows.push_back(info(QStringLiteral("name"), u ? u->originalFilename : QString()));
    rows.push_back(separator());
    rows.push_back(entry(QStringLiteral("openUrl"), t::openUrl()));
    rows.push_back(entry(QStringLiteral("copyUrl"), t::copyUrl()));
    if (u && !u->landingPageFolder.isEmpty())
        rows.push_back(entry(QStringLiteral("copyDirectUrl"), t::copyDirectUrl()));
    rows.push_back(entry(QStringLiteral("copyLongUrl"), t::copyLongUrl()));
    const bool supports = HistoryRecordActions::supportsRestrictedUrl(u);
    if (m_actions.isEncryptedUpload(u)) {
        rows.push_back(submenu(QStringLiteral("encryptedUpload"), t::encryptedUpload(),
                               {entry(QStringLiteral("copyDecryptionKey"), t::copyDecryptionKey()),
                                entry(QStringLiteral("copyUrlWithoutKey"), t::copyUrlWithoutKey())}));
    } else if (HistoryRecordActions::hasRestrictedUrl(u)) {
        std::vector<MenuRow> restricted{entry(QStringLiteral("copyRestrictedUrl"), t::copyRestrictedUrl())};
        if (HistoryRecordActions::hasTrackingUrl(u))
            restricted.push_back(entry(QStringLiteral("openTracking"), t::openTracking()));
        restricted.push_back(
            entry(QStringLiteral("createNewRestrictedUrl"), t::createNewRestrictedUrl(), supports));
        rows.push_back(submenu(QStringLiteral("restrictedUrl"), t::restrictedUrl(), restricted));
    } else {
        rows.push_back(entry(QStringLiteral("createRestrictedUrl"), t::createRestrictedUrl(), supports));
    }
    rows.push_back(separator());
    rows.push_back(submenu(QStringLiteral("tags"), t::tags(), tagToggles(m_actions, {u})));
    rows.push_back(separator());
    rows.push_back(entry(QStringLiteral("deleteFromServer"),
                         t::deleteFrom(HistoryRecordActions::uploadTypeName(u ? u->uploadType : QString()))));
    rows.push_back(entry(QStringLiteral("deleteFromHistory"), t::deleteFromHistory()));
    if (u && u->autodeleteDate.isValid()) {
        rows.push_back(separator());
        rows.push_back(info(QStringLiteral("scheduledHeading"), t::scheduledHeading()));
        rows.push_back(info(QStringLiteral("scheduledDate"),
                            t::scheduledLine(u->autodeleteType == 2, datetext::dateTime(u->autodeleteDate))));
        rows.push_back(entry(QStringLiteral("removeScheduledDeletion"), t::removeScheduledDeletion()));
    }
    return rows;
}

std::vector<MenuRow> HistoryUploadMenu::selectionRows() const {
    std::vector<MenuRow> rows;
    const qsizetype n = m_selected.size();
    for (qsizetype i = 0; i < n && i < kNamedUploads; ++i)
        rows.push_back(info(QStringLiteral("name%1").arg(i), m_selected.at(i)->originalFilename));
    if (n > kNamedUploads)
        rows.push_back(info(QStringLiteral("more"), t::moreUploads(n - kNamedUploads)));
    rows.push_back(separator());
    rows.push_back(entry(QStringLiteral("copyUrls"), t::copyUrls()));
    rows.push_back(submenu(QStringLiteral("tags"), t::tags(), tagToggles(m_actions, m_selected)));
    rows.push_back(separator());
    rows.push_back(entry(QStringLiteral("deleteUploads"), t::deleteUploads(n)));
    return rows;
}

const MenuRow* HistoryUploadMenu::find(const std::vector<MenuRow>& rows, const QString& name) {
    return menurows::find(rows, name);
}

bool HistoryUploadMenu::perform(const QString& name) {
    const MenuRow* row = find(rows(), name);
    if (!row || !row->enabled)
        return false;
    HistoryRecordActions& a = m_actions;
    if (m_selection) {
        if (name == QLatin1String("copyUrls"))
            a.copyUrls(m_selected);
        else if (name == QLatin1String("deleteUploads"))
            a.model().setBulkDeleteAlertVisible(true);
        else
            return toggleTag(a, m_selected, name);
        return true;
    }
    const UploadPtr& u = m_upload;
    if (name == QLatin1String("openUrl"))
        a.model().openUpload(u);
    else if (name == QLatin1String("copyUrl"))
        a.copyUrl(u, false, false);
    else if (name == QLatin1String("copyDirectUrl"))
        a.copyUrl(u, true, false);
    else if (name == QLatin1String("copyLongUrl"))
        a.copyUrl(u, true, true);
    else if (name == QLatin1String("copyDecryptionKey"))
        a.copyDecryptionKey(u);
    else if (name == QLatin1String("copyUrlWithoutKey"))
        a.copyUrlWithoutKey(u);
    else if (name == QLatin1String("copyRestrictedUrl"))
        a.copyRestrictedUrl(u);
    else if (name == QLatin1String("openTracking"))
        a.openTrackingUrl(u);
    else if (name == QLatin1String("createRestrictedUrl") || name == QLatin1String("createNewRestrictedUrl"))
        a.openRestrictedUrlWindow(u);
    else if (name == QLatin1String("deleteFromServer"))
        a.deleteFromServer(u);
    else if (name == QLatin1String("deleteFromHistory"))
        a.deleteFromHistory(u, false);
    else if (name == QLatin1String("removeScheduledDeletion"))
        a.removeScheduledDeletion(u);
    else
        return toggleTag(a, {u}, name);
    return true;
}

} // namespace sv
