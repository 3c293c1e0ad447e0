// The branches of the image hosts (ImgBB, vgy.me, Lensdump, Imgur, Flickr, Horizon) and of the
// user-defined HTTP API. Their clients run the transfer on their own queues; the set-up calls
// them on the upload operation's thread.
#include "platform/Log.h"
#include "store/services/FilenameTemplate.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadFileFacts.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/ProviderBranchSteps.h"
#include "upload/dispatch/ProviderBranches.h"
#include "upload/dispatch/ProviderTexts.h"

#include <QFileInfo>

namespace sv::providerbranches {

namespace {

using Steps = std::shared_ptr<ProviderBranchSteps>;

// A host that answered success without a link ends on the failure road: an upload is never
// recorded with an empty link.
void succeedWithLink(const Steps& s, BranchResult r) {
    if (r.url.isEmpty())
        return s->fail(QStringLiteral("%1 returned no link for the upload.")
                           .arg(providertexts::forType(s->type()).displayName));
    s->succeed(std::move(r));
}

// ImgBB, vgy.me, Lensdump.
void imageHost(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    if (!s->refuseUnlessImage())
        return;
    auto staged = s->stage(false);
    if (!staged)
        return;
    const QString key = s->secret();
    const auto factory = ProviderClients::shared().factories().imageHost;
    auto client = factory ? factory(s->type(), key) : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->setProgressBlock(s->clientProgress(client));
    const bool givesDeleteLink = s->type() != QLatin1String("lensdump");
    client->uploadFileWithPath(
        *staged, s->context().preparedName,
        [s, client, givesDeleteLink](const std::optional<Error>& error, const QString& page,
                                     const QString& direct, const QString& deleteLink) {
            if (error)
                return s->fail(error->message);
            BranchResult r;
            r.url = page;
            r.directUrl = direct;
            if (givesDeleteLink)
                r.extras.insert(QStringLiteral("deleteUrl"), deleteLink);
            succeedWithLink(s, r);
        });
}

void customApi(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    if (s->field(QStringLiteral("fileTypes")) == QLatin1String("Images") && !s->refuseUnlessImage())
        return;
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().apiUpload;
    Dict record = s->context().connection;
    record.insert(QStringLiteral("key"), s->context().connectionKey);
    auto client = factory ? factory(record) : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->setProgressBlock(s->clientProgress(client));
    client->uploadFileWithPath(*staged, s->remoteName(), [s, client](const APIUploadResult& r) {
        if (r.error) {
            s->failWithTitle(providertexts::apiFailure(r.failureMessage),
                             r.error->message.isEmpty() ? r.failureMessage : r.error->message);
            return;
        }
        BranchResult result;
        result.url = r.link;
        result.directUrl = r.link;
        if (!r.rawBody.isEmpty())
            result.extras.insert(QStringLiteral("api_rawbody"), r.rawBody);
        if (!r.deletion.isEmpty())
            result.extras.insert(QStringLiteral("deleteHash"), r.deletion);
        succeedWithLink(s, result);
    });
}

void imgur(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    if (!s->refuseUnlessImage() || !s->refuseIfTooLarge())
        return;
    const QString token = s->secret();
    const QString refresh = s->secret(SecretKind::Refresh);
    // Checked before the copy is made, so that a refused upload leaves no copy behind.
    if (token.isEmpty() || refresh.isEmpty())
        return s->endWithMissingCredentials();
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().imgur;
    auto client = factory ? factory() : nullptr;
    if (!client)
        return s->failWithoutClient();
    s->upload()->setImgurClient(client);
    client->setToken(token, refresh);
    client->setConnectionId(s->context().connectionKey);
    const bool copyDirect = dict::getBool(s->context().connection, QStringLiteral("imgur_copyimg"));
    client->uploadFileWithPath(
        *staged, s->context().preparedName,
        [s, copyDirect](const std::optional<Error>& error, const QString& page,
                        const QString& direct, const QString& deleteHash) {
            s->upload()->setImgurClient(nullptr);
            if (error)
                return s->fail(error->message);
            BranchResult r;
            r.url = copyDirect ? direct : page;
            r.directUrl = direct;
            r.extras.insert(QStringLiteral("deleteHash"), deleteHash);
            succeedWithLink(s, r);
        },
        s->clientProgress(client));
}

// The state the Flickr client's reports end the upload with.
Dict flickrData(const VXSSHUpload& upload, const UploadContext& c, const QString& stagingPath) {
    const UploadFlags& f = c.flags;
    const auto text = [](const QString& s) { return s.isEmpty() ? QStringLiteral("") : s; };
    QVariantList parts;
    for (const QString& p : c.givenPath.split(QLatin1Char('/')))
        parts << p;
    return Dict{
        {QStringLiteral("directory"), f.isDirectory},
        {QStringLiteral("isImage"), f.isImage},
        {QStringLiteral("isPDF"), f.isPDF},
        {QStringLiteral("isVideo"), f.isMovie},
        {QStringLiteral("isDirectory"), f.isDirectory},
        {QStringLiteral("shortener"), f.shortener},
        {QStringLiteral("copyscreenshot"), f.screenshotCopy},
        {QStringLiteral("removeScreenshot"), f.removeScreenshotAfterUpload},
        {QStringLiteral("appendFilehash"), f.appendHash},
        {QStringLiteral("userid"), dict::getString(c.connection, QStringLiteral("flickr_userid"))},
        {QStringLiteral("filehash"), text(c.fileHash)},
        {QStringLiteral("filename"), text(c.preparedName)},
        {QStringLiteral("copyScreenshotLocalPath"), text(c.screenshotCopyPath)},
        {QStringLiteral("myPath"), text(stagingPath)},
        {QStringLiteral("path"), text(c.pathToUpload)},
        {QStringLiteral("withUrl"), c.convertedPath},
        {QStringLiteral("parts"), parts},
        {QStringLiteral("key"), c.connectionKey},
        {QStringLiteral("fileSize"), c.fileSize},
    };
}

void flickr(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    if (!s->refuseUnlessImage())
        return;
    const QString token = s->secret();
    const QString secret = s->secret(SecretKind::TokenSecret);
    if (token.isEmpty() || secret.isEmpty())
        return s->endWithMissingCredentials();
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().flickr;
    auto client = factory ? factory() : nullptr;
    if (!client)
        return s->failWithoutClient();
    const auto& up = s->upload();
    up->setFlickrClient(client);
    client->setToken(token, secret);
    client->setDelegate(up);
    up->setFlickrData(flickrData(*up, s->context(), *staged), s->context(), s->stagedPath());
    // The client is given the file to upload itself, under N and that file's own extension.
    const QString path = s->context().pathToUpload;
    client->uploadImageFromPath(
        path, FilenameTemplate::withExtension(s->context().preparedName,
                                              fileExtensionOf(QFileInfo(path).fileName())));
}

void horizon(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    auto staged = s->stage(false);
    if (!staged)
        return;
    const auto factory = ProviderClients::shared().factories().horizon;
    auto client = factory ? factory(s->secret(), s->serviceProgress()) : nullptr;
    if (!client)
        return s->failWithoutClient();
    client->uploadFileWithPath(*staged,
                               [s, client](bool ok, const QString& message, const QString& link,
                                           const QString& deleteLink) {
                                   if (!ok)
                                       return s->fail(message);
                                   BranchResult r;
                                   r.url = link;
                                   r.directUrl = link;
                                   r.extras.insert(QStringLiteral("deleteUrl"), deleteLink);
                                   succeedWithLink(s, r);
                               });
}

} // namespace

void registerImageHostBranches() {
    auto& registry = UploadBranchRegistry::shared();
    for (const char* type : {"imgbb", "vgy", "lensdump"})
        registry.registerBranch(QString::fromLatin1(type), &imageHost);
    registry.registerBranch(QStringLiteral("api"), &customApi);
    registry.registerBranch(QStringLiteral("imgur"), &imgur);
    registry.registerBranch(QStringLiteral("flickr"), &flickr);
    registry.registerBranch(QStringLiteral("horizon"), &horizon);
}

} // namespace sv::providerbranches
