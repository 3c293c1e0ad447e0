#include "history/ListHistoryMenu.h"

#include "history/HistoryMenuRows.h"
#include "history/ListHistoryMenuTexts.h"
#include "platform/Dispatch.h"
#include "platform/LocalImageFile.h"
#include "popover/RowMenu.h"
#include "upload/LandingPageFiller.h"

#include <QPointer>

namespace sv {
namespace {

namespace t = listhistorymenutexts;

using menurows::entry;
using menurows::find;
using menurows::info;
using menurows::submenu;

} // namespace

ListHistoryMenu::ListHistoryMenu(HistoryStore& store, UploadPtr upload, ListHistoryMenuServices services,
                                 QObject* parent)
    : QObject(parent)
    , m_upload(std::move(upload))
    , m_actions(store, std::move(services)) {
    if (m_upload && showsStats(*m_upload))
        m_stats = Stats::Loading;
}

std::unique_ptr<ListHistoryMenu> ListHistoryMenu::forKey(HistoryStore& store, qint64 key,
                                                         ListHistoryMenuServices services) {
    const QList<UploadPtr> found = store.uploadsWithKeys({key});
    if (found.isEmpty() || !found.first())
        return nullptr;
    auto menu = std::make_unique<ListHistoryMenu>(store, found.first(), std::move(services));
    menu->start();
    return menu;
}

QString ListHistoryMenu::deleteTitle(const QString& uploadType) {
    // The popover's rows name the same servers, except that this menu knows no Fastmail files.
    if (uploadType == QLatin1String("fastmail"))
        return rowmenu::deleteTitle(QString());
    return rowmenu::deleteTitle(uploadType);
}

bool ListHistoryMenu::showsStats(const Upload& upload) {
    return upload.uploadType == QLatin1String("svcloud") && !upload.directUrl.isEmpty() &&
           !upload.connectionKey.isEmpty();
}

void ListHistoryMenu::start() {
    if (m_started || !m_upload)
        return;
    m_started = true;
    loadShareServices();
    loadStats();
}

void ListHistoryMenu::loadShareServices() {
    const QUrl link = RowActions::shareLink(m_upload->url);
    const auto query = m_actions.services().shareServicesFor;
    if (link.isEmpty() || link.toEncoded().isEmpty() || !query)
        return;
    m_sharePending = true;
    const QPointer<ListHistoryMenu> weak(this);
    dispatch::global(dispatch::QoS::Low, [weak, link, query] {
        const QList<ShareService> services = query(link);
        dispatch::main([weak, services] {
            if (!weak)
                return;
            weak->m_sharePending = false;
            weak->m_shareServices = services;
            Q_EMIT weak->rowsChanged();
        });
    });
}

void ListHistoryMenu::loadStats() {
    if (m_stats != Stats::Loading || !m_actions.services().stats)
        return;
    const Dict connection = m_actions.statsConnection(*m_upload);
    if (connection.isEmpty())
        return; // no connection to ask: the submenu keeps saying it loads
    const QPointer<ListHistoryMenu> weak(this);
    m_statsSent = m_actions.services().stats(
        connection, ListHistoryActions::statsPath(*m_upload),
        [weak](const Dict& stats, const std::optional<Error>& error) {
            if (!weak)
                return;
            if (error) {
                weak->m_stats = Stats::Failed;
            } else {
                weak->m_stats = Stats::Loaded;
                weak->m_requests = stats.value(QStringLiteral("requests")).toLongLong();
                weak->m_bytes = stats.value(QStringLiteral("bytes")).toLongLong();
            }
            Q_EMIT weak->rowsChanged();
        });
}

MenuRow ListHistoryMenu::accessRestriction() const {
    const Upload& u = *m_upload;
    if (!u.restrictedUrl.isEmpty()) {
        std::vector<MenuRow> rows{entry(QStringLiteral("copyAccessRestrictedURL"), t::copyRestrictedUrl())};
        if (!u.trackingUrl.isEmpty())
            rows.push_back(entry(QStringLiteral("openTracking"), t::openTracking()));
        rows.push_back(entry(QStringLiteral("createAccessRestrictedURL"), t::createNewRestrictedUrl()));
        return submenu(QStringLiteral("accessRestrictedURL"), t::restrictedUrl(), std::move(rows));
    }
    // Links of these services are their own share links: no restricted link can stand for them.
    const bool possible = !rowmenu::unrestrictableTypes().contains(u.uploadType);
    return entry(QStringLiteral("createAccessRestrictedURL"), t::createRestrictedUrl(), possible);
}

MenuRow ListHistoryMenu::statsRow() const {
    std::vector<MenuRow> rows;
    switch (m_stats) {
    case Stats::Loaded:
        rows.push_back(info(QStringLiteral("downloads"), t::downloads(m_requests)));
        rows.push_back(info(QStringLiteral("traffic"), t::traffic(LandingPageFiller::formatByteCount(m_bytes))));
        break;
    case Stats::Failed:
        rows.push_back(info(QStringLiteral("statsError"), t::statsFailed()));
        break;
    default:
        rows.push_back(info(QStringLiteral("statsLoading"), t::statsLoading()));
    }
    return submenu(QStringLiteral("stats"), t::stats(), std::move(rows));
}

MenuRow ListHistoryMenu::shareRow() const {
    std::vector<MenuRow> rows;
    for (const ShareService& service : m_shareServices)
        rows.push_back(entry(shareEntryName(service.identifier), service.title));
    // Until a service is offered there is nothing to open: a plain entry, shown disabled.
    if (rows.empty())
        return entry(QStringLiteral("shareUrl"), t::shareUrl(), false);
    return submenu(QStringLiteral("shareUrl"), t::shareUrl(), std::move(rows));
}

std::vector<MenuRow> ListHistoryMenu::rows() const {
    std::vector<MenuRow> rows;
    if (!m_upload)
        return rows;
    const Upload& u = *m_upload;
    rows.push_back(info(QStringLiteral("name"), u.originalFilename));
    rows.push_back(menurows::separator());
    rows.push_back(entry(QStringLiteral("pbCopy"), t::copyUrl()));
    rows.push_back(entry(QStringLiteral("pbCopyDirect"), t::copyDirectUrl()));
    rows.push_back(entry(QStringLiteral("copyMarkdown"), t::copyMarkdown()));
    // Only a picture that may be read is offered (no FIFO, device, folder or link).
    if (u.isImage && localimage::isReadable(u.localUrl)) {
        rows.push_back(entry(QStringLiteral("pbCopyBinary"), t::copyImage()));
        rows.push_back(entry(QStringLiteral("annotate"), t::annotate()));
    }
    rows.push_back(accessRestriction());
    if (m_stats != Stats::None)
        rows.push_back(statsRow());
    rows.push_back(shareRow());
    rows.push_back(menurows::separator());
    rows.push_back(entry(QStringLiteral("deleteFromHistory"), t::deleteFromHistory()));
    rows.push_back(entry(QStringLiteral("deleteFromServer"), deleteTitle(u.uploadType)));
    return rows;
}

bool ListHistoryMenu::perform(const QString& name, std::function<void()> finished) {
    const auto end = [finished] {
        if (finished)
            finished();
    };
    // A share entry runs for any record with a link, also from a menu made afresh whose share
    // services have not arrived yet.
    if (name.startsWith(QLatin1String("shareFromService:"))) {
        if (!m_upload || RowActions::shareLink(m_upload->url).isEmpty())
            return false;
        m_actions.shareFromService(m_upload, name.section(QLatin1Char(':'), 1));
        end();
        return true;
    }
    const MenuRow* row = find(rows(), name);
    if (!row || !row->enabled)
        return false;
    ListHistoryActions& a = m_actions;
    const UploadPtr& u = m_upload;
    bool later = false; // `end` is left to what the entry started
    if (name == QLatin1String("pbCopy"))
        later = a.pbCopy(u, [end](const QString&) { end(); });
    else if (name == QLatin1String("pbCopyDirect"))
        later = a.pbCopyDirect(u, [end](const QString&) { end(); });
    else if (name == QLatin1String("copyMarkdown"))
        a.copyMarkdown(u);
    else if (name == QLatin1String("pbCopyBinary"))
        a.pbCopyBinary(u);
    else if (name == QLatin1String("annotate"))
        a.annotate(u);
    else if (name == QLatin1String("copyAccessRestrictedURL"))
        a.copyAccessRestrictedURL(u);
    else if (name == QLatin1String("openTracking"))
        a.openTracking(u);
    else if (name == QLatin1String("createAccessRestrictedURL"))
        a.createAccessRestrictedURL(u);
    else if (name == QLatin1String("deleteFromHistory"))
        a.deleteFromHistory(u);
    else if (name == QLatin1String("deleteFromServer"))
        later = a.deleteFromServerAction(u, [end](bool) { end(); });
    else
        return false;
    if (!later)
        end();
    return true;
}

} // namespace sv
