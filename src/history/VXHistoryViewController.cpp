#include "history/VXHistoryViewController.h"

#include "history/HistoryDateFormat.h"
#include "history/ListHistoryMenuHooks.h"
#include "history/ListHistoryTexts.h"
#include "platform/AlertService.h"
#include "platform/FileReveal.h"
#include "platform/FolderPanel.h"
#include "platform/LocalImageFile.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

namespace sv {
namespace {

namespace t = listhistorytexts;

const QString kPanelMessage =
    QStringLiteral("Select where to save your upload history as JSON file:");
const QString kFailedTitle = QStringLiteral("The upload history could not be exported.");
const QString kFailedText = QStringLiteral("Skyvessel could not write \u201C%1\u201D: %2");

HistoryStore::UploadSummary summaryOf(const Upload& u) {
    return {u.rowId,
            u.date,
            u.directUrl,
            u.originalFilename,
            u.upload_device_name,
            u.upload_device_type};
}

ListHistoryMenuHooks& standardMenuHooks() {
    static ListHistoryMenuHooks hooks;
    return hooks;
}

// A link as stored, made into an address: characters a link may not hold are percent-escaped.
QUrl escapedUrl(const QString& link) {
    return QUrl(link, QUrl::TolerantMode);
}

} // namespace

ListHistoryServices ListHistoryServices::standard() {
    ListHistoryServices s;
    s.store = &VXCoreDataService::historyStore();
    s.center = &NotificationCenter::defaultCenter();
    s.alerts = AlertService::shared();
    s.connectionWithKey = [](const QString& key) {
        return VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    };
    s.isUploading = [] { return UserDefaults::standard().boolForKey(QStringLiteral("isUploading")); };
    s.openUrl = [](const QUrl& url) { UrlOpener::shared()->openLink(QString::fromUtf8(url.toEncoded())); };
    s.exportHistory = [](const QList<HistoryStore::UploadSummary>& uploads) {
        VXHistoryViewController::exportHistoryWithHistory(uploads);
    };
    if (const Result<QString> folder = paths::applicationFolder())
        s.previewFolder = folder.value();
    s.menu = standardMenuHooks().rows ? standardMenuHooks() : listHistoryMenuHooks(*s.store);
    return s;
}

void ListHistoryServices::setStandardMenuHooks(ListHistoryMenuHooks hooks) {
    standardMenuHooks() = std::move(hooks);
}

VXHistoryViewController::VXHistoryViewController(ListHistoryServices services, QObject* parent)
    : WindowModel(t::windowTitle(), QSize(720, 520), parent)
    , m_services(std::move(services))
    , m_rows(new ListHistoryRowsModel(
          *m_services.store, [this](const QString& key) { return connectionRecord(key); },
          m_services.previewFolder, this))
    , m_outline(this)
    , m_editor(new HistoryQueryEditorModel(this)) {
    if (!m_services.center)
        m_services.center = &NotificationCenter::defaultCenter();
    if (!m_services.alerts)
        m_services.alerts = AlertService::shared();
    m_subtitle = t::uploadCount(0);
    m_rows->didRefetch = [this] { listed(); };
    NotificationCenter& center = *m_services.center;
    m_observers[0] = center.addObserver(notes::syncDone, [this](const Notification&) { reloadHistory(); });
    m_observers[1] = center.addObserver(notes::uploadEndDone, [this](const Notification&) { reloadHistory(); });
    m_observers[2] = center.addObserver(notes::SkyvesselHistoryItemRightClick,
                                        [this](const Notification& n) { rightClick(n.userInfo); });
    connect(m_editor, &HistoryQueryEditorModel::searchRequested, this,
            [this](const QString& text) { searchWithPredicate(text); });
}

VXHistoryViewController::~VXHistoryViewController() {
    for (NotificationCenter::Token token : m_observers)
        m_services.center->removeObserver(token);
}

QString VXHistoryViewController::loadingText() {
    return t::loading();
}

void VXHistoryViewController::windowDidLoad() {
    m_loaded = true;
    reloadHistory();
}

bool VXHistoryViewController::isFiltered() const {
    return !m_filterExtensions.isEmpty() || (m_searchNeedle && !m_searchNeedle->isEmpty()) ||
           !m_filterConnections.isEmpty();
}

void VXHistoryViewController::reloadHistory() {
    if (!m_loaded)
        return;
    const std::optional<HistoryPredicate> query =
        m_searchPredicate ? std::optional<HistoryPredicate>(m_searchPredicate->predicate) : std::nullopt;
    HistoryFetchRequest request;
    request.sort = HistorySort::NewestFirst;
    if (isFiltered())
        request.predicate = HistoryStore::predicateWithSearchTerm(
            m_searchNeedle.value_or(QString()), m_filterExtensions, m_filterConnections, query, {},
            {}, {});
    else
        request.predicate = HistoryPredicate::allOf(
            {HistoryStore::uploadHistoryPredicate(), query.value_or(HistoryPredicate())});
    m_rows->setRequest(request);
}

void VXHistoryViewController::listed() {
    ++m_loads;
    m_unknownConnections.clear();
    m_subtitle = t::uploadCount(count());
    Q_EMIT listChanged();
    // The outline offers what the structured query alone leaves; choosing filters never narrows
    // it. Its values take a read of every matching row: read off this thread, once the list shows.
    if (isFiltered())
        return;
    const quint64 load = m_loads;
    m_outlineLoad = load;
    const QPointer<VXHistoryViewController> self(this);
    const bool reading = m_services.store->fetchOutlineValuesLater(
        m_rows->list().request(),
        [self, load](std::optional<HistoryStore::OutlineValues> values, const Error&) {
            if (self)
                self->outlineRead(load, values);
        });
    if (!reading)
        outlineRead(load, std::nullopt);
}

void VXHistoryViewController::outlineRead(
    quint64 load, const std::optional<HistoryStore::OutlineValues>& values) {
    // A later unfiltered load reads an outline of its own; a filtered one keeps this one.
    if (load != m_outlineLoad)
        return;
    QStringList keys;
    QStringList extensions;
    if (values) {
        keys = values->connectionKeys;
        extensions = values->extensions;
    } else {
        // Without the file's answer, from the list in memory, while it is still the list this
        // outline is for.
        if (load != m_loads)
            return;
        for (const UploadPtr& u : historyCache()) {
            if (!keys.contains(u->connectionKey) && !u->connectionKey.isEmpty())
                keys << u->connectionKey;
            const QString path = u->localUrl.isEmpty() ? u->originalFilename : u->localUrl;
            const QString extension = QFileInfo(path).suffix().toLower();
            if (!extension.isEmpty() && extension != QLatin1String(".") && !extensions.contains(extension))
                extensions << extension;
        }
    }
    for (const QString& key : keys)
        if (!m_connectionOrder.contains(key) && !connectionRecord(key).isEmpty())
            m_connectionOrder << key;
    m_knownFileTypes = extensions;
    m_outline.update();
}

Dict VXHistoryViewController::connectionRecord(const QString& key) const {
    // Each known connection is asked for once; a key of none, once in each load that lists it.
    if (const auto it = m_connectionCache.constFind(key); it != m_connectionCache.cend())
        return *it;
    if (key.isEmpty() || m_unknownConnections.contains(key))
        return {};
    const Dict record = m_services.connectionWithKey ? m_services.connectionWithKey(key) : Dict();
    if (record.isEmpty())
        m_unknownConnections.insert(key);
    else
        m_connectionCache.insert(key, record);
    return record;
}

QList<VXHistoryViewController::UploadPtr> VXHistoryViewController::historyCache() const {
    QList<UploadPtr> out;
    if (!m_loaded)
        return out;
    for (const UploadPtr& u : m_rows->list().fetchedResults())
        if (u)
            out << u;
    return out;
}

qsizetype VXHistoryViewController::count() const {
    return m_rows->rowCount();
}

// Search.

void VXHistoryViewController::setSearchText(const QString& text) {
    if (text == m_searchText)
        return;
    const bool started = m_searchText.isEmpty() && !text.isEmpty();
    m_searchText = text;
    Q_EMIT searchTextChanged();
    if (text.isEmpty())
        searchFieldDidEndSearching();
    else if (started)
        searchFieldDidStartSearching();
}

void VXHistoryViewController::searchFieldDidStartSearching() {
    m_searchNeedle = m_searchText;
    reloadHistory();
}

void VXHistoryViewController::submitSearch() {
    m_searchNeedle = m_searchText;
    reloadHistory();
}

void VXHistoryViewController::searchFieldDidEndSearching() {
    m_searchNeedle.reset();
    reloadHistory();
}

QString VXHistoryViewController::searchPrompt() const {
    return t::searchPrompt();
}

// Outline.

QStringList VXHistoryViewController::listOfKnownFileTypes() {
    return m_knownFileTypes;
}

QList<std::pair<QString, Dict>> VXHistoryViewController::listOfConnections() {
    QList<std::pair<QString, Dict>> out;
    for (const QString& key : m_connectionOrder)
        out.append({key, m_connectionCache.value(key)});
    return out;
}

void VXHistoryViewController::filterFor(const QStringList& extensions, const QStringList& connections) {
    m_filterExtensions = extensions;
    m_filterConnections = connections;
    reloadHistory();
}

QString VXHistoryViewController::fileTypeSectionTitle() const {
    return t::fileTypeSection();
}

// Structured query.

void VXHistoryViewController::showPredicateEditor() {
    m_editor->load(m_searchPredicate ? m_searchPredicate->text : QString());
    Q_EMIT predicateEditorRequested();
}

bool VXHistoryViewController::searchWithPredicate(const QString& text, QString* error) {
    if (text.trimmed().isEmpty() || isDefaultHistoryQuery(text)) {
        resetFilterAction();
        return true;
    }
    Result<HistoryQuery> query = compileHistoryQuery(text);
    if (!query) {
        if (error)
            *error = query.error().message;
        return false;
    }
    m_searchPredicate = query.value();
    reloadHistory();
    Q_EMIT queryChanged();
    return true;
}

void VXHistoryViewController::resetFilterAction() {
    m_searchPredicate.reset();
    reloadHistory();
    Q_EMIT queryChanged();
}

QString VXHistoryViewController::filterImage() const {
    return m_searchPredicate ? t::filterActiveImage() : t::filterImage();
}

// Rows.

VXHistoryViewController::UploadPtr VXHistoryViewController::recordAt(int row) const {
    return m_rows->uploadAt(row);
}

QString VXHistoryViewController::previewFile(const QString& identifier) const {
    return m_services.previewFolder + identifier + QStringLiteral("-medium.png");
}

void VXHistoryViewController::openLink(const QString& link) {
    if (!link.isEmpty() && m_services.openUrl)
        m_services.openUrl(escapedUrl(link));
}

void VXHistoryViewController::doubleClick(int row) {
    const UploadPtr u = recordAt(row);
    if (u && !u->url.isEmpty() && m_services.openUrl)
        m_services.openUrl(escapedUrl(u->url));
}

void VXHistoryViewController::rowClicked(int row) {
    const ListHistoryRowLook look = m_rows->look(row);
    if (!look.directUrl.isEmpty() && m_services.openUrl)
        m_services.openUrl(escapedUrl(look.directUrl));
}

void VXHistoryViewController::rowPressed(int row) {
    m_pressedRow = row;
    m_dragPicture = QImage();
    const quint64 press = ++m_presses;
    const QString localUrl = m_rows->look(row).localUrl;
    if (!localimage::isReadable(localUrl))
        return;
    QPointer<VXHistoryViewController> self(this);
    localimage::load(localUrl, [self, press](const Result<QImage>& picture) {
        if (self && self->m_presses == press && picture)
            self->m_dragPicture = *picture;
    });
}

std::optional<ListHistoryDrag> VXHistoryViewController::dragContent(int row) const {
    const ListHistoryRowLook look = m_rows->look(row);
    ListHistoryDrag drag;
    drag.text = look.directUrl;
    if (row == m_pressedRow && localimage::isReadable(look.localUrl))
        drag.image = m_dragPicture;
    if (drag.text.isEmpty() && drag.image.isNull())
        return std::nullopt;
    return drag;
}

void VXHistoryViewController::rowRightClicked(int row, QPoint globalPosition) {
    const Dict event{{QStringLiteral("x"), qint64(globalPosition.x())},
                     {QStringLiteral("y"), qint64(globalPosition.y())}};
    m_services.center->post(notes::SkyvesselHistoryItemRightClick,
                            Dict{{QStringLiteral("rowId"), qint64(row)}, {QStringLiteral("event"), event}});
}

void VXHistoryViewController::rightClick(const Dict& info) {
    const int row = int(dict::getInt(info, QStringLiteral("rowId")));
    const UploadPtr u = recordAt(row);
    if (!u)
        return;
    m_uploadObj = u;
    watchMenu();
    SV_LOG_INFO(QStringLiteral("Right click on history item %1").arg(u->originalFilename));
    const Dict event = dict::toDict(info.value(QStringLiteral("event")));
    Q_EMIT contextMenuRequested(QPoint(int(dict::getInt(event, QStringLiteral("x"))),
                                       int(dict::getInt(event, QStringLiteral("y")))));
}

void VXHistoryViewController::menuForUpload(int row, QPoint globalPosition) {
    const UploadPtr u = recordAt(row);
    if (!u)
        return;
    m_row = row;
    m_uploadObj = u;
    watchMenu();
    Q_EMIT contextMenuRequested(globalPosition);
}

void VXHistoryViewController::watchMenu() {
    if (!m_services.menu.watch)
        return;
    const QPointer<VXHistoryViewController> self(this);
    m_services.menu.watch(m_uploadObj, [self] {
        if (self)
            self->menuRowsChanged();
    });
}

void VXHistoryViewController::deleteAction(int row) {
    const UploadPtr u = recordAt(row);
    if (u && m_services.menu.deleteAction)
        m_services.menu.deleteAction(u);
}

std::vector<MenuRow> VXHistoryViewController::menuWithItem() const {
    if (!m_uploadObj || !m_services.menu.rows)
        return {};
    return m_services.menu.rows(m_uploadObj);
}

bool VXHistoryViewController::performMenuEntry(const QString& name) {
    return m_uploadObj && m_services.menu.perform && m_services.menu.perform(m_uploadObj, name);
}

// Tool bar.

void VXHistoryViewController::exportHistory() {
    if (m_services.exportHistory)
        m_services.exportHistory(m_loaded ? m_rows->list().summaries() : QList<HistoryStore::UploadSummary>());
}

void VXHistoryViewController::clearHistory() {
    if (m_services.isUploading && m_services.isUploading()) {
        Alert alert{t::uploadingTitle(), t::uploadingText(), {t::ok()}, AlertStyle::Warning, {},
                    QStringLiteral("listHistoryUploadInProgress")};
        alert.window = windowName();
        m_services.alerts->show(alert);
        return;
    }
    Alert alert{t::clearQuestion(), {}, {t::cancel(), t::clearConfirm()}, AlertStyle::Informational, {},
                QStringLiteral("listHistoryClear")};
    alert.window = windowName();
    // Cancel is the default: an alert nobody saw deletes nothing.
    alert.defaultButton = 0;
    m_services.alerts->show(alert, [weak = QPointer<VXHistoryViewController>(this)](const AlertResponse& r) {
        if (weak)
            weak->answerClear(r.buttonIndex == 1);
    });
}

void VXHistoryViewController::answerClear(bool confirmed) {
    if (!confirmed)
        return;
    HistoryStore& store = *m_services.store;
    if (const Status cleared = store.clearDatabase(); !cleared)
        SV_LOG_ERROR(cleared.error().toString());
    reloadHistory();
    Alert done{t::clearedTitle(), {}, {t::close()}, AlertStyle::Informational, {},
               QStringLiteral("listHistoryCleared")};
    done.window = windowName();
    m_services.alerts->show(done, [weak = QPointer<VXHistoryViewController>(this)](const AlertResponse&) {
        if (weak)
            weak->close();
    });
}

QString VXHistoryViewController::queryHelp() const { return t::queryHelp(); }
QString VXHistoryViewController::resetQueryHelp() const { return t::resetQueryHelp(); }
QString VXHistoryViewController::exportTitle() const { return t::exportTitle(); }
QString VXHistoryViewController::exportHelp() const { return t::exportHelp(); }
QString VXHistoryViewController::clearTitle() const { return t::clearTitle(); }
QString VXHistoryViewController::clearHelp() const { return t::clearHelp(); }
QString VXHistoryViewController::deleteHelp() const { return t::deleteHelp(); }
QString VXHistoryViewController::menuHelp() const { return t::menuHelp(); }

QList<HistoryExportRecord>
VXHistoryViewController::exportRecords(const QList<HistoryStore::UploadSummary>& history) {
    // One formatter serves every record.
    const HistoryDateFormat format(HistoryDateFormat::Style::Long, HistoryDateFormat::Style::Long);
    QList<HistoryExportRecord> records;
    records.reserve(history.size());
    for (const HistoryStore::UploadSummary& u : history)
        records.append({u.date.isValid() ? format.format(u.date) : QString(), u.directUrl,
                        u.originalFilename});
    return records;
}

void VXHistoryViewController::exportHistoryWithHistory(
    const QList<HistoryStore::UploadSummary>& history, Done done) {
    writeExport(historyExportJson(exportRecords(history)), std::move(done));
}

void VXHistoryViewController::exportHistoryWithHistory(
    const QList<HistoryStore::UploadPtr>& history, Done done) {
    QList<HistoryStore::UploadSummary> summaries;
    summaries.reserve(history.size());
    for (const HistoryStore::UploadPtr& u : history)
        if (u)
            summaries.append(summaryOf(*u));
    exportHistoryWithHistory(summaries, std::move(done));
}

void VXHistoryViewController::writeExport(const QByteArray& json, Done done) {
    FolderPanel::shared()->chooseFolder(
        kPanelMessage, QDir::homePath(), [json, done](const QString& folder) {
            if (folder.isEmpty()) {
                if (done)
                    done(false);
                return;
            }
            const QString path = QDir(folder).filePath(exportFileName());
            QSaveFile file(path);
            const bool written =
                file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
            if (!written) {
                const QString reason = file.errorString();
                file.cancelWriting();
                SV_LOG_ERROR(QStringLiteral("Error while saving json: %1").arg(reason));
                AlertService::shared()->show(Alert{kFailedTitle,
                                                   kFailedText.arg(path, reason),
                                                   {},
                                                   AlertStyle::Warning,
                                                   {},
                                                   QStringLiteral("history-export-failed")});
                if (done)
                    done(false);
                return;
            }
            revealInFileManager(path);
            if (done)
                done(true);
        });
}

} // namespace sv
