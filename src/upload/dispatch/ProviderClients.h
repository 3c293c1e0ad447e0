#pragma once

// The clients that the cloud-drive, image-host and HTTP-API branches hand their uploads to, as
// interfaces, and the table through which each provider plugs its client in.
//
// Seams. The branches (ProviderBranches.h) read the connection, check and stage the file, then
// ask this table for the type's client. A provider's code implements the interface of its type
// and registers a factory here, once, before the first upload (the application does it at
// start-up; tests register recording clients). A type whose client is not registered ends its
// uploads with the type's failure alert; nothing else changes. Clients never end an upload
// themselves: they report through the completion they are given, and the branch takes the
// success or failure road with the type's payload keys.
//
// Threads. Any method may be called on any thread; completions and progress callbacks may
// arrive on any thread (the branches hop to the main queue where they must). A progress block
// takes the fraction sent, 0…1; after an abort the branch cancels the client
// (`cancelAllOperations`) or the service callback answers false.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "upload/UploadContext.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

class VXSSHUpload;

// Progress of a client with its own operation queue.
using ClientProgressBlock = std::function<void(double fraction)>;
// Progress of a service client: false makes it stop the running request.
using ServiceProgressCallback = std::function<bool(double fraction)>;
// error (none on success), page link, direct link, delete link or delete hash.
using ImageHostUploadCompletion =
    std::function<void(const std::optional<Error>& error, const QString& pageLink,
                       const QString& directLink, const QString& deleteLink)>;
// success, error message, link, and the service's fourth value: Horizon's delete link, Koofr's
// remote path, the file identifier of kDrive and Zoho WorkDrive.
using ServiceUploadCompletion = std::function<void(bool success, const QString& errorMessage,
                                                   const QString& link, const QString& value)>;

// ImgBB, vgy.me and Lensdump: created with the host's API or user key. The file goes as a
// multipart form; an HTTP 401 answer completes with an error of code 401. Lensdump gives no
// delete link.
class ImageHostClient {
public:
    virtual ~ImageHostClient() = default;
    virtual void setProgressBlock(ClientProgressBlock block) = 0;
    virtual void uploadFileWithPath(const QString& path, const QString& filename,
                                    ImageHostUploadCompletion completion) = 0;
    virtual void cancelAllOperations() = 0;
};

// The user-defined HTTP API, created with the whole connection record (it reads its own
// Basic credentials, "connection-<key>-customapi"). A link that is not an address completes
// with an error and the failure message "Response is not a URL:\n\n<link>".
struct APIUploadResult {
    std::optional<Error> error;
    QString failureMessage;
    QString link;
    QString rawBody;  // the raw response body
    QString deletion; // the deletion address or token the response gave
};
class APIUploadClient {
public:
    virtual ~APIUploadClient() = default;
    virtual void setProgressBlock(ClientProgressBlock block) = 0;
    virtual void uploadFileWithPath(const QString& path, const QString& filename,
                                    std::function<void(const APIUploadResult&)> completion) = 0;
    virtual void cancelAllOperations() = 0;
};

// Imgur: the fourth value of the completion is the delete hash. The client stores tokens it
// refreshes itself, under the connection key it is given.
class ImgurClient {
public:
    virtual ~ImgurClient() = default;
    virtual void setToken(const QString& accessToken, const QString& refreshToken) = 0;
    virtual void setConnectionId(const QString& connectionKey) = 0;
    virtual void uploadFileWithPath(const QString& path, const QString& filename,
                                    ImageHostUploadCompletion completion,
                                    ClientProgressBlock progress) = 0;
    virtual void cancelAllOperations() = 0;
};

// The receiver of a Flickr upload's reports: the upload object (FlickrUploadDelegate.h).
class FlickrClientDelegate {
public:
    virtual ~FlickrClientDelegate() = default;
    virtual void uploadRequestProgressUpdate(double fraction) = 0;
    virtual void uploadRequestDidFailWithError(const Error& error) = 0;
    virtual void uploadRequestDidSucceedWithImageId(const QString& imageId) = 0;
};
// Flickr over OAuth 1.0a: reports to its delegate only. The client keeps its delegate alive
// until it has reported the end of the upload (the upload object holds the client meanwhile).
class FlickrClient {
public:
    virtual ~FlickrClient() = default;
    virtual void setToken(const QString& token, const QString& secret) = 0;
    virtual void setDelegate(std::shared_ptr<FlickrClientDelegate> delegate) = 0;
    virtual void uploadImageFromPath(const QString& path, const QString& title) = 0;
    virtual void cancelAllOperations() = 0;
};

// Horizon: created with the upload key and a progress callback.
class HorizonService {
public:
    virtual ~HorizonService() = default;
    virtual void uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) = 0;
};

// Koofr (into the primary mount) and kDrive (into the connection's folder).
class DriveFileService {
public:
    virtual ~DriveFileService() = default;
    virtual void uploadFileWithFilename(const QString& filename, const QString& path,
                                        ServiceUploadCompletion completion) = 0;
};

// Zoho WorkDrive. Whenever it obtains a new access token it calls the connection-update
// callback it was created with (new access token, new expiry).
struct ZohoCredentials {
    QString accessToken, refreshToken, domain, apiDomain;
    QVariant expiry; // `zoho_expiry` as stored
};
using ZohoConnectionUpdateCallback =
    std::function<void(const QString& accessToken, const QVariant& expiry)>;
class ZohoService {
public:
    virtual ~ZohoService() = default;
    // Refreshes the access token with the refresh token: (success, the error's text).
    virtual void regenerateTokenWithCompletion(
        std::function<void(bool success, const QString& error)> completion) = 0;
    virtual void uploadFileWithPath(const QString& path, ServiceUploadCompletion completion) = 0;
};

// pCloud: into the account's root folder, then a public link; completes (error, link, file
// identifier), the error's message being the provider's text or "Unable to create public
// file URL.".
class PcloudClient {
public:
    virtual ~PcloudClient() = default;
    virtual void uploadFileWithPath(const QString& path, const QString& filename,
                                    std::function<void(const std::optional<Error>& error,
                                                       const QString& link, const QString& fileId)>
                                        completion,
                                    ClientProgressBlock progress) = 0;
    virtual void cancelAllOperations() = 0;
};

// The transfer tasks of OneDrive, Box, WeTransfer, Dropbox, the WebDAV family, Google Drive and
// iCloud Drive: each runs a whole provider exchange (token refresh, upload session, shared
// link) and reports one outcome.
struct ProviderTaskRequest {
    std::shared_ptr<VXSSHUpload> upload;
    UploadContext context;
    QString path;      // the staged copy; the path to upload for the WebDAV family and Drive
    QString name;      // N (Google Drive names the file itself)
    QString extension; // E
    qint64 fileSize = 0;
    ServiceProgressCallback progress;
    // Type-specific values.
    QString accessToken, refreshToken; // OneDrive, Box
    QString apiKey;                    // WeTransfer
    bool directLink = false;           // Dropbox: `dropbox_directlink`
};
struct ProviderTaskOutcome {
    bool success = false;
    QString failureTitle, failureText; // the alert of a failure
    QString link;
    QString directLink;        // empty: the link
    QString identifier;        // OneDrive item, Box file, Drive or WebDAV identifier
    QString remotePath;        // Dropbox "/N.E"; the WebDAV remote name
    QString landingPageFolder; // WebDAV with a landing page
    QString stagedPath;        // what the task staged (removed at the end)

    static ProviderTaskOutcome failure(const QString& title, const QString& text);
};
class ProviderTask {
public:
    virtual ~ProviderTask() = default;
    virtual void start(const ProviderTaskRequest& request,
                       std::function<void(const ProviderTaskOutcome&)> completion) = 0;
};
// The Google Drive client is also given the upload object before its task starts.
class GoogleDriveClient : public ProviderTask {
public:
    virtual void setSshUpload(std::shared_ptr<VXSSHUpload> upload) = 0;
};

// The factories, one per client; an empty one means the provider's client is not built in.
struct ProviderClientFactories {
    // "imgbb", "vgy", "lensdump" → (API key)
    std::function<std::shared_ptr<ImageHostClient>(const QString& uploadMethod,
                                                   const QString& apiKey)>
        imageHost;
    std::function<std::shared_ptr<APIUploadClient>(const Dict& connection)> apiUpload;
    std::function<std::shared_ptr<ImgurClient>()> imgur;
    std::function<std::shared_ptr<FlickrClient>()> flickr;
    std::function<std::shared_ptr<HorizonService>(const QString& apiKey,
                                                  ServiceProgressCallback progress)>
        horizon;
    // (application password, account e-mail, progress)
    std::function<std::shared_ptr<DriveFileService>(const QString& apiKey, const QString& username,
                                                    ServiceProgressCallback progress)>
        koofr;
    // (API token, drive identifier, folder name, progress)
    std::function<std::shared_ptr<DriveFileService>(const QString& apiKey, const QString& driveId,
                                                    const QString& folderName,
                                                    ServiceProgressCallback progress)>
        kdrive;
    std::function<std::shared_ptr<ZohoService>(const ZohoCredentials& credentials,
                                               ServiceProgressCallback progress,
                                               ZohoConnectionUpdateCallback connectionUpdate)>
        zoho;
    // (access token, API host given at sign-in)
    std::function<std::shared_ptr<PcloudClient>(const QString& apiKey, const QString& hostname)>
        pcloud;
    // "onedrive", "box", "wetransfer", "icloud" → the type's task
    std::function<std::shared_ptr<ProviderTask>(const QString& uploadMethod)> task;
    // `dropbox_uid` → a signed-in client, or nullptr when the account is no longer signed in
    std::function<std::shared_ptr<ProviderTask>(const QString& dropboxUid)> dropboxClientWithToken;
    // "webdav", "nextcloud", "fastmail" and the connection record → the family's client
    std::function<std::shared_ptr<ProviderTask>(const QString& uploadMethod,
                                                const Dict& connection)>
        webdav;
    std::function<std::shared_ptr<GoogleDriveClient>(const Dict& connection)> googleDrive;
};

class ProviderClients {
public:
    static ProviderClients& shared();

    // Edits the factories under the table's lock: a provider sets its own member(s) only.
    void update(const std::function<void(ProviderClientFactories&)>& change);
    // A copy of the factories as they are now.
    ProviderClientFactories factories() const;

private:
    mutable std::mutex m_mutex;
    ProviderClientFactories m_factories;
};

} // namespace sv
