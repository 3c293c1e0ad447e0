// The tag-rule operations of HistoryViewModel and the tag manager's window.
#include "history/HistoryViewModel.h"
#include "platform/Log.h"
#include "store/services/AppLogging.h"
#include "store/services/RandomString.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace sv {

QList<HistoryViewModel::TagRulePtr> HistoryViewModel::rulesOfTag(const TagPtr& tag) {
    if (!tag || tag->identifier.isEmpty())
        return {};
    return m_store.rulesForTag(tag->identifier);
}

void HistoryViewModel::openTagManager() {
    if (!m_manageTagsWindow)
        m_manageTagsWindow = HistoryHelper::manageTagsWindow();
    if (m_manageTagsWindow)
        m_manageTagsWindow->showWindow();
    AppLogging::shared().track(QStringLiteral("tag_management"));
}

void HistoryViewModel::deleteTagRule(const TagRulePtr& rule) {
    if (!rule)
        return;
    m_store.deleteTagRule(rule);
    m_store.save();
    reapplyFilter();
}

void HistoryViewModel::createTagRule(const TagPtr& tag, const QString& extension,
                                     const QString& filename, std::optional<bool> isScreenshot,
                                     std::optional<bool> isImage,
                                     std::optional<bool> isLandingPage) {
    if (!tag)
        return;
    const TagRulePtr rule = m_store.newTagRule();
    if (!rule)
        return;
    rule->tag = tag->identifier;
    if (!extension.isEmpty())
        rule->extension = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    if (!filename.isEmpty())
        rule->filename = filename;
    rule->identifier = randomAlphanumericString(16);
    const auto condition = [](std::optional<bool> given, bool& value, bool& ignore) {
        ignore = !given.has_value();
        if (given)
            value = *given;
    };
    condition(isScreenshot, rule->isScreenshot, rule->ignoreIsScreenshot);
    condition(isImage, rule->isImage, rule->ignoreIsImage);
    condition(isLandingPage, rule->isLandingPage, rule->ignoreIsLandingPage);
    m_store.save();
    reapplyFilter();
}

void HistoryViewModel::applyTagRules() {
    if (m_applying)
        return;
    setApplying(true);
    auto pass = std::make_unique<ApplyPass>(m_store);
    pass->rules = m_store.tagRulesInEffect();
    m_applyPass = std::move(pass);
    // The keys come a page at a time, each with the slice that takes it, so that no turn
    // reads the whole history; the first page comes now, telling whether there is work.
    if (!m_applyPass->rules.isEmpty())
        fetchNextKeys();
    if (m_applyPass->next < m_applyPass->keys.size())
        QTimer::singleShot(0, this, [this] { applyNextSlice(); });
    else
        applyNextSlice();
}

void HistoryViewModel::fetchNextKeys() {
    ApplyPass& pass = *m_applyPass;
    // The keys not yet taken stay, the new page after them: each slice can be a whole one.
    pass.keys.remove(0, pass.next);
    pass.next = 0;
    Error error;
    if (const std::optional<QList<qint64>> keys =
            m_store.fetchHistoryKeys(pass.cursor, m_applySliceSize, &error)) {
        pass.keys += *keys;
        return;
    }
    SV_LOG_ERROR(QStringLiteral("Failed to fetch history: %1").arg(error.message));
    pass.cursor.done = true;
}

bool HistoryViewModel::ApplyPass::hasWork() const {
    return !rules.isEmpty() && (next < keys.size() || !cursor.done);
}

void HistoryViewModel::applyNextSlice() {
    ApplyPass& pass = *m_applyPass;
    // One turn's share: the page of keys it needs, if any, and the slice of them it applies.
    constexpr qint64 kTurnBudgetMs = 20;
    const QDeadlineTimer deadline(kTurnBudgetMs);
    if (pass.hasWork() && !pass.cursor.done && pass.keys.size() - pass.next < m_applySliceSize)
        fetchNextKeys();
    if (pass.hasWork() && pass.next < pass.keys.size()) {
        // The window stays live between slices: a tag deleted meanwhile is no longer given.
        QSet<QString> tags;
        for (const TagPtr& tag : m_store.tags())
            tags.insert(tag->identifier);
        QList<TagRulePtr> rules;
        for (const TagRulePtr& rule : std::as_const(pass.rules))
            if (tags.contains(rule->tag))
                rules.append(rule);
        // A slice of up to m_applySliceSize uploads, in one transaction; one that takes long
        // ends early, so that no turn holds the windows for long. Records in memory are written
        // by the save, with any other change waiting there, as one save of the pass would.
        const QList<qint64> slice = pass.keys.mid(pass.next, m_applySliceSize);
        pass.next += m_store.applyTagsForUploads(slice, rules, deadline);
        m_store.save();
    }
    if (pass.hasWork()) {
        QTimer::singleShot(0, this, [this] { applyNextSlice(); });
        return;
    }
    m_applyPass.reset();
    setApplying(false);
    Q_EMIT tagRulesApplied();
}

} // namespace sv
