#include "history/HistoryWindowModel.h"

#include "history/HistoryTexts.h"
#include "history/HistoryUploadMenu.h"
#include "history/TagRuleSheetModel.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <algorithm>

namespace sv {
namespace {

namespace t = historytexts;

const QString kHideImagesKey = QStringLiteral("historyHideImages");

MenuRow entry(const QString& name, const QString& title, bool enabled = true) {
    MenuRow row{name, title};
    row.enabled = enabled;
    return row;
}

Alert makeAlert(const QString& title, const QString& text, const QStringList& buttons,
                AlertStyle style = AlertStyle::Warning) {
    Alert alert;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    alert.style = style;
    return alert;
}

} // namespace

HistoryWindowModel::HistoryWindowModel(QObject* parent)
    : HistoryWindowModel(std::make_unique<HistoryViewModel>(), HistoryActionServices::standard(),
                         AlertService::shared(), parent) {}

HistoryWindowModel::HistoryWindowModel(std::unique_ptr<HistoryViewModel> history,
                                       HistoryActionServices services,
                                       std::shared_ptr<AlertService> alerts, QObject* parent)
    : WindowModel(t::windowTitle(), QSize(830, 600), parent)
    , m_history(std::move(history))
    , m_actions(new HistoryRecordActions(*m_history, std::move(services), this))
    , m_list(new HistoryUploadListModel(*m_actions, this))
    , m_symbolPicker(new SymbolPickerModel(this))
    , m_alerts(std::move(alerts))
    , m_hideImages(UserDefaults::standard().boolForKey(kHideImagesKey)) {
    connect(m_history.get(), &HistoryViewModel::searchTextChanged, this, [this] {
        Q_EMIT searchTextChanged();
        // Emptying the field shows the whole list at once; typing alone does not refetch.
        if (m_history->searchText().isEmpty())
            submitSearch();
    });
    connect(m_history.get(), &HistoryViewModel::countChanged, this, &HistoryWindowModel::countChanged);
    for (auto signal : {&HistoryViewModel::fileTypesChanged, &HistoryViewModel::connectionsChanged,
                        &HistoryViewModel::uploadDevicesChanged})
        connect(m_history.get(), signal, this, &HistoryWindowModel::sidebarChanged);
    // Tag changes reach every history window as "historyReload", which refetches.
    connect(m_history.get(), &HistoryViewModel::countChanged, this, &HistoryWindowModel::sidebarChanged);
    connect(m_history.get(), &HistoryViewModel::bulkDeleteAlertVisibleChanged, this,
            &HistoryWindowModel::presentBulkDeleteAlert);
    connect(m_symbolPicker, &SymbolPickerModel::symbolChanged, this, &HistoryWindowModel::tagIconPicked);
}

HistoryWindowModel::~HistoryWindowModel() = default;

QString HistoryWindowModel::windowName() {
    return QStringLiteral("history");
}

HistoryWindowModel::UploadPtr HistoryWindowModel::record(qint64 key) const {
    const QList<UploadPtr> found = m_history->store().uploadsWithKeys({key});
    return found.isEmpty() ? nullptr : found.first();
}

void HistoryWindowModel::appeared() {
    m_history->extensions().clear();
    m_history->setUploadDevices({});
    m_history->applyFilter({}, QString());
}

bool HistoryWindowModel::appearedDrawingFirst() {
    m_history->extensions().clear();
    m_history->setUploadDevices({});
    m_history->applyFilter({}, QString(), HistoryViewModel::SidebarLists::Later);
    if (m_history->count() > m_listsAtOnceLimit)
        return true;
    m_history->gatherSidebarLists();
    return false;
}

void HistoryWindowModel::gatherSidebarLists() {
    m_history->gatherSidebarLists();
}

void HistoryWindowModel::gatherSidebarListsLater(std::function<void()> done) {
    m_history->gatherSidebarListsLater(std::move(done));
}

// The sidebar.

std::vector<HistorySidebarSection> HistoryWindowModel::sidebarSections() {
    std::vector<HistorySidebarSection> sections;
    sections.push_back({t::tagsSection(), HistorySidebarSection::Tags,
                        m_history->staticFilterItems() + m_history->tagFilterItems()});
    if (!m_history->uploadDevices().isEmpty())
        sections.push_back({t::devicesSection(), HistorySidebarSection::Devices, m_history->uploadDevices()});
    sections.push_back({t::fileTypesSection(), HistorySidebarSection::FileTypes, m_history->fileTypes()});
    sections.push_back({t::connectionsSection(), HistorySidebarSection::Connections, m_history->connections()});
    // A renamed tag, or one with a new icon, is a new item for what the filter still matches: the
    // selection holds the new one, so the row stays highlighted (the filter is the same).
    for (HistoryFilterItemPtr& selected : m_selectedFileTypes)
        for (const HistorySidebarSection& section : sections)
            for (const HistoryFilterItemPtr& item : section.items)
                if (item != selected && item->type == selected->type &&
                    item->value == selected->value && !m_selectedFileTypes.contains(item))
                    selected = item;
    return sections;
}

void HistoryWindowModel::setSelectedFileTypes(const HistoryFilterSelection& items) {
    m_selectedFileTypes = items;
    Q_EMIT selectedFileTypesChanged();
    m_history->applyFilter(m_selectedFileTypes, m_history->searchText());
}

std::vector<MenuRow> HistoryWindowModel::tagRowMenu(const HistoryFilterItemPtr& item) const {
    if (!item || item->type != HistoryFilterItem::Tag)
        return {};
    return {entry(QStringLiteral("changeIcon"), t::changeIcon()),
            entry(QStringLiteral("renameTag"), t::renameTagEllipsis()),
            entry(QStringLiteral("deleteTag"), t::deleteTag())};
}

bool HistoryWindowModel::performTagRowMenu(const HistoryFilterItemPtr& item, const QString& name) {
    if (!item || item->type != HistoryFilterItem::Tag)
        return false;
    if (name == QLatin1String("changeIcon"))
        chooseTagIcon(item);
    else if (name == QLatin1String("renameTag"))
        showRenameTagAlert(item);
    else if (name == QLatin1String("deleteTag"))
        deleteTag(item);
    else
        return false;
    return true;
}

// The search field.

void HistoryWindowModel::setSearchText(const QString& text) {
    m_history->setSearchText(text);
}

void HistoryWindowModel::submitSearch() {
    m_history->applyFilter(m_selectedFileTypes, m_history->searchText());
}

QString HistoryWindowModel::searchPrompt() const {
    return t::searchPrompt();
}

// The list.

void HistoryWindowModel::setHideImages(bool hide) {
    m_hideImages = hide;
    UserDefaults::standard().setBool(kHideImagesKey, hide);
    Q_EMIT hideImagesChanged();
}

QString HistoryWindowModel::emptyText() const {
    return t::emptyList();
}

std::vector<MenuRow> HistoryWindowModel::uploadMenu(qint64 key) {
    return HistoryUploadMenu(*m_actions, record(key)).rows();
}

bool HistoryWindowModel::performUploadMenu(qint64 key, const QString& name) {
    return HistoryUploadMenu(*m_actions, record(key)).perform(name);
}

void HistoryWindowModel::copyRow(qint64 key) {
    m_actions->copyUrl(record(key), false, false);
}

void HistoryWindowModel::openRow(qint64 key) {
    m_history->openUpload(record(key));
}

void HistoryWindowModel::deleteRowFromServer(qint64 key) {
    m_actions->deleteFromServer(record(key));
}

std::optional<QString> HistoryWindowModel::dragText(qint64 key) {
    return HistoryViewModel::urlString(record(key));
}

// The tool bar.

QString HistoryWindowModel::previewSymbol() const {
    return m_hideImages ? QStringLiteral("photo") : QStringLiteral("photo.fill");
}

std::vector<MenuRow> HistoryWindowModel::tagsMenu() {
    std::vector<MenuRow> rows = HistoryUploadMenu::tagToggles(*m_actions, {}, !m_history->selectedUploads().isEmpty());
    // Without tags the menu holds only the divider and its two buttons; tags that could not be
    // read are said to be so.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const MenuRow& r) { return r.name == QLatin1String("info:noTags"); }),
               rows.end());
    rows.push_back(MenuRow{});
    rows.push_back(entry(QStringLiteral("addTag"), t::addTag()));
    rows.push_back(entry(QStringLiteral("manageTags"), t::manageTags()));
    return rows;
}

bool HistoryWindowModel::performTagsMenu(const QString& name) {
    if (name == QLatin1String("addTag")) {
        showAddTagAlert();
        return true;
    }
    if (name == QLatin1String("manageTags")) {
        m_history->openTagManager();
        return true;
    }
    if (m_history->selectedUploads().isEmpty())
        return false;
    return HistoryUploadMenu::toggleTag(*m_actions, {}, name);
}

std::vector<MenuRow> HistoryWindowModel::moreMenu() const {
    return {entry(QStringLiteral("exportJson"), t::exportJson()),
            entry(QStringLiteral("deleteHistory"), t::deleteHistory())};
}

bool HistoryWindowModel::performMoreMenu(const QString& name) {
    if (name == QLatin1String("exportJson"))
        m_history->exportHistory();
    else if (name == QLatin1String("deleteHistory"))
        showDeleteHistoryAlert();
    else
        return false;
    return true;
}

// Alerts and dialogs.

void HistoryWindowModel::setShowingIconAlert(bool showing) {
    m_showingIconAlert = showing;
    Q_EMIT alertsChanged();
}

void HistoryWindowModel::setTagName(const QString& name) {
    m_tagName = name;
    Q_EMIT tagNameChanged();
}

void HistoryWindowModel::showDeleteHistoryAlert() {
    m_showingDeleteHistoryAlert = true;
    Q_EMIT alertsChanged();
    Alert alert = makeAlert(t::deleteHistory(), t::deleteHistoryMessage(), {t::deleteHistory(), t::cancel()});
    alert.identifier = QStringLiteral("historyDeleteAll");
    alert.window = windowName();
    // Unseen, the alert deletes nothing.
    alert.defaultButton = 1;
    m_alerts->show(alert, [weak = QPointer<HistoryWindowModel>(this)](const AlertResponse& r) {
        if (weak)
            weak->answerDeleteHistory(r.buttonIndex == 0);
    });
}

void HistoryWindowModel::answerDeleteHistory(bool confirmed) {
    if (confirmed)
        m_actions->clearHistory();
    m_showingDeleteHistoryAlert = false;
    Q_EMIT alertsChanged();
}

void HistoryWindowModel::showAddTagAlert() {
    m_showingAddTagAlert = true;
    Q_EMIT alertsChanged();
    Alert alert = makeAlert(t::addTag(), QString(), {t::addTag(), t::cancel()}, AlertStyle::Informational);
    alert.identifier = QStringLiteral("historyAddTag");
    alert.window = windowName();
    alert.textFieldPlaceholder = t::tagNamePlaceholder();
    alert.textFieldValue = m_tagName;
    m_alerts->show(alert, [weak = QPointer<HistoryWindowModel>(this)](const AlertResponse& r) {
        if (!weak)
            return;
        weak->setTagName(r.fieldText);
        weak->answerAddTag(r.buttonIndex == 0);
    });
}

void HistoryWindowModel::answerAddTag(bool add) {
    if (add)
        m_history->createTag(m_tagName);
    m_showingAddTagAlert = false;
    Q_EMIT alertsChanged();
    setTagName(QString());
}

void HistoryWindowModel::showRenameTagAlert(const HistoryFilterItemPtr& item) {
    if (!item)
        return;
    m_renamingTagIdentifier = item->value;
    setTagName(item->title);
    m_showingRenameTagAlert = true;
    Q_EMIT alertsChanged();
    Alert alert = makeAlert(t::renameTag(), QString(), {t::renameTag(), t::cancel()}, AlertStyle::Informational);
    alert.identifier = QStringLiteral("historyRenameTag");
    alert.window = windowName();
    alert.textFieldPlaceholder = t::tagNamePlaceholder();
    alert.textFieldValue = m_tagName;
    m_alerts->show(alert, [weak = QPointer<HistoryWindowModel>(this)](const AlertResponse& r) {
        if (!weak)
            return;
        weak->setTagName(r.fieldText);
        weak->answerRenameTag(r.buttonIndex == 0);
    });
}

void HistoryWindowModel::answerRenameTag(bool rename) {
    if (rename && m_renamingTagIdentifier)
        m_history->renameTag(*m_renamingTagIdentifier, m_tagName);
    m_showingRenameTagAlert = false;
    Q_EMIT alertsChanged();
    setTagName(QString());
    m_renamingTagIdentifier.reset();
}

void HistoryWindowModel::chooseTagIcon(const HistoryFilterItemPtr& item) {
    if (!item)
        return;
    m_selectedTagIcon = item->icon;
    m_tagIcon = item->icon;
    m_renamingTagIdentifier = item->value;
    // The picker starts on the tag's own symbol; that alone stores nothing.
    m_symbolPicker->setSymbol(item->icon);
    setShowingIconAlert(true);
}

void HistoryWindowModel::tagIconPicked() {
    m_tagIcon = m_symbolPicker->symbol();
    if (m_renamingTagIdentifier && m_tagIcon != m_selectedTagIcon) {
        m_history->setTagColor(*m_renamingTagIdentifier, m_tagIcon);
        m_renamingTagIdentifier.reset();
    }
}

void HistoryWindowModel::deleteTag(const HistoryFilterItemPtr& item) {
    if (!item)
        return;
    // A deleted tag filters nothing any more.
    if (m_selectedFileTypes.removeAll(item) > 0)
        Q_EMIT selectedFileTypesChanged();
    m_history->deleteTag(item->value);
}

void HistoryWindowModel::presentBulkDeleteAlert() {
    if (!m_history->bulkDeleteAlertVisible() || m_bulkAlertShown)
        return;
    m_bulkAlertShown = true;
    Alert alert = makeAlert(t::bulkDeleteTitle(m_history->selectedUploads().size()), QString(),
                            {t::cancel(), t::deleteButton()});
    alert.identifier = QStringLiteral("historyBulkDelete");
    alert.window = windowName();
    alert.defaultButton = 0;
    m_alerts->show(alert, [weak = QPointer<HistoryWindowModel>(this)](const AlertResponse& r) {
        if (weak)
            weak->answerBulkDelete(r.buttonIndex == 1);
    });
}

void HistoryWindowModel::answerBulkDelete(bool confirmed) {
    m_bulkAlertShown = false;
    if (confirmed)
        m_actions->deleteSelectedFromServer(m_history->selectedUploadRecords());
    m_history->setBulkDeleteAlertVisible(false);
}

} // namespace sv
