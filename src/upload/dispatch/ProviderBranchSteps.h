#pragma once

// The steps the cloud-drive, image-host and HTTP-API branches share: the connection's keyring
// items, the image-only and size refusals, the other local endings, the staging copy, progress
// callbacks that stop the client after an abort, and the success and failure roads with the
// type's failure alert.

#include "platform/AlertService.h"
#include "platform/Keyring.h"
#include "store/ConnectionSecrets.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadContext.h"
#include "upload/dispatch/ProviderClients.h"

#include <QString>
#include <memory>
#include <optional>

namespace sv {

class VXSSHUpload;

class ProviderBranchSteps {
public:
    ProviderBranchSteps(std::shared_ptr<VXSSHUpload> upload, UploadContext context);
    // Shared by the branch's callbacks, which keep it (and so the upload) alive.
    static std::shared_ptr<ProviderBranchSteps> make(std::shared_ptr<VXSSHUpload> upload,
                                                     const UploadContext& context) {
        return std::make_shared<ProviderBranchSteps>(std::move(upload), context);
    }

    const std::shared_ptr<VXSSHUpload>& upload() const { return m_upload; }
    const UploadContext& context() const { return m_context; }
    UploadContext& context() { return m_context; }
    QString type() const { return m_context.uploadMethod; }
    // A connection field as text.
    QString field(const QString& key) const;
    // N.E
    QString remoteName() const;

    // The keyring item of the connection's type; a missing item (or a keyring that cannot be
    // read, which is logged) reads as empty.
    QString secret(SecretKind kind = SecretKind::Primary) const;

    // The image-only check: false after the refusal ending when the file is not an image.
    bool refuseUnlessImage();
    // Imgur's size limit (below 10,485,760 bytes): false after the size ending.
    bool refuseIfTooLarge();
    // The missing-credentials ending of Imgur and Flickr.
    void endWithMissingCredentials();
    // The Dropbox-client ending.
    void endWithoutDropboxSession();

    // Copies the file to upload to the application folder as N.E (StagingCopy's rule): the path
    // to send, or nullopt after the staging ending (a stale file that cannot be removed) or the
    // type's failure (a copy that cannot be made). With `recordTemporary` the copy is the
    // upload's `tempFilePath`, removed after a user abort.
    std::optional<QString> stage(bool recordTemporary);
    // The same with whether a copy was made (false: the path is the file itself, not ours).
    struct Staged {
        QString path;
        bool copied = false;
    };
    std::optional<Staged> stageCopy(bool recordTemporary);
    // What staging made, removed at the end of a successful upload.
    QString stagedPath() const { return m_stagedPath; }
    void setStagedPath(const QString& path) { m_stagedPath = path; }

    // Progress of a client with operations: cancels them once the upload was aborted.
    template <class Client>
    ClientProgressBlock clientProgress(const std::shared_ptr<Client>& client) const {
        std::weak_ptr<VXSSHUpload> weakUpload = m_upload;
        std::weak_ptr<Client> weakClient = client;
        return [weakUpload, weakClient](double fraction) {
            auto upload = weakUpload.lock();
            if (upload && !UploadCompletion::progress(*upload, fraction))
                if (auto c = weakClient.lock())
                    c->cancelAllOperations();
        };
    }
    // Progress of a service client: false once the upload was aborted.
    ServiceProgressCallback serviceProgress() const;

    // The success road with `result` (its staged path defaults to this staging's).
    void succeed(BranchResult result) const;
    // The failure road with the type's alert (or `title`) and `text`; after a user abort
    // nothing more happens.
    void fail(const QString& text) const;
    void failWithTitle(const QString& title, const QString& text) const;
    // The failure road of a type whose client is not part of this build.
    void failWithoutClient() const;

private:
    void refuse(const Alert& alert, bool offerReveal);

    std::shared_ptr<VXSSHUpload> m_upload;
    UploadContext m_context;
    QString m_stagedPath;
};

} // namespace sv
