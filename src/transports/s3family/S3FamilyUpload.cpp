#include "transports/s3family/S3FamilyUpload.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/NotificationNames.h"
#include "store/services/NotificationHelper.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3/S3PresignedUrl.h"
#include "upload/LandingPageFiller.h"
#include "upload/StagingCopy.h"
#include "upload/UploadAlerts.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>

namespace sv {

namespace {

const QString kCopyTitle = QStringLiteral("Unable to copy file to temporary folder");
const QString kPageCopyText = QStringLiteral(
    "Please disable upload landing pages to work around this error, or reinstall Skyvessel.");
const QString kPlainCopyText =
    QStringLiteral("Skyvessel could not copy the file to its temporary folder, so nothing was "
                   "uploaded. Please check that there is enough free disk space and try again.");
const QString kCreateTitle = QStringLiteral("Unable to create temporary folder");
const QString kCreateText = QStringLiteral(
    "Please disable upload landing pages to work around this error, or reinstall Skyvessel. "
    "(Error: Sandbox denied access to temoporary folder.)");

// The last component of the starting path without its extension (a leading dot is no
// extension, and a folder's trailing "/" is no component).
QString stemOf(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

// The temporary copy's name in the application folder: the stored name, kept to one plain
// component there even when the name holds folders for the bucket.
QString localCopyName(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("upload");
    return name;
}

} // namespace

void S3FamilyUpload::start(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    std::shared_ptr<S3FamilyUpload> self(new S3FamilyUpload(std::move(upload), context));
    dispatch::global(dispatch::QoS::Low, [self] { self->run(); });
}

S3FamilyUpload::S3FamilyUpload(std::shared_ptr<VXSSHUpload> upload, UploadContext context)
    : m_upload(std::move(upload))
    , m_context(std::move(context)) {}

S3FamilyUpload::~S3FamilyUpload() {
    if (m_abortToken)
        NotificationCenter::defaultCenter().removeObserver(m_abortToken);
}

void S3FamilyUpload::run() {
    if (m_upload->isAborted())
        return; // aborted before it began: the abort has ended it
    auto setup = S3FamilySetup::resolve(m_context.uploadMethod, m_context.fields);
    if (!setup) {
        SV_LOG_ERROR(QStringLiteral("S3: %1").arg(setup.error().message));
        const Alert alert = uploadalerts::missingCredentials();
        stop(alert.title, alert.text);
        return;
    }
    m_setup = *setup;
    const UploadFlags& flags = m_context.flags;
    S3FamilyNames& names = m_names;
    names.baseName = m_context.preparedName;
    names.extension = m_context.extension;
    names.pageName = prepareFilename(stemOf(m_context.givenPath), true, m_context.connectionKey,
                                     std::nullopt, m_upload->ignoreFilenamePreference());
    names.landingPage = flags.landingPage;
    names.encryptionKey = flags.encrypt ? m_context.encryptionKey : QString();
    m_locations = S3FamilyLocations::make(m_setup, names);

    {
        std::lock_guard lock(m_mutex);
        m_manager = std::make_shared<OstrelS3Manager>(m_context.fields.s3AccessKey,
                                                      m_context.fields.s3SecretKey);
        m_setup.configure(m_manager->requestSerializer());
        m_manager->setDisableMultipart(m_setup.disableMultipart);
        m_manager->setConnectionKey(m_context.connectionKey);
    }
    watchAbort();

    // The link the copy before completion hands out is never presigned: the final copy of the
    // completion replaces it.
    if (flags.copyBeforeComplete)
        copyLinkEarly(flags.landingPage ? m_locations.pageLink : m_locations.plainLink);

    if (!(flags.landingPage ? stagePage() : stageCopy()))
        return;
    if (m_upload->isAborted()) {
        release();
        return;
    }
    NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    if (flags.landingPage)
        sendPage();
    else
        sendPlain();
}

void S3FamilyUpload::copyLinkEarly(const QString& link) {
    const UploadFlags flags = m_context.flags;
    const QString hash = flags.appendHash ? m_context.fileHash : QString();
    auto upload = m_upload;
    dispatch::main([upload, link, flags, hash] {
        NotificationHelper::notifyWithTitle(QStringLiteral("URL copied to clipboard"),
                                            QStringLiteral("The upload is still running") +
                                                QChar(0x2026));
        upload->shortenerService().copySuccessUrl(link, flags.shortener, hash, {},
                                                  flags.markdownLink);
    });
}

bool S3FamilyUpload::stagePage() {
    LandingPageInput in;
    in.templateHtml = m_context.landingPageTemplate;
    in.baseName = m_context.preparedName;
    in.extension = m_context.extension;
    in.fileName = m_locations.fileName;
    in.fileToUpload = m_context.pathToUpload;
    in.previewSource = m_context.convertedPath;
    in.typeIdentifier =
        mime::typeIdentifierForExtension(QFileInfo(m_context.convertedPath).suffix());
    in.path = m_locations.pagePath;
    // The page names the file where it really lies (also for the types that store the page as
    // "<name>.html"), without the decryption fragment.
    in.previewUrl = m_locations.directLink;
    in.landingPageUrl = m_locations.pageLinkPlain;
    in.imageSource = m_locations.pagePath;
    in.mediaSource = m_locations.pagePath;
    in.encrypted = m_context.flags.encrypt;
    in.isImage = m_context.flags.isImage;
    in.codePreview = m_context.flags.codePreview;
    in.codePreviewHtml = m_context.codePreviewHtml;

    auto staged =
        LandingPageFiller::stage(LandingPageFiller::fill(in), m_context.pathToUpload,
                                 m_names.pageName, m_context.preparedName, m_context.extension,
                                 kCreateText);
    if (!staged) {
        const Error& e = staged.error();
        stop(e.message, StagingCopy::informativeText(e));
        return false;
    }
    m_upload->setTempFilePath(staged->folder);
    m_stagedPath = staged->folder;
    m_pagePath = staged->pagePath;
    if (!QFileInfo(m_pagePath).isFile()) {
        // The page could not be written: better no upload than a file without its page.
        stop(kCopyTitle, kPageCopyText);
        return false;
    }
    return true;
}

bool S3FamilyUpload::stageCopy() {
    const QString folder = StagingCopy::folder();
    if (folder.isEmpty()) {
        stop(kCreateTitle, kCreateText);
        return false;
    }
    // The file to send may already be that copy (a converted note is written there); a
    // leftover of an earlier upload with the same name is never sent in place of this file.
    auto copy = StagingCopy::make(m_context.pathToUpload, folder,
                                  localCopyName(m_locations.fileName), kPlainCopyText,
                                  StagingCopy::occupantRule(*m_upload, m_context));
    if (!copy) {
        stop(copy.error().message, StagingCopy::informativeText(copy.error()));
        return false;
    }
    m_upload->setTempFilePath(copy->copied ? copy->owned : copy->path);
    m_sendPath = copy->path;
    if (copy->copied)
        m_stagedPath = copy->owned;
    return true;
}

QString S3FamilyUpload::fileContentType() const {
    const QString& mime = m_context.mimeType;
    return mime.contains(QLatin1String("text")) ? QStringLiteral("%1; charset=utf-8").arg(mime)
                                                : mime;
}

void S3FamilyUpload::setObjectHeaders(const QString& contentType) {
    std::lock_guard lock(m_mutex);
    if (!m_manager)
        return;
    // Default headers reach every request of the transfer; the signer keeps x-amz-acl off the
    // parts of a multipart upload.
    OstrelS3RequestSerializer& signer = m_manager->requestSerializer();
    signer.setValue(contentType, QStringLiteral("Content-Type"));
    signer.setValue(m_setup.publicRead ? QStringLiteral("public-read") : QString(),
                    QStringLiteral("x-amz-acl"));
    signer.setValue(QStringLiteral("max-age=%1").arg(QStringLiteral("31536000")),
                    QStringLiteral("Cache-Control"));
}

void S3FamilyUpload::sendPlain() {
    setObjectHeaders(fileContentType());
    std::shared_ptr<OstrelS3Manager> m;
    {
        std::lock_guard lock(m_mutex);
        m = m_manager;
    }
    if (!m)
        return;
    auto self = shared_from_this();
    m->putObject(
        m_sendPath, m_locations.objectKey, {},
        [self](qint64 sent, qint64 total) { return self->reportProgress(sent, total); },
        [self](const S3Response&) {
            BranchResult result;
            const S3FamilySetup& s = self->m_setup;
            const QString key = self->m_locations.objectKey;
            result.url = self->m_locations.plainLink;
            result.uploadedTo = key;
            result.stagedPath = self->m_stagedPath;
            if (!s.bucket.isEmpty())
                result.extras.insert(QStringLiteral("s3_bucket"), s.bucket);
            if (s.presigned) {
                const auto link = S3PresignedUrl::getS3PreSignedUrl(
                    key, self->m_context.fields.s3AccessKey, s.bucket, s.signingRegion(),
                    self->m_context.fields.s3SecretKey, s.ssl, s.linkHost(), s.pathStyle);
                if (link) {
                    result.url = *link;
                    // Only the maker's service looks at this: it gets the signed link
                    // Base64-encoded. No shortener is forced on a read grant.
                    self->m_upload->shortenerService().setIcloudShorten(true);
                }
                result.extras.insert(QStringLiteral("s3_presigned"), true);
                result.extras.insert(QStringLiteral("s3_endpoint"), s.linkHost());
            }
            self->succeeded(std::move(result));
        },
        [self](const S3Failure& failure) {
            self->failed(S3FamilyAlerts::Transfer::Plain, failure);
        });
}

void S3FamilyUpload::sendPage() {
    setObjectHeaders(QStringLiteral("text/html; charset=utf-8"));
    std::shared_ptr<OstrelS3Manager> m;
    {
        std::lock_guard lock(m_mutex);
        m = m_manager;
    }
    if (!m)
        return;
    auto self = shared_from_this();
    m->putObject(
        m_pagePath, m_locations.pageKey, {},
        // No percentage for the page; an abort still stops it.
        [self](qint64, qint64) { return !self->m_upload->isAborted() && !self->m_ended; },
        [self](const S3Response&) {
            // The file goes in a job of its own, outside the manager's callback.
            dispatch::global(dispatch::QoS::Low, [self] { self->sendFileAfterPage(); });
        },
        [self](const S3Failure& failure) {
            self->failed(S3FamilyAlerts::Transfer::Page, failure);
        });
}

void S3FamilyUpload::sendFileAfterPage() {
    if (m_ended || m_upload->isAborted()) {
        release();
        return;
    }
    setObjectHeaders(fileContentType());
    std::shared_ptr<OstrelS3Manager> m;
    {
        std::lock_guard lock(m_mutex);
        m = m_manager;
    }
    if (!m)
        return;
    auto self = shared_from_this();
    // The file itself, not the staged copy, goes next to the page.
    m->putObject(
        m_context.pathToUpload, m_locations.fileKeyWithPage, {},
        [self](qint64 sent, qint64 total) { return self->reportProgress(sent, total); },
        [self](const S3Response&) {
            BranchResult result;
            result.url = self->m_locations.pageLink;
            result.directUrl = self->m_locations.directLink;
            result.uploadedTo = self->m_locations.fileKeyWithPage;
            result.stagedPath = self->m_stagedPath;
            result.extras.insert(QStringLiteral("landingPageFolder"), self->m_locations.pageKey);
            self->succeeded(std::move(result));
        },
        [self](const S3Failure& failure) {
            self->failed(S3FamilyAlerts::Transfer::FileAfterPage, failure);
        });
}

bool S3FamilyUpload::reportProgress(qint64 sent, qint64 total) {
    if (m_ended)
        return false;
    // The manager counts the bytes of the whole file, all parts of a multipart upload together.
    const double fraction = total > 0 ? double(sent) / double(total) : 1.0;
    return UploadCompletion::progress(*m_upload, fraction);
}

void S3FamilyUpload::failed(S3FamilyAlerts::Transfer transfer, const S3Failure& failure) {
    if (failure.cancelled || m_upload->isAborted()) {
        // The user aborted: the abort has ended the upload already.
        m_ended = true;
        release();
        return;
    }
    SV_LOG_ERROR(QStringLiteral("S3 upload to %1 failed (HTTP %2): %3")
                     .arg(m_setup.serviceLabel)
                     .arg(failure.httpStatus)
                     .arg(failure.error.message));
    stop(S3FamilyAlerts::title(m_setup.serviceLabel),
         S3FamilyAlerts::text(transfer, m_setup.serviceLabel, failure.httpStatus,
                              failure.error.message));
}

void S3FamilyUpload::succeeded(BranchResult result) {
    if (m_ended.exchange(true))
        return;
    if (!m_upload->isAborted())
        UploadCompletion::succeed(m_upload, m_context, std::move(result));
    release();
}

void S3FamilyUpload::stop(const QString& title, const QString& text) {
    if (m_ended.exchange(true))
        return;
    if (!m_upload->isAborted())
        UploadCompletion::fail(m_upload, title, text);
    release();
}

void S3FamilyUpload::watchAbort() {
    std::weak_ptr<S3FamilyUpload> weak = shared_from_this();
    const auto token = NotificationCenter::defaultCenter().addObserver(
        notes::abortUpload, [weak](const Notification&) {
            auto self = weak.lock();
            if (!self)
                return;
            std::shared_ptr<OstrelS3Manager> m;
            {
                std::lock_guard lock(self->m_mutex);
                m = self->m_manager;
            }
            // Stops the running request and aborts a multipart upload on the store; the
            // cancelled transfer then reports nothing.
            if (m)
                m->cancel();
        });
    std::lock_guard lock(m_mutex);
    m_abortToken = token;
}

void S3FamilyUpload::release() {
    std::shared_ptr<OstrelS3Manager> m;
    NotificationCenter::Token token = 0;
    {
        std::lock_guard lock(m_mutex);
        m = std::move(m_manager);
        token = m_abortToken;
        m_abortToken = 0;
    }
    if (token)
        NotificationCenter::defaultCenter().removeObserver(token);
    // Dropped in a job of its own: this may run inside one of the manager's callbacks.
    if (m)
        dispatch::global(dispatch::QoS::Low, [m = std::move(m)]() mutable { m.reset(); });
}

} // namespace sv
