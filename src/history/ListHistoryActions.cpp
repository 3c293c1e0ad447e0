#include "history/ListHistoryActions.h"

#include "history/HistoryHelper.h"
#include "history/ListHistoryMenuTexts.h"
#include "links/LinkCopy.h"
#include "links/VXSVCloudManager.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "store/VXCoreDataService.h"

#include <QImage>

namespace sv {

namespace t = listhistorymenutexts;

ListHistoryMenuServices ListHistoryMenuServices::standard() {
    ListHistoryMenuServices s;
    s.row = RowActionServices::standard();
    s.row.createAccessRestricted = [](const Upload& upload, const QString&) {
        HistoryHelper::openRestrictedUrlWindow(std::make_shared<Upload>(upload));
    };
    s.shareServicesFor = [](const QUrl& link) { return ShareServices::shared()->servicesFor(link); };
    s.connectionWithKey = [](const QString& key) {
        return VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    };
    s.connections = [] { return VXCoreDataService::sharedInstance().getConnections(); };
    s.stats = [](const Dict& connection, const QString& path, StatsDone done) {
        std::shared_ptr<VXSVCloudManager> client = VXSVCloudManager::initWithConnection(connection);
        if (!client)
            return false;
        // The client lives until its answer has been handed on.
        client->statsFor(path, [client, done](const Dict& stats, const std::optional<Error>& error) {
            done(stats, error);
        });
        return true;
    };
    return s;
}

ListHistoryActions::ListHistoryActions(HistoryStore& store, ListHistoryMenuServices services)
    : m_store(store)
    , m_services(std::move(services)) {}

QString ListHistoryActions::markdownFor(const Upload& upload) {
    return (upload.isImage ? QStringLiteral("![%1](%2)") : QStringLiteral("[%1](%2)"))
        .arg(upload.originalFilename, upload.directUrl);
}

QString ListHistoryActions::statsPath(const Upload& upload) {
    if (upload.landingPageFolder.isEmpty())
        return upload.uploadedTo;
    return upload.landingPageFolder + QLatin1Char('/') + upload.uploadedTo;
}

Dict ListHistoryActions::statsConnection(const Upload& upload) const {
    if (m_services.connectionWithKey) {
        const Dict own = m_services.connectionWithKey(upload.connectionKey);
        if (!own.isEmpty())
            return own;
    }
    if (!m_services.connections || upload.svcEmail.isEmpty())
        return {};
    const Dict all = m_services.connections();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const Dict connection = it.value().toMap();
        if (dict::getString(connection, QStringLiteral("email")) == upload.svcEmail)
            return connection;
    }
    return {};
}

std::pair<QString, bool> ListHistoryActions::copyText(const Upload& upload) const {
    if (m_services.row.presignedUrl) {
        const std::optional<QString> presigned = m_services.row.presignedUrl(upload);
        if (presigned && !presigned->isEmpty())
            return {*presigned, true};
    }
    return {upload.directUrl, false};
}

void ListHistoryActions::confirm(const QString& status, const QString& title, const QString& body,
                                 bool closePopover) {
    if (!status.isEmpty())
        m_services.row.post(notes::setStatus, Dict{{QStringLiteral("text"), status}});
    m_services.row.notify(title, body);
    if (closePopover)
        m_services.row.post(notes::closePopover, {});
}

void ListHistoryActions::info(const QString& identifier, const QString& message) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = message;
    alert.style = AlertStyle::Informational;
    alert.buttons = {t::ok()};
    m_services.row.alert(alert);
}

bool ListHistoryActions::pbCopy(const UploadPtr& upload, Copied done) {
    if (!upload)
        return false;
    const auto [text, fresh] = copyText(*upload);
    if (text.isEmpty())
        return false; // nothing to copy: the clipboard keeps what it held
    if (upload->shortener) {
        LinkCopyOptions options;
        options.icloudShorten = fresh;
        options.filename = upload->originalFilename;
        options.done = std::move(done);
        m_services.row.copyThenShorten(text, options);
    } else {
        m_services.row.copy(text);
        if (done)
            done(text);
    }
    confirm(t::urlCopiedStatus(), upload->originalFilename, t::urlCopied(), true);
    return true;
}

bool ListHistoryActions::pbCopyDirect(const UploadPtr& upload, Copied done) {
    if (!upload)
        return false;
    if (upload->directUrl.isEmpty()) {
        info(QStringLiteral("listHistoryCopyDirect"), t::directUrlUnavailable());
        return false;
    }
    const auto [text, fresh] = copyText(*upload);
    LinkCopyOptions options;
    options.icloudShorten = fresh;
    options.dropboxRaw = upload->uploadType == QLatin1String("dropbox");
    options.filename = upload->originalFilename;
    options.done = std::move(done);
    m_services.row.copyThenShorten(text, options);
    confirm(t::urlCopiedStatus(), upload->originalFilename, t::directUrlCopied(), true);
    return true;
}

bool ListHistoryActions::copyToPB(const UploadPtr& upload, Copied done) {
    if (!upload || upload->url.isEmpty())
        return false; // no link: nothing is copied and nothing claims it was
    LinkCopyOptions options;
    options.filename = upload->originalFilename;
    options.done = std::move(done);
    m_services.row.copyThenShorten(upload->url, options);
    confirm(t::urlCopiedStatus(), upload->originalFilename, t::urlCopied(), false);
    return true;
}

void ListHistoryActions::copyMarkdown(const UploadPtr& upload) {
    if (!upload)
        return;
    if (upload->directUrl.isEmpty()) {
        info(QStringLiteral("listHistoryCopyMarkdown"), t::markdownUnavailable());
        return;
    }
    m_services.row.copy(markdownFor(*upload));
    confirm(t::markdownCopiedStatus(), upload->originalFilename, t::markdownCopied(), true);
}

void ListHistoryActions::pbCopyBinary(const UploadPtr& upload) {
    if (!upload || upload->localUrl.isEmpty())
        return;
    workOnPicture(*upload, false);
}

void ListHistoryActions::workOnPicture(const Upload& upload, bool annotate) {
    // Read on a worker (the file may be large, or anything when the record came from another
    // computer); the action goes on when it has been read.
    const RowActionServices row = m_services.row;
    const QString name = upload.originalFilename;
    RowActions::loadPicture(
        row, upload.localUrl, [row, name, annotate](const Result<QImage>& picture) {
            if (!picture) {
                if (const auto alert = RowActions::pictureRefused(name, annotate, picture.error()))
                    row.alert(*alert);
                return;
            }
            if (annotate) {
                row.annotate(*picture);
            } else {
                row.copyImage(*picture);
                row.post(notes::setStatus, Dict{{QStringLiteral("text"), t::imageCopiedStatus()}});
                row.notify(name, t::imageCopied());
            }
            row.post(notes::closePopover, {});
        });
}

void ListHistoryActions::copyAccessRestrictedURL(const UploadPtr& upload) {
    if (!upload || upload->restrictedUrl.isEmpty())
        return;
    m_services.row.copy(upload->restrictedUrl);
    confirm({}, t::restrictedUrlCopied(), upload->originalFilename, true);
}

void ListHistoryActions::openTracking(const UploadPtr& upload) {
    if (!upload || upload->trackingUrl.isEmpty())
        return;
    m_services.row.openUrl(upload->trackingUrl);
    m_services.row.post(notes::closePopover, {});
}

void ListHistoryActions::createAccessRestrictedURL(const UploadPtr& upload) {
    if (!upload)
        return;
    if (upload->directUrl.isEmpty()) {
        info(QStringLiteral("listHistoryAccessRestricted"), t::restrictedUrlUnavailable());
        return;
    }
    if (m_services.row.createAccessRestricted)
        m_services.row.createAccessRestricted(*upload, upload->originalFilename);
    m_services.row.post(notes::closePopover, {});
}

void ListHistoryActions::annotate(const UploadPtr& upload) {
    if (!upload || upload->localUrl.isEmpty())
        return;
    workOnPicture(*upload, true);
}

void ListHistoryActions::shareFromService(const UploadPtr& upload, const QString& service) {
    if (!upload)
        return;
    const QUrl link = RowActions::shareLink(upload->url);
    if (link.isEmpty())
        return;
    if (const Status shared = m_services.row.share(service, link); !shared)
        SV_LOG_ERROR(QStringLiteral("Sharing %1 failed: %2").arg(upload->url, shared.error().message));
}

void ListHistoryActions::deleteFromHistory(const UploadPtr& upload) {
    if (!upload)
        return;
    SV_LOG_INFO(QStringLiteral("Deleting from history: %1 (%2)")
                    .arg(upload->identifier, upload->originalFilename));
    m_store.deleteUpload(upload);
    if (const Status saved = m_store.save(); !saved)
        SV_LOG_ERROR(saved.error().toString());
    if (m_services.reload)
        m_services.reload();
    m_services.row.post(notes::uploadEndDone, {});
}

bool ListHistoryActions::deleteFromServerAction(const UploadPtr& upload,
                                                std::function<void(bool)> done) {
    if (!upload)
        return false;
    // The answer may come after this object is gone: it holds what it needs itself.
    HistoryStore* store = &m_store;
    const ListHistoryMenuServices services = m_services;
    m_services.row.deleteRemote(*upload, [store, services, upload, done](bool remove) {
        if (remove) {
            ListHistoryActions(*store, services).deleteFromHistory(upload);
        }
        if (done)
            done(remove);
    });
    return true;
}

} // namespace sv
