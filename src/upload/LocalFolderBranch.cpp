#include "upload/LocalFolderBranch.h"

#include "platform/Dispatch.h"
#include "store/services/FilenameTemplate.h"
#include "upload/LandingPageFiller.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace sv::localbranch {

namespace {

const QString kAlertTitle = QStringLiteral("Unable to upload file to the local folder");

// Copies in blocks, reporting progress; an abort leaves no partial file behind. The partial
// copy has a short name of its own beside the target, so a target name of any allowed length
// works.
Status copyWithProgress(VXSSHUpload& upload, const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(QStringLiteral("LocalFolder"), 1, QStringLiteral("%1 could not be read.").arg(from));
    QFile out(QFileInfo(to).absolutePath() + QStringLiteral("/.sv-") + genRandStringLength(16) +
              QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return makeError(QStringLiteral("LocalFolder"), 2, QStringLiteral("%1 could not be written.").arg(to));
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0 || (n > 0 && out.write(block.constData(), n) != n)) {
            out.remove();
            return makeError(QStringLiteral("LocalFolder"), 3, QStringLiteral("Copying to %1 failed.").arg(to));
        }
        if (n == 0)
            break;
        done += n;
        if (!UploadCompletion::progress(upload, total > 0 ? double(done) / double(total) : 1.0)) {
            out.remove();
            return makeError(QStringLiteral("LocalFolder"), 4, QStringLiteral("The upload was cancelled."));
        }
    }
    out.close();
    QFile::remove(to);
    if (!out.rename(to)) {
        out.remove();
        return makeError(QStringLiteral("LocalFolder"), 5, QStringLiteral("%1 could not be written.").arg(to));
    }
    return {};
}

void run(std::shared_ptr<VXSSHUpload> upload, UploadContext context) {
    const QString folder = QDir::cleanPath(context.fields.savePath);
    const QString name = FilenameTemplate::withExtension(context.preparedName, context.extension);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        UploadCompletion::fail(upload, kAlertTitle, QStringLiteral("The folder \"%1\" could not be made.").arg(folder));
        return;
    }
    BranchResult result;
    QString source = context.pathToUpload;
    QString target = folder + QLatin1Char('/') + name;
    if (!context.landingPageTemplate.isEmpty()) {
        const QString pageFolder = folder + QLatin1Char('/') + context.preparedName;
        const QString pageUrl = context.fields.url.isEmpty()
                                    ? QUrl::fromLocalFile(pageFolder + QStringLiteral("/index.html")).toString()
                                    : context.fields.url + QLatin1Char('/') + context.preparedName + QLatin1Char('/');
        LandingPageInput input;
        input.templateHtml = context.landingPageTemplate;
        input.baseName = context.preparedName;
        input.extension = context.extension;
        input.fileToUpload = context.pathToUpload;
        input.previewSource = context.convertedPath;
        input.previewUrl = name;
        input.landingPageUrl = pageUrl;
        input.imageSource = name;
        input.mediaSource = name;
        input.encrypted = context.flags.encrypt;
        input.isImage = context.flags.isImage;
        input.codePreview = context.flags.codePreview;
        input.codePreviewHtml = context.codePreviewHtml;
        auto staged = LandingPageFiller::stage(LandingPageFiller::fill(input), context.pathToUpload,
                                               context.preparedName, context.preparedName, context.extension);
        if (!staged) {
            UploadCompletion::fail(upload, kAlertTitle,
                                   staged.error().info.value(QStringLiteral("informativeText"),
                                                             staged.error().message).toString());
            return;
        }
        result.stagedPath = staged->folder;
        if (!QDir().mkpath(pageFolder) ||
            !copyWithProgress(*upload, staged->pagePath, pageFolder + QStringLiteral("/index.html"))) {
            UploadCompletion::fail(upload, kAlertTitle, QStringLiteral("The landing page could not be written."));
            return;
        }
        source = staged->filePath;
        target = pageFolder + QLatin1Char('/') + name;
        result.url = pageUrl;
        result.extras.insert(QStringLiteral("landingPageFolder"), pageFolder);
    }
    if (const Status copied = copyWithProgress(*upload, source, target); !copied) {
        UploadCompletion::fail(upload, kAlertTitle, copied.error().message);
        return;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    result.directUrl = context.fields.url.isEmpty()
                           ? QUrl::fromLocalFile(target).toString()
                           : context.fields.url + QLatin1Char('/') + QDir(folder).relativeFilePath(target);
    if (result.url.isEmpty())
        result.url = result.directUrl;
    result.uploadedTo = target;
    UploadCompletion::succeed(upload, context, result);
}

} // namespace

void registerLocalFolderBranch() {
    UploadBranchRegistry::shared().registerBranch(kType, [](std::shared_ptr<VXSSHUpload> upload,
                                                            const UploadContext& context) {
        dispatch::global(dispatch::QoS::Low, [upload, context] { run(upload, context); });
    });
}

bool enabledByEnvironment() {
    return qEnvironmentVariable("SV_ENABLE_LOCAL_BRANCH") == QLatin1String("1");
}

} // namespace sv::localbranch
