// The tag operations of HistoryViewModel: each saves, drops the TAGS cache and tells every
// history view model ("historyReload"), except adding and removing a tag on uploads, which save
// once and refetch.
#include "history/HistoryViewModel.h"
#include "platform/NotificationNames.h"
#include "store/services/RandomString.h"

namespace sv {
namespace {

constexpr qsizetype kMaxTagName = 255;

} // namespace

QString HistoryViewModel::tagName(const QString& name) {
    if (name.size() <= kMaxTagName)
        return name;
    qsizetype length = kMaxTagName;
    // Never half of a character outside the basic plane.
    if (name.at(length - 1).isHighSurrogate() && name.at(length).isLowSurrogate())
        --length;
    return name.left(length);
}

void HistoryViewModel::announceTags() {
    m_center.post(notes::historyReload);
}

void HistoryViewModel::tagsChanged() {
    m_store.save();
    m_tagLabels.reset();
    announceTags();
}

void HistoryViewModel::createTag(const QString& name) {
    if (name.isEmpty())
        return;
    const TagPtr tag = m_store.newTag();
    tag->identifier = randomAlphanumericString(16);
    tag->name = tagName(name);
    tag->color = QStringLiteral("tag");
    tagsChanged();
}

void HistoryViewModel::deleteTag(const QString& identifier) {
    if (identifier.isEmpty())
        return;
    const TagPtr tag = m_store.tagById(identifier);
    if (!tag)
        return;
    for (const HistoryStore::TagRulePtr& rule : m_store.rulesForTag(identifier))
        m_store.deleteTagRule(rule);
    m_store.deleteTag(tag);
    m_store.save();
    m_tagLabels.reset();
    m_cachedFilterItems.clear();
    announceTags();
}

void HistoryViewModel::setTagColor(const QString& identifier, const QString& symbol) {
    if (identifier.isEmpty() || symbol.isEmpty())
        return;
    if (const TagPtr tag = m_store.tagById(identifier))
        updateTagColor(tag, symbol);
}

void HistoryViewModel::updateTagColor(const TagPtr& tag, const QString& symbol) {
    if (!tag)
        return;
    tag->color = symbol.isEmpty() ? QStringLiteral("tag") : symbol;
    m_tagLabels.reset();
    m_store.save();
    announceTags();
}

void HistoryViewModel::renameTag(const QString& identifier, const QString& name) {
    if (identifier.isEmpty() || name.isEmpty())
        return;
    const TagPtr tag = m_store.tagById(identifier);
    if (!tag)
        return;
    tag->name = tagName(name);
    tagsChanged();
}

void HistoryViewModel::addTag(const TagPtr& tag, const QList<UploadPtr>& uploads) {
    if (!tag)
        return;
    for (const UploadPtr& upload : uploads)
        if (upload)
            upload->tags.insert(tag->identifier);
    m_store.save();
    reapplyFilter();
}

void HistoryViewModel::removeTag(const TagPtr& tag, const QList<UploadPtr>& uploads) {
    if (!tag)
        return;
    for (const UploadPtr& upload : uploads)
        if (upload)
            upload->tags.remove(tag->identifier);
    m_store.save();
    reapplyFilter();
}

} // namespace sv
