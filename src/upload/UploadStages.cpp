// The main upload operation: the preparation stages in their order, ending with the hand-over
// to the branch of the connection's type.
#include "upload/VXSSHUpload.h"
#include "platform/UrlOpener.h"
#include "upload/VXSSHUploadPrep.h"

#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HandedFile.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "store/services/AppLogging.h"
#include "store/services/Digests.h"
#include "store/services/FilenameTemplate.h"
#include "store/services/Halvor.h"
#include "store/services/StringExtensions.h"
#include "upload/CredentialsCheck.h"
#include "upload/UploadAlerts.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadConversions.h"
#include "upload/EmailHtmlConverter.h"
#include "upload/UploadCoordinator.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadKeys.h"
#include "upload/UploadNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace sv {

void VXSSHUpload::upload(const QString& path, const QString& connection, bool skipLandingPage,
                         bool skipURLShortener, UploadCompletionHandler completionHandler,
                         bool skipClop, bool skipMarkitdown, bool forceMarkdown,
                         bool skipAutomaticDeletion, bool alwaysAsk) {
    Prep p;
    p.path = path;
    p.connection = connection;
    p.skipLandingPage = skipLandingPage;
    p.skipURLShortener = skipURLShortener;
    p.completion = std::move(completionHandler);
    p.skipClop = skipClop;
    p.skipMarkitdown = skipMarkitdown;
    p.forceMarkdown = forceMarkdown;
    p.skipAutomaticDeletion = skipAutomaticDeletion;
    p.alwaysAsk = alwaysAsk;
    {
        // Kept from the first call on, so that every road can report to the caller.
        std::lock_guard lock(m_mutex);
        m_uploadCompletionHandler = p.completion;
    }
    runStages(p);
}

namespace {

QString extensionOf(const QString& path) {
    return fileExtensionOf(QFileInfo(path).fileName());
}

QString supportFolder() {
    auto folder = paths::applicationFolder();
    return folder ? *folder : QString();
}

QString temporaryFolder() {
    auto folder = paths::temporaryFolder();
    return folder ? *folder : QString();
}

void showAlert(Alert alert, AlertService::Completion completion = {}) {
    AlertService::shared()->show(std::move(alert), std::move(completion));
}

// Writes text to `path` through a temporary file, so that a failed write never leaves an old
// file of the same name to be uploaded in its place.
Status writeTextFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return makeError(kAppErrorDomain, 1,
                         QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    return {};
}

const QStringList& codePreviewExtensions() {
    static const QStringList list = {
        "swift", "applescript", "osascript", "cs", "c", "h", "cpp", "hpp", "css", "coffeescript",
        "coffee", "dart", "diff", "patch", "erl", "html", "js", "ts", "xml", "rss", "json", "ini",
        "kt", "lua", "conf", "php", "perl", "pm", "pl", "python", "rb", "sql", "scss", "tcl", "tk",
        "yaml", "yml", "py"};
    return list;
}

QString escapeCode(QString text) {
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    return text;
}

} // namespace

bool VXSSHUpload::runStages(Prep& p) {
    auto self = shared_from_this();
    UserDefaults& defaults = UserDefaults::standard();
    SecureDefaults& secure = SecureDefaults::standard();
    ConnectionDefaults perConnection = ConnectionDefaults::standard();
    auto environment = UploadEnvironment::shared();

    // Only a regular file or a folder is read, never a FIFO, a device or a file of the system:
    // reading one would hold the main thread for good or send what is not the user's file. A
    // missing file is reported where the stages look for it.
    if (const Status taken = handedfile::check(p.path);
        !taken && taken.error().code != handedfile::kMissing) {
        SV_LOG_ERROR(QStringLiteral("Upload refused: %1").arg(taken.error().message));
        showAlert(handedfile::refusalAlert(taken.error()));
        cleanup();
        return false;
    }

    // Stage 1: per-upload overrides.
    p.L = perConnection.secretBoolForKey(uploadkeys::landingPage, p.connection);
    if (m_forceLandingPage) {
        p.L = *m_forceLandingPage;
        p.skipLandingPage = false;
    }
    if (m_forceUrlShortener) {
        m_shortenerService.setForceShorten(*m_forceUrlShortener);
        if (!*m_forceUrlShortener)
            p.skipURLShortener = true;
    }
    if (m_forceAutomaticDeletion && *m_forceAutomaticDeletion)
        p.skipAutomaticDeletion = false;

    // Stage 2: remote base name.
    p.originalFilename = QFileInfo(p.path).fileName();
    p.E = extensionOf(p.path);
    p.base = p.E.isEmpty() ? p.originalFilename
                           : p.originalFilename.left(p.originalFilename.size() - p.E.size() - 1);
    if (p.L)
        p.N = StringExtensions::slugalize(p.base);
    else
        p.N = prepareFilename(p.base, true, p.connection, optionalExtension(p.E), m_ignoreFilenamePreference);
    if (!p.N.isEmpty() && !p.E.isEmpty())
        m_shortenerService.setFilename(QStringLiteral("%1.%2").arg(p.N, p.E));
    p.currentPath = p.path;

    // Stage 3: HEIC to JPEG.
    if (p.E.toLower() == QLatin1String("heic") && defaults.boolForKey(uploadkeys::convertHeic)) {
        const QString jpeg = QStringLiteral("%1%2.jpg").arg(supportFolder(), p.base);
        Status converted = conversions::heicToJpeg(p.currentPath, jpeg);
        if (converted) {
            p.currentPath = jpeg;
            p.E = QStringLiteral("jpg");
            if (!p.N.isEmpty())
                m_shortenerService.setFilename(p.N + QStringLiteral(".jpg"));
        } else if (converted.error().code == conversions::kWriteFailed) {
            SV_LOG_ERROR(QStringLiteral("HEIC conversion could not be written: %1").arg(converted.error().message));
            showAlert(uploadalerts::conversionWriteFailed(converted.error().message));
            cleanup();
            return false;
        } else {
            SV_LOG_INFO(QStringLiteral("HEIC conversion failed, uploading the original: %1").arg(converted.error().message));
        }
    }

    // Stage 4: file kind and settings snapshot.
    const FileKind kind = fileKindForExtension(extensionOf(p.currentPath));
    p.isImage = kind.isImage;
    p.isPDF = kind.isPDF;
    p.isMovie = kind.isMovie;
    p.convertMarkdown = secure.boolForKey(uploadkeys::markdown);
    p.removeScreenshot = secure.boolForKey(uploadkeys::legacyScreenshotRemove);
    p.copyBeforeComplete = secure.boolForKey(uploadkeys::copyBeforeComplete);
    p.markdownLink = defaults.integerForKey(uploadkeys::copyBeforeFinishURLorMarkdown) == 1;
    p.omitLandingPage = secure.boolForKey(uploadkeys::omitLandingPage);
    p.LP = (p.skipLandingPage || p.omitLandingPage) ? false : p.L;

    VXCoreDataService& store = VXCoreDataService::sharedInstance();

    // Stage 5: no connection given.
    if (p.connection.isEmpty()) {
        if (p.alwaysAsk || secure.boolForKey(uploadkeys::alwaysAskForConnection)) {
            const QString originalFilename = p.originalFilename;
            const qint64 count = m_numberOfUploads;
            Prep first = p;
            dispatch::mainOrNow([self, first, originalFilename, count, environment] {
                environment->showConnectionChooser(
                    [self, first](const ConnectionChooserSelection& choice) {
                        self->chooserSelected(first, choice);
                    },
                    originalFilename, count);
            });
            return false;
        }
        const Dict active = store.getCurrectlyActiveConnection();
        QString activeKey = dict::getString(active, connkeys::key);
        if (activeKey.isEmpty() && !active.isEmpty())
            activeKey = store.activeConnectionKey();
        if (activeKey.isEmpty() && store.getConnections().size() == 1)
            activeKey = store.getConnections().firstKey();
        if (!activeKey.isEmpty()) {
            upload(p.currentPath, activeKey, p.skipLandingPage, p.skipURLShortener, p.completion,
                   p.skipClop, p.skipMarkitdown, p.forceMarkdown, p.skipAutomaticDeletion,
                   p.alwaysAsk);
            return false;
        }
        showNoConnectionAlert();
        return false;
    }

    // Stage 6: connection lookup.
    p.record = store.getConnectionWithKey(p.connection);
    if (p.record.isEmpty()) {
        showNoConnectionAlert();
        return false;
    }
    p.record.insert(connkeys::key, p.connection);
    p.uploadMethod = dict::getString(p.record, connkeys::uploadMethod);
    SV_LOG_INFO(QStringLiteral("Uploading with %1").arg(p.uploadMethod));

    // Stage 7: name reset for connection types without landing pages.
    if (!m_ignoreFilenamePreference && p.LP && isWithoutLandingPages(p.uploadMethod)) {
        SV_LOG_INFO(QStringLiteral("Resetting filename since connection type does not support landing pages"));
        const QString currentName = QFileInfo(p.currentPath).fileName();
        const QString currentExt = extensionOf(p.currentPath);
        const QString currentBase =
            currentExt.isEmpty() ? currentName : currentName.left(currentName.size() - currentExt.size() - 1);
        p.N = prepareFilename(currentBase, true, p.connection, optionalExtension(currentExt),
                              m_ignoreFilenamePreference);
        p.LP = false;
    }

    // Stage 8: image optimisation.
    if (!p.skipClop && p.isImage && defaults.boolForKey(uploadkeys::useClop)) {
        Prep first = p;
        dispatch::global(dispatch::QoS::Default, [self, first] {
            auto clop = conversions::ClopClient::shared();
            QString result = first.currentPath;
            if (!clop->waitUntilAvailable(5)) {
                SV_LOG_ERROR(QStringLiteral("Clop is not available, aborting…"));
                UserDefaults::standard().setBool(uploadkeys::useClop, false);
            } else if (auto optimised = clop->optimise(first.currentPath); !optimised) {
                SV_LOG_ERROR(QStringLiteral("Clop failed with error: %1").arg(optimised.error().message));
            } else {
                SV_LOG_INFO(QStringLiteral("Using clop result: %1, size before: %2, size after: %3")
                                .arg(optimised->path)
                                .arg(optimised->sizeBefore)
                                .arg(optimised->sizeAfter));
                result = optimised->path;
            }
            dispatch::main([self, first, result] {
                self->upload(result, first.connection, first.skipLandingPage,
                             first.skipURLShortener, first.completion, true);
            });
        });
        return false;
    }

    // Stage 9: e-mail to HTML.
    if (defaults.boolForKey(uploadkeys::convertEml) && extensionOf(p.currentPath) == QLatin1String("eml")) {
        const std::optional<QString> html = getHtmlFromEmail(p.currentPath);
        if (html && !html->isEmpty()) {
            const QString target = QStringLiteral("%1/%2.html").arg(QDir::cleanPath(supportFolder()), p.base);
            if (Status s = writeTextFile(target, *html); !s) {
                SV_LOG_ERROR(QStringLiteral("Could not write the converted e-mail: %1").arg(s.error().message));
                showAlert(uploadalerts::conversionWriteFailed(s.error().message));
                cleanup();
                return false;
            }
            upload(target, p.connection, p.skipLandingPage, p.skipURLShortener, p.completion);
            return false;
        }
        SV_LOG_ERROR(QStringLiteral("Failed to convert .eml to .html, continuing with .eml…"));
    }

    // Stage 10: upload state.
    m_abortUpload = false;
    {
        std::lock_guard lock(m_mutex);
        m_uploadPath = p.currentPath;
        m_uploadCompletionHandler = p.completion;
        m_connectionId = p.connection;
    }
    m_shortenerService.setConnectionId(p.connection);

    // Stage 11.
    dispatch::mainOrNow([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });

    // Stage 12: screenshot copy.
    const QString copyFolder = fileUrlToPath(dict::toString(secure.object(uploadkeys::screenshotCopyUrl)));
    if (!copyFolder.isEmpty())
        p.screenshotCopyPath = QDir(copyFolder).filePath(QFileInfo(p.currentPath).fileName());
    if ((m_screenshot.value_or(false) || m_recording.value_or(false)) &&
        secure.boolForKey(uploadkeys::screenshotCopy) && !copyFolder.isEmpty()) {
        QFile::remove(p.screenshotCopyPath);
        QFile source(p.currentPath);
        if (!source.copy(p.screenshotCopyPath))
            SV_LOG_ERROR(QStringLiteral("Failed to copy screenshot to %1: %2").arg(copyFolder, source.errorString()));
    }

    // Stage 13: credentials.
    if (!CredentialsCheck::standard().checkCredentialsWith(p.connection)) {
        showAlert(uploadalerts::missingCredentials());
        cleanup();
        return false;
    }

    // Stage 14: reachability.
    if (!environment->internetConnection()) {
        showAlert(uploadalerts::noInternet());
        m_abortUpload = true;
        cleanup();
        return false;
    }

    // Stage 15: queueing while another upload runs.
    if (!UploadCoordinator::shared().claim(this)) {
        UploadCoordinator::shared().enqueue({p.currentPath, p.completion, m_uploadCallback,
                                             p.connection, m_previewFilePath, shareFolder()});
        // The queued file reports through its own upload; this object is done.
        m_reported = true;
        return false;
    }

    // Stage 16: file comment as AI description.
    if (p.isImage && QFileInfo::exists(p.currentPath))
        p.aiDescription = fileCommentOf(p.currentPath);

    // Stage 17: batch connection, size, MIME type, temporary archive.
    defaults.setString(uploadkeys::connectionKeyForCurrentUploadSession, p.connection);
    defaults.synchronize();
    p.fileSize = QFileInfo(p.currentPath).size();
    p.mimeType = mimeTypeForFileAtPath(p.currentPath);
    if (extensionOf(p.currentPath) == QLatin1String("zip") && isSharedTemporaryArchive(p.currentPath)) {
        std::lock_guard lock(m_mutex);
        m_deleteZipAfterUpload = p.currentPath;
    }

    // Stage 18: missing file, folder to archive.
    const QFileInfo current(p.currentPath);
    if (!current.exists()) {
        dispatch::mainOrNow([] {
            NotificationCenter::defaultCenter().post(notes::setStatusMenubarIcon,
                                                     {{QStringLiteral("iconName"), QStringLiteral("menu-error")}});
        });
        showAlert(uploadalerts::missingFile(m_recording.value_or(false)));
        cleanup();
        return false;
    }
    if (current.isDir()) {
        startArchive(p);
        return false;
    }

    // Stage 19: Office documents to Markdown.
    const QString currentExt = extensionOf(p.currentPath);
    if (defaults.boolForKey(uploadkeys::useMarkitdown) && !currentExt.isEmpty() && !p.skipMarkitdown &&
        (currentExt == QLatin1String("docx") || currentExt == QLatin1String("pptx") ||
         currentExt == QLatin1String("xlsx"))) {
        const auto uploadUnconverted = [self, p](const AlertResponse& response) {
            // The caller hears the result of the unconverted upload, or failure on "Cancel".
            if (response.buttonIndex == 0)
                self->upload(p.path, p.connection, p.skipLandingPage, p.skipURLShortener, p.completion,
                             p.skipClop, true, false);
            else
                self->reportFailureToCaller();
        };
        if (!conversions::isCommandAvailable(QStringLiteral("markitdown"))) {
            m_deferReport = true;
            cleanup();
            showAlert(uploadalerts::markitdownNotFound(currentExt), uploadUnconverted);
            return false;
        }
        const QString output = QStringLiteral("%1%2.md").arg(temporaryFolder(), p.base);
        auto exit = conversions::runMarkitdown(p.currentPath, output);
        if (!exit || *exit != 0) {
            SV_LOG_ERROR(QStringLiteral("markitdown: Command failed with exit code: %1").arg(exit ? *exit : -1));
            m_deferReport = true;
            cleanup();
            showAlert(uploadalerts::markitdownFailed(currentExt), uploadUnconverted);
            return false;
        }
        upload(output, p.connection, p.skipLandingPage, p.skipURLShortener, p.completion, p.skipClop,
               true, true);
        return false;
    }

    // Stage 20.
    NotificationCenter::defaultCenter().post(notes::uploadStart);
    NotificationCenter::defaultCenter().post(notes::updateQueue);

    // Stage 21: Markdown to HTML.
    const QString mdExt = extensionOf(p.currentPath);
    if ((p.forceMarkdown || p.convertMarkdown) &&
        (mdExt == QLatin1String("md") || mdExt == QLatin1String("markdown"))) {
        auto text = conversions::readTextDetectingEncoding(p.currentPath);
        auto html = text ? conversions::markdownToHtml(*text) : Result<QString>(text.error());
        if (!html) {
            SV_LOG_INFO(QStringLiteral("Markdown to HTML conversion failed: %1").arg(html.error().message));
        } else {
            const QString page =
                QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n%1\n</body></html>").arg(*html);
            const QString H = p.N + QStringLiteral(".html");
            const QString target = QStringLiteral("%1/%2").arg(QDir::cleanPath(supportFolder()), H);
            if (Status s = writeTextFile(target, page); !s) {
                SV_LOG_ERROR(QStringLiteral("Could not write the converted Markdown: %1").arg(s.error().message));
                showAlert(uploadalerts::conversionWriteFailed(s.error().message));
                cleanup();
                return false;
            }
            p.currentPath = target;
            p.N = H.left(H.size() - 5);
            p.E = QStringLiteral("html");
            p.producedByMarkdown = true;
            p.mimeType = QStringLiteral("text/html");
        }
    }

    // Stage 22: file hash.
    p.appendHash = perConnection.boolForKey(uploadkeys::appendFilehash, p.connection);
    p.fileHash = fileSHA256HexDigest(p.currentPath, 4096).value_or(QString());

    // Stage 23: connection fields, read once for the branches.
    p.fields = readConnectionFields(p.record, p.connection);

    // Stage 24: upload in progress.
    environment->setUploadInProgress(inProgressRecord(p.path, p.uploadMethod, p.fileSize));
    NotificationCenter::defaultCenter().post(notes::reloadPopover);

    // Stage 25: encryption.
    p.encrypt = perConnection.boolForKey(uploadkeys::encryptUploads, p.connection);
    if (m_forceEncryption)
        p.encrypt = *m_forceEncryption;
    if (auto key = Halvor::randomEncryptionKeyWithError()) {
        p.encryptionKey = *key;
    } else {
        SV_LOG_ERROR(QStringLiteral("Failed to generate random encryption key: %1").arg(key.error().message));
        p.encryptionKey = genRandStringLength(32);
    }
    if (p.encrypt && isWithoutEncryption(p.uploadMethod)) {
        p.encrypt = false;
        SV_LOG_INFO(QStringLiteral("Upload Encryption is enabled, but connection type does not support "
                                   "landing pages… not encrypting file as previously explained to the user."));
    }

    // Stage 26: landing-page template.
    p.landingPage = p.encrypt || p.LP;
    if (p.landingPage) {
        const qint64 T = VXLandingPageService::getLandingPageTypeForConnection(p.connection);
        if (T != 0) {
            p.landingPageTemplate = VXLandingPageService::htmlForTemplate(T);
        } else {
            const qint64 C = VXLandingPageService::getCustomLandingPageType(p.connection);
            p.landingPageTemplate = C >= 1 ? VXLandingPageService::customLandingPageWithType(C)
                                           : VXLandingPageService::customLandingPage();
        }
        if (p.encrypt) {
            const QString script = VXLandingPageService::decryptionScript();
            if (script.isEmpty()) {
                SV_LOG_INFO(QStringLiteral("Unable to read template decryption script: %1")
                                .arg(QStringLiteral("landingpage-decryption-min.js")));
                showAlert(uploadalerts::decryptionScriptUnreadable());
                m_abortUpload = true;
                cleanup();
                return false;
            }
            if (!p.landingPageTemplate.contains(QLatin1String("download-button"))) {
                SV_LOG_INFO(QStringLiteral("Landing page template is missing a[id=download-button]"));
                showAlert(uploadalerts::templateWithoutDownloadButton(), [](const AlertResponse& r) {
                    if (r.buttonIndex == 1)
                        UrlOpener::shared()->openLink(uploadalerts::encryptionUserGuideUrl());
                });
                m_abortUpload = true;
                cleanup();
                return false;
            }
            p.landingPageTemplate += script;
        }
    }

    // Stage 27: code preview.
    const QString codeExt = extensionOf(p.currentPath);
    if (!codeExt.isEmpty()) {
        const bool isCode = codePreviewExtensions().contains(codeExt);
        if (defaults.boolForKey(uploadkeys::codeHighlightPreview) && isCode) {
            if (!p.landingPageTemplate.isEmpty())
                p.landingPageTemplate += VXLandingPageService::codeHighlightMarkup();
            QString cls;
            QString body;
            QFile file(p.currentPath);
            const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            if (!text.isEmpty()) {
                cls = QStringLiteral("language-%1").arg(codeExt);
                body = escapeCode(text);
            } else {
                body = QStringLiteral("Failed to render code preview.");
            }
            p.codePreviewHtml = QStringLiteral("<pre><code class='%1' style='text-align: left;font-size:12px;"
                                               "line-height: 1.4em;'>%2</code></pre>")
                                    .arg(cls, body);
            p.codeFlag = true;
        } else {
            p.codeFlag = isCode;
        }
    }

    // Stage 28: progress reset and usage event.
    NotificationCenter::defaultCenter().post(notes::resetUploadPercentage);
    NotificationCenter::defaultCenter().post(notes::setUploadPercentage,
                                             {{QStringLiteral("percentage"), qint64(0)}});
    AppLogging::shared().track(QStringLiteral("upload"),
                               {{QStringLiteral("type"), p.uploadMethod.isEmpty() ? QStringLiteral("scp")
                                                                                  : p.uploadMethod}});

    // Stage 29: encrypted copy.
    const QString convertedPath = p.currentPath;
    if (p.encrypt) {
        // The copy's name must fit as well: a long name gives way to the ".enc" it gets.
        const QString target =
            temporaryFolder() +
            FilenameTemplate::fitName(QFileInfo(p.currentPath).fileName(), QStringLiteral("enc"));
        if (Status s = Halvor::encryptFileAtPath(p.currentPath, target, p.encryptionKey); !s) {
            SV_LOG_INFO(s.error().message);
            showAlert(uploadalerts::encryptionFailed());
            m_abortUpload = true;
            cleanup();
            return false;
        }
        p.currentPath = target;
        setEncryptedCopyPath(target);
        p.E = p.E.isEmpty() ? QStringLiteral("enc") : p.E + QStringLiteral(".enc");
    }

    // Stage 30: hand-over to the connection type's branch.
    UploadContext context;
    context.givenPath = p.path;
    context.originalFilename = p.path.section(QLatin1Char('/'), -1);
    context.convertedPath = convertedPath;
    context.pathToUpload = p.currentPath;
    // Whatever the stages made of the name and its extension, the name the file gets fits.
    context.preparedName = FilenameTemplate::fitStemBeside(p.N, p.E);
    context.extension = p.E;
    context.connection = p.record;
    context.connectionKey = p.connection;
    context.uploadMethod = p.uploadMethod;
    context.fileHash = p.fileHash;
    context.encryptionKey = p.encryptionKey;
    context.mimeType = p.mimeType;
    context.fileSize = p.fileSize;
    context.landingPageTemplate = p.landingPage ? p.landingPageTemplate : QString();
    context.codePreviewHtml = p.codePreviewHtml;
    context.screenshotCopyPath = p.screenshotCopyPath;
    context.aiDescription = p.aiDescription;
    context.completion = p.completion;
    context.fields = p.fields;
    UploadFlags& f = context.flags;
    f.isImage = p.isImage;
    f.isPDF = p.isPDF;
    f.isMovie = p.isMovie;
    f.isDirectory = false;
    f.landingPage = p.landingPage;
    f.encrypt = p.encrypt;
    f.shortener = !p.skipURLShortener;
    f.copyBeforeComplete = p.copyBeforeComplete;
    f.markdownLink = p.markdownLink;
    f.appendHash = p.appendHash;
    f.screenshotCopy = secure.boolForKey(uploadkeys::screenshotCopy);
    f.removeScreenshotAfterUpload = p.removeScreenshot;
    f.producedByMarkdown = p.producedByMarkdown;
    f.codePreview = p.codeFlag;
    f.skipAutomaticDeletion = p.skipAutomaticDeletion;
    if (p.encrypt)
        setTempFilePath(p.currentPath);

    auto branch = UploadBranchRegistry::shared().branchFor(p.uploadMethod);
    if (!branch) {
        showAlert(uploadalerts::noBranch(p.uploadMethod));
        reportFailure(QStringLiteral("no branch for the connection type %1").arg(p.uploadMethod));
        return false;
    }
    (*branch)(self, context);
    return true;
}

} // namespace sv
