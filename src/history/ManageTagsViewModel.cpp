#include "history/ManageTagsViewModel.h"

#include "history/ManageTagsTexts.h"

#include <QPointer>

namespace sv {

namespace texts = managetagstexts;

namespace {

// How a shown rule is named: its identifier, or its row for one that has none.
QString ruleKey(const TagRule& rule) {
    return rule.identifier.isEmpty() ? QStringLiteral("#%1").arg(rule.rowId) : rule.identifier;
}

} // namespace

QString ManageTagsViewModel::windowName() {
    return QStringLiteral("manage-tags");
}

ManageTagsViewModel::ManageTagsViewModel(std::unique_ptr<HistoryViewModel> history,
                                         std::shared_ptr<AlertService> alerts, QObject* parent)
    : WindowModel(texts::windowTitle(), QSize(400, 300), parent)
    , m_history(std::move(history))
    , m_alerts(std::move(alerts))
    , m_ruleSheet(new TagRuleSheetModel(this))
    , m_symbolPicker(new SymbolPickerModel(this)) {
    // The view follows every published change of its view model.
    connect(m_history.get(), &HistoryViewModel::countChanged, this, &ManageTagsViewModel::reload);
    connect(m_history.get(), &HistoryViewModel::applyingChanged, this,
            &ManageTagsViewModel::applyingChanged);
    connect(m_history.get(), &HistoryViewModel::tagRulesApplied, this,
            &ManageTagsViewModel::reload);
    connect(m_ruleSheet, &TagRuleSheetModel::cancelRequested, this,
            [this] { finishRuleSheet(false); });
    connect(m_ruleSheet, &TagRuleSheetModel::addRuleRequested, this,
            [this] { finishRuleSheet(true); });
    connect(m_symbolPicker, &SymbolPickerModel::symbolChanged, this,
            [this] { setTagIcon(m_symbolPicker->symbol()); });
    connect(m_symbolPicker, &WindowModel::closeRequested, this,
            [this] { setShowingIconAlert(false); });
    reload();
}

ManageTagsViewModel::~ManageTagsViewModel() = default;

QString ManageTagsViewModel::navigationTitle() const {
    return texts::navigationTitle();
}
QString ManageTagsViewModel::emptyText() const {
    return m_unreadable ? texts::tagsUnreadable() : texts::emptyText();
}
QString ManageTagsViewModel::addTagTitle() const {
    return texts::addTag();
}
QString ManageTagsViewModel::addTagSymbol() const {
    return texts::plusSymbol();
}
QString ManageTagsViewModel::addRuleTitle() const {
    return texts::addRuleEllipsis();
}
QString ManageTagsViewModel::renameTitle() const {
    return texts::renameEllipsis();
}
QString ManageTagsViewModel::deleteTitle() const {
    return texts::deleteTitle();
}
QString ManageTagsViewModel::iconToolTip() const {
    return texts::iconToolTip();
}
QString ManageTagsViewModel::caption() const {
    return texts::caption();
}
QString ManageTagsViewModel::noRulesText() const {
    return texts::noRules();
}

QString ManageTagsViewModel::applyTitle() const {
    return applying() ? texts::applying() : texts::apply();
}

QString ManageTagsViewModel::applySymbol() const {
    return applying() ? QString() : texts::applySymbol();
}

TagRuleLook ManageTagsViewModel::ruleLook(const TagRule& rule) {
    TagRuleLook look{ruleKey(rule), {}};
    if (!rule.extension.isEmpty())
        look.parts.append({texts::docSymbol(), texts::extensionPrefix() + rule.extension});
    if (!rule.filename.isEmpty())
        look.parts.append({texts::docSymbol(), texts::filenamePrefix() + rule.filename});
    const auto flag = [&look](bool ignored, bool value, const QString& text) {
        if (!ignored)
            look.parts.append({value ? texts::checkmarkSymbol() : texts::xmarkSymbol(), text});
    };
    flag(rule.ignoreIsScreenshot, rule.isScreenshot, texts::screenShot());
    flag(rule.ignoreIsImage, rule.isImage, texts::image());
    flag(rule.ignoreIsLandingPage, rule.isLandingPage, texts::landingPage());
    return look;
}

void ManageTagsViewModel::reload() {
    QList<TagEntryLook> entries;
    m_rules.clear();
    const std::optional<QList<HistoryStore::TagPtr>> tags = m_history->allTags();
    m_unreadable = !tags;
    for (const HistoryStore::TagPtr& tag : tags.value_or(QList<HistoryStore::TagPtr>())) {
        TagEntryLook entry{
            tag->identifier, tag->name, tag->color.isEmpty() ? texts::tagSymbol() : tag->color, {}};
        for (const HistoryStore::TagRulePtr& rule : m_history->rulesOfTag(tag)) {
            entry.rules.append(ruleLook(*rule));
            m_rules.insert(entry.rules.last().identifier, rule);
        }
        entries.append(entry);
    }
    m_tags = entries;
    Q_EMIT tagsChanged();
}

HistoryStore::TagPtr ManageTagsViewModel::tagById(const QString& identifier) {
    if (identifier.isEmpty())
        return nullptr;
    for (const HistoryStore::TagPtr& tag :
         m_history->allTags().value_or(QList<HistoryStore::TagPtr>()))
        if (tag->identifier == identifier)
            return tag;
    return nullptr;
}

void ManageTagsViewModel::setShowing(bool& flag, bool showing) {
    if (flag == showing)
        return;
    flag = showing;
    Q_EMIT showingChanged();
}

void ManageTagsViewModel::setShowingIconAlert(bool showing) {
    setShowing(m_showingIconAlert, showing);
}

void ManageTagsViewModel::setTagName(const QString& name) {
    if (m_tagName == name)
        return;
    m_tagName = name;
    Q_EMIT tagNameChanged();
}

void ManageTagsViewModel::setSelectedTag(const HistoryStore::TagPtr& tag) {
    if (m_selectedTag == tag)
        return;
    m_selectedTag = tag;
    Q_EMIT selectedTagChanged();
}

void ManageTagsViewModel::setTagIcon(const QString& symbol) {
    if (m_tagIcon == symbol)
        return;
    m_tagIcon = symbol;
    m_symbolPicker->setSymbol(symbol);
    Q_EMIT tagIconChanged();
    // An unchanged symbol stores nothing and keeps the selection.
    if (m_selectedTag && (m_selectedTag->color.isEmpty() || m_selectedTag->color != m_tagIcon)) {
        m_history->updateTagColor(m_selectedTag, m_tagIcon);
        setSelectedTag(nullptr);
        reload();
    }
}

void ManageTagsViewModel::showTagAlert(const QString& title, const QString& button, bool& flag,
                                       std::function<void(const QString&)> accepted) {
    if (flag)
        return;
    setShowing(flag, true);
    Alert alert;
    alert.title = title;
    alert.identifier = title;
    alert.buttons = {button, texts::cancel()};
    alert.style = AlertStyle::Informational;
    alert.window = windowName();
    alert.textFieldPlaceholder = texts::tagNamePlaceholder();
    alert.textFieldValue = m_tagName;
    const QPointer<ManageTagsViewModel> weak(this);
    bool* shown = &flag;
    m_alerts->show(alert, [weak, shown, accepted](const AlertResponse& response) {
        if (!weak)
            return;
        weak->setTagName(response.fieldText);
        if (response.buttonIndex == 0)
            accepted(weak->m_tagName);
        weak->setShowing(*shown, false);
        weak->setTagName(QString());
    });
}

void ManageTagsViewModel::showAddTag() {
    showTagAlert(texts::addTag(), texts::addTag(), m_showingAddTagAlert,
                 [this](const QString& name) {
                     m_history->createTag(name);
                     reload();
                 });
}

void ManageTagsViewModel::showRename(const QString& tagIdentifier) {
    if (m_showingRenameTagAlert)
        return;
    const HistoryStore::TagPtr tag = tagById(tagIdentifier);
    setTagName(tag ? tag->name : QString());
    m_renamingTagIdentifier =
        tag && !tag->identifier.isEmpty() ? std::optional(tag->identifier) : std::nullopt;
    showTagAlert(texts::renameTag(), texts::renameTag(), m_showingRenameTagAlert,
                 [this](const QString& name) {
                     if (m_renamingTagIdentifier)
                         m_history->renameTag(*m_renamingTagIdentifier, name);
                     m_renamingTagIdentifier.reset();
                     reload();
                 });
}

void ManageTagsViewModel::chooseIcon(const QString& tagIdentifier) {
    const HistoryStore::TagPtr tag = tagById(tagIdentifier);
    if (!tag)
        return;
    setSelectedTag(tag);
    setTagIcon(tag->color.isEmpty() ? texts::tagSymbol() : tag->color);
    setShowingIconAlert(true);
}

void ManageTagsViewModel::deleteTag(const QString& tagIdentifier) {
    if (tagIdentifier.isEmpty())
        return;
    if (m_selectedTag && m_selectedTag->identifier == tagIdentifier)
        setSelectedTag(nullptr);
    m_history->deleteTag(tagIdentifier);
    reload();
}

void ManageTagsViewModel::showAddRule(const QString& tagIdentifier) {
    const HistoryStore::TagPtr tag = tagById(tagIdentifier);
    if (!tag)
        return;
    setSelectedTag(tag);
    setShowing(m_showingAddRuleAlert, true);
}

void ManageTagsViewModel::finishRuleSheet(bool add) {
    // Closing the sheet answers once.
    if (!m_showingAddRuleAlert)
        return;
    if (add && m_selectedTag && m_ruleSheet->hasCondition())
        m_history->createTagRule(m_selectedTag, m_ruleSheet->extension(), m_ruleSheet->filename(),
                                 m_ruleSheet->isScreenshot(), m_ruleSheet->isImage(),
                                 m_ruleSheet->isLandingPage());
    setShowing(m_showingAddRuleAlert, false);
    m_ruleSheet->reset();
    setSelectedTag(nullptr);
    m_ruleSheet->close();
    reload();
}

void ManageTagsViewModel::deleteRule(const QString& ruleIdentifier) {
    const HistoryStore::TagRulePtr rule = m_rules.value(ruleIdentifier);
    if (!rule)
        return;
    m_history->deleteTagRule(rule);
    reload();
}

void ManageTagsViewModel::showApply() {
    if (applying() || m_showingApplyAlert)
        return;
    setShowing(m_showingApplyAlert, true);
    Alert alert;
    alert.title = texts::applyAlertTitle();
    alert.text = texts::applyAlertText();
    alert.identifier = alert.title;
    alert.buttons = {texts::apply(), texts::cancel()};
    alert.style = AlertStyle::Informational;
    alert.window = windowName();
    // A confirmation nobody saw applies nothing.
    alert.defaultButton = 1;
    const QPointer<ManageTagsViewModel> weak(this);
    m_alerts->show(alert, [weak](const AlertResponse& response) {
        if (!weak)
            return;
        if (response.buttonIndex == 0)
            weak->m_history->applyTagRules();
        weak->setShowing(weak->m_showingApplyAlert, false);
    });
}

} // namespace sv
