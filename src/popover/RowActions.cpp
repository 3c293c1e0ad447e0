#include "popover/RowActions.h"

#include "capture/AnnotationLaunch.h"
#include "deletion/VXUpload.h"
#include "links/LinkCopy.h"
#include "platform/BrowserService.h"
#include "platform/Clipboard.h"
#include "platform/FileReveal.h"
#include "platform/LocalImageFile.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/OutsideFile.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/ShareServices.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"
#include "store/services/ManageFilenameHelper.h"
#include "store/services/NotificationHelper.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadKeys.h"
#include "upload/VXSSHUpload.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace sv {

namespace {

const QString kDecMarker = QStringLiteral("#dec=");

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

HistoryStore::UploadPtr stored(const Upload& entry) {
    return VXCoreDataService::historyStore().uploadById(entry.identifier);
}

// The file name the annotation editor's copy of a history image gets: the capture name
// template over "Screen-Shot-<time>.<ext>".
QString annotationName(const QString& ext) {
    const qint64 replacement =
        SecureDefaults::standard().integerForKey(QStringLiteral("filenameSpaceReplacement"));
    const QString sep = replacement == 1   ? QStringLiteral("_")
                        : replacement == 2 ? QStringLiteral("+")
                                           : QStringLiteral("-");
    const QString name =
        QStringLiteral("Screen%1Shot%1%2.%3")
            .arg(sep, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")),
                 ext);
    return ManageFilenameHelper::processFilename(
        name, ManageFilenameHelper::captureConfigForConnection(QString()), QString(), false,
        QString());
}

} // namespace

RowActionServices RowActionServices::standard() {
    RowActionServices s;
    s.copyThenShorten = [](const QString& text, const LinkCopyOptions& options) {
        LinkCopy::copyThenShorten(text, options);
    };
    s.copy = [](const QString& text) { LinkCopy::copy(text); };
    s.copyImage = [](const QImage& image) {
        if (auto clipboard = Clipboard::shared())
            clipboard->setContents({{QStringLiteral("image/png"), encoded(image, "PNG")},
                                    {QStringLiteral("image/tiff"), encoded(image, "TIFF")}});
    };
    s.post = [](const QString& name, const Dict& info) {
        NotificationCenter::defaultCenter().post(name, info);
    };
    s.notify = [](const QString& title, const QString& body) {
        NotificationHelper::notifyWithTitle(title, body);
    };
    s.alert = [](const Alert& alert) { AlertService::shared()->show(alert); };
    s.reveal = [](const QString& path) { revealInFileManager(path); };
    s.openUrl = [](const QString& url) { (void)browser::openUrl(url); };
    s.presignedUrl = [](const Upload& entry) -> std::optional<QString> {
        auto record = stored(entry);
        if (!record)
            record = std::make_shared<Upload>(entry);
        VXUpload upload(VXCoreDataService::historyStore(), record);
        if (!upload.needsPresignedUrl())
            return std::nullopt;
        return upload.getPresignedUrl();
    };
    s.encrypted = [](const Upload& entry) {
        VXUpload upload(VXCoreDataService::historyStore(), std::make_shared<Upload>(entry));
        return dict::getBool(upload.payload(), QStringLiteral("encryptedUpload"));
    };
    s.deleteRemote = [](const Upload& entry, std::function<void(bool)> done) {
        auto record = stored(entry);
        if (!record) {
            SV_LOG_WARNING(QStringLiteral("%1 is no longer in the history").arg(entry.identifier));
            done(false);
            return;
        }
        std::shared_ptr<VXUpload> upload = VXUpload::initWith(record);
        upload->deleteFromServer(
            [upload, done](const DeletionOutcome& outcome) { done(outcome.removeFromHistory); });
    };
    s.removeFromHistory = [](const Upload& entry) {
        if (auto record = stored(entry)) {
            const Status status =
                removeDeletedUploadFromHistory(VXCoreDataService::historyStore(), record);
            if (!status)
                SV_LOG_ERROR(status.error().toString());
        }
    };
    s.removeAutoDeletion = [](const QString& identifier) {
        AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(
            VXCoreDataService::historyStore(), identifier);
    };
    s.annotate = [](const QImage& image) {
        const bool jpeg =
            SecureDefaults::standard().integerForKey(QStringLiteral("screenshot_format")) == 1;
        const Result<QString> folder = paths::applicationFolder();
        if (!folder) {
            SV_LOG_ERROR(QStringLiteral("error while writing temporary screenshot file: %1")
                             .arg(folder.error().message));
            return;
        }
        const QString path =
            QDir(folder.value())
                .filePath(annotationName(jpeg ? QStringLiteral("jpg") : QStringLiteral("png")));
        QImageWriter writer(path, jpeg ? "JPEG" : "PNG");
        if (!writer.write(image)) {
            SV_LOG_ERROR(QStringLiteral("error while writing temporary screenshot file: %1")
                             .arg(writer.errorString()));
            return;
        }
        AnnotationLaunch::actuallyAnnotateWith(path, image);
    };
    s.removeQueued = [](qsizetype position, const QString& path) {
        return UploadCoordinator::shared().removeQueued(position, path);
    };
    s.upload = [](const QString& path, const QString& connection) {
        VXSSHUpload::create()->upload(path, connection);
    };
    s.clearUploadInProgress = [] {
        if (auto environment = UploadEnvironment::shared())
            environment->setUploadInProgress({});
    };
    s.share = [](const QString& service, const QUrl& link) {
        return ShareServices::shared()->share(service, link);
    };
    return s;
}

QUrl RowActions::shareLink(const QString& url) {
    return url.isEmpty() ? QUrl() : QUrl(url, QUrl::TolerantMode);
}

QString RowActions::shareAction(const QString& service) {
    return QStringLiteral("shareFromService:") + service;
}

bool RowTarget::shortenerChosen() {
    return UserDefaults::standard().integerForKey(QStringLiteral("shortener_5")) > 0;
}

RowActions::RowActions(RowTarget target, RowActionServices services)
    : m_target(std::move(target))
    , m_services(std::move(services)) {}

QList<RowMenuItem> RowActions::menu() const {
    RowMenuFacts facts;
    facts.kind = m_target.kind;
    facts.shortenerEnabled = m_target.shortenerEnabled;
    const Upload entry = m_target.entry.value_or(Upload());
    if (m_target.entry) {
        facts.encrypted = m_services.encrypted && m_services.encrypted(entry);
        // Only a picture that may be read is offered (no FIFO, device, folder or link).
        facts.localFileExists = localimage::isReadable(entry.localUrl);
    }
    return rowmenu::build(entry, facts);
}

std::optional<QString> RowActions::decryptionKey(const QString& url) {
    const qsizetype at = url.indexOf(kDecMarker);
    if (at < 0)
        return std::nullopt;
    return url.mid(at + kDecMarker.size());
}

QString RowActions::markdownFor(const Upload& e) {
    return (rowmenu::imageLike(e) ? QStringLiteral("![%1](%2)") : QStringLiteral("[%1](%2)"))
        .arg(e.originalFilename, e.directUrl);
}

void RowActions::copied(const QString& status, const QString& notification, const QString& body) {
    if (!status.isEmpty())
        m_services.post(notes::setStatus, Dict{{QStringLiteral("text"), status}});
    m_services.notify(notification, body);
    m_services.post(notes::closePopover, {});
}

void RowActions::info(const QString& identifier, const QString& message, const QString& button) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = message;
    alert.style = AlertStyle::Informational;
    alert.buttons = {button};
    m_services.alert(alert);
}

std::optional<Alert> RowActions::pictureRefused(const QString& name, bool annotate,
                                                const Error& error) {
    if (error.domain == outsidefile::kErrorDomain &&
        (error.code == outsidefile::Missing || error.code == localimage::kNotAPicture))
        return std::nullopt;
    Alert alert;
    alert.identifier = QStringLiteral("rowPictureRefused");
    alert.title = annotate ? QStringLiteral("The image of %1 cannot be annotated").arg(name)
                           : QStringLiteral("The image of %1 cannot be copied").arg(name);
    alert.text = error.message;
    alert.style = AlertStyle::Warning;
    return alert;
}

void RowActions::loadPicture(const RowActionServices& services, const QString& localUrl,
                             localimage::Done done) {
    if (services.loadPicture)
        services.loadPicture(localUrl, std::move(done));
    else
        localimage::load(localUrl, std::move(done));
}

void RowActions::workOnPicture(const Upload& entry, bool annotate) {
    // The file may be large, or anything at all when the record came from another computer:
    // it is read on a worker, and the action goes on when it has been read.
    const RowActionServices services = m_services;
    const QString name = entry.originalFilename;
    loadPicture(
        services, entry.localUrl, [services, name, annotate](const Result<QImage>& picture) {
            if (!picture) {
                if (const auto alert = pictureRefused(name, annotate, picture.error()))
                    services.alert(*alert);
                return;
            }
            if (annotate) {
                services.annotate(*picture);
                services.post(notes::closePopover, {});
                return;
            }
            services.copyImage(*picture);
            services.post(notes::setStatus, Dict{{QStringLiteral("text"),
                                                  QStringLiteral("Image copied to clipboard!")}});
            services.notify(QStringLiteral("Image has been copied to clipboard!"), name);
            services.post(notes::closePopover, {});
        });
}

void RowActions::copyLink(const QString& link, bool direct) {
    const Upload& e = *m_target.entry;
    const std::optional<QString> presigned = m_services.presignedUrl(e);
    const bool fresh = presigned && !presigned->isEmpty();
    LinkCopyOptions options;
    options.icloudShorten = fresh;
    options.dropboxRaw = direct && e.uploadType == QLatin1String("dropbox");
    options.connectionId = e.connectionKey;
    options.filename = e.originalFilename;
    m_services.copyThenShorten(fresh ? *presigned : link, options);
    copied(QStringLiteral("URL copied to clipboard!"),
           direct ? QStringLiteral("Direct URL has been copied to clipboard!")
                  : QStringLiteral("URL has been copied to clipboard!"),
           e.originalFilename);
}

void RowActions::removeFromRetries() {
    const QString path = dict::getString(m_target.tmpDict, QStringLiteral("originalFilename"));
    const QString connection = dict::getString(m_target.tmpDict, QStringLiteral("connectionId"));
    UserDefaults::standard().update([&](Dict& values) {
        List aborted = dict::toList(values.value(uploadkeys::aborted));
        QVariant first;
        for (const QVariant& v : aborted) {
            const Dict d = v.toMap();
            if (dict::getString(d, QStringLiteral("path")) == path &&
                dict::getString(d, QStringLiteral("connectionId")) == connection) {
                first = v;
                break;
            }
        }
        if (first.isValid())
            aborted.removeAll(first);
        values.insert(uploadkeys::aborted, aborted);
        return Status();
    });
    m_services.post(notes::reloadPopover, {});
}

bool RowActions::perform(const QString& action) {
    using Kind = RowMenuFacts::Kind;
    const QString path = dict::getString(m_target.tmpDict, QStringLiteral("originalFilename"));
    if (m_target.kind == Kind::Queued && action == QLatin1String("removeFromQueue")) {
        const qsizetype position =
            m_target.tmpDict.value(QStringLiteral("queueIndex"), -1).toLongLong();
        if (!m_services.removeQueued(position, path))
            SV_LOG_WARNING(QStringLiteral("%1 no longer waits at position %2 of the queue")
                               .arg(path)
                               .arg(position));
        m_services.post(notes::reloadPopover, {});
        return true;
    }
    if (m_target.kind == Kind::Running && action == QLatin1String("abortUpload")) {
        m_services.clearUploadInProgress();
        m_services.post(notes::abortUpload, {});
        m_services.post(notes::uploadQueue, {});
        return true;
    }
    if (m_target.kind == Kind::Aborted) {
        if (action == QLatin1String("removeFromRetries")) {
            removeFromRetries();
            return true;
        }
        if (action == QLatin1String("retry")) {
            removeFromRetries();
            m_services.upload(path,
                              dict::getString(m_target.tmpDict, QStringLiteral("connectionId")));
            m_services.post(notes::reloadPopover, {});
            return true;
        }
        if (action == QLatin1String("openRecoveredFile")) {
            if (QFileInfo::exists(path)) {
                m_services.reveal(path);
            } else {
                Alert alert;
                alert.identifier = QStringLiteral("rowFileNotFound");
                alert.title = QStringLiteral("File not found");
                alert.text = QStringLiteral("The file could not be found on your system. It might "
                                            "have been deleted or moved.");
                m_services.alert(alert);
            }
            return true;
        }
        return false;
    }
    if (m_target.kind != Kind::Finished || !m_target.entry)
        return false;

    const Upload& e = *m_target.entry;
    const QString name = e.originalFilename;
    if (action == QLatin1String("pbCopy")) {
        copyLink(e.url, false);
    } else if (action == QLatin1String("pbCopyDirect")) {
        if (e.directUrl.isEmpty())
            info(QStringLiteral("rowCopyDirect"),
                 QStringLiteral("Copy Direct URL is only available for uploads made with "
                                "Skyvessel 3.7 or later."),
                 QStringLiteral("OK"));
        else
            copyLink(e.directUrl, true);
    } else if (action == QLatin1String("pbCopyLong")) {
        const std::optional<QString> presigned = m_services.presignedUrl(e);
        m_services.copy(presigned && !presigned->isEmpty() ? *presigned : e.directUrl);
        copied(QStringLiteral("URL copied to clipboard!"),
               QStringLiteral("Direct URL has been copied to clipboard!"), name);
    } else if (action == QLatin1String("pbCopyMarkdown")) {
        if (e.directUrl.isEmpty()) {
            info(QStringLiteral("rowCopyMarkdown"),
                 QStringLiteral("Copy Markdown is only available for uploads made with Skyvessel "
                                "3.7 or later."),
                 QStringLiteral("OK"));
        } else {
            m_services.copy(markdownFor(e));
            copied(QStringLiteral("Markdown copied to clipboard!"),
                   QStringLiteral("Markdown has been copied to clipboard!"), name);
        }
    } else if (action == QLatin1String("pbCopyBinary") || action == QLatin1String("annotate")) {
        if (e.localUrl.isEmpty())
            return true; // no picture to work on: nothing happens
        workOnPicture(e, action == QLatin1String("annotate"));
    } else if (action == QLatin1String("copyEncKey") ||
               action == QLatin1String("copyUrlWOEncKey")) {
        const std::optional<QString> key = decryptionKey(e.url);
        if (!key) {
            info(QStringLiteral("rowDecryptionKey"),
                 QStringLiteral("Failed to read decryption key for %1").arg(name),
                 QStringLiteral("Close"));
        } else if (action == QLatin1String("copyEncKey")) {
            SV_LOG_INFO(QStringLiteral("Copying encryption key for %1").arg(name));
            m_services.copy(*key);
            copied(QStringLiteral("Decryption key copied to clipboard!"),
                   QStringLiteral("Decryption key has been copied to clipboard!"), name);
        } else {
            SV_LOG_INFO(QStringLiteral("Copying URL w/o encryption key for %1").arg(name));
            QString url = e.url;
            m_services.copy(url.remove(kDecMarker + *key));
            copied(QStringLiteral("URL copied to clipboard!"),
                   QStringLiteral("URL has been copied to clipboard!"), name);
        }
    } else if (action == QLatin1String("showInFinder")) {
        if (e.localUrl.isEmpty())
            return true;
        if (QFileInfo::exists(e.localUrl)) {
            m_services.reveal(e.localUrl);
        } else {
            Alert alert;
            alert.identifier = QStringLiteral("rowFileNotFound");
            alert.title = QStringLiteral("File not found");
            alert.text = QStringLiteral("The file could not be found on your system. It might have "
                                        "been deleted or moved.");
            m_services.alert(alert);
        }
    } else if (action == QLatin1String("copyAccessRestrictedURL")) {
        if (e.restrictedUrl.isEmpty())
            return true;
        m_services.copy(e.restrictedUrl);
        copied({}, QStringLiteral("Access-restricted URL copied to clipboard!"),
               m_target.fileLabel);
    } else if (action == QLatin1String("openTracking")) {
        if (e.trackingUrl.isEmpty())
            return true;
        m_services.openUrl(e.trackingUrl);
        m_services.post(notes::closePopover, {});
    } else if (action == QLatin1String("createAccessRestrictedURL")) {
        if (e.directUrl.isEmpty()) {
            info(QStringLiteral("rowAccessRestricted"),
                 QStringLiteral("This feature is only available for uploads made with Skyvessel "
                                "3.7 or later."),
                 QStringLiteral("OK"));
            return true;
        }
        if (m_services.createAccessRestricted)
            m_services.createAccessRestricted(e, m_target.fileLabel);
        m_services.post(notes::closePopover, {});
    } else if (action == QLatin1String("deleteFromServer")) {
        auto services = m_services;
        m_services.deleteRemote(e, [services, e](bool remove) {
            if (!remove)
                return; // the record stays; the deletion said why
            services.removeFromHistory(e);
            services.post(notes::uploadEndDone, {});
            services.post(notes::reloadHistory, {});
        });
    } else if (action.startsWith(QLatin1String("shareFromService:"))) {
        const QUrl link = shareLink(e.url);
        if (link.isEmpty())
            return true;
        if (const Status shared = m_services.share(action.section(QLatin1Char(':'), 1), link);
            !shared)
            SV_LOG_ERROR(QStringLiteral("Exception: %1").arg(shared.error().message));
    } else if (action == QLatin1String("removeAutoDeletion")) {
        m_services.removeAutoDeletion(e.identifier);
        m_services.post(notes::reloadHistory, {});
        m_services.post(notes::historyReload, {});
    } else {
        return false;
    }
    return true;
}

} // namespace sv
