// The upload object as the delegate of its Flickr client: progress, and the end of the upload
// from the state kept in `flickrData`.
#include "platform/Log.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/ProviderTexts.h"

namespace sv {

void VXSSHUpload::uploadRequestProgressUpdate(double fraction) {
    if (!UploadCompletion::progress(*this, fraction))
        if (auto client = flickrClient())
            client->cancelAllOperations();
}

void VXSSHUpload::uploadRequestDidFailWithError(const Error& error) {
    SV_LOG_ERROR(QStringLiteral("Flickr Error: %1").arg(error.message));
    setFlickrClient(nullptr);
    UploadCompletion::fail(shared_from_this(), QStringLiteral("Unable to upload file to Flickr"),
                           error.message.isEmpty() ? providertexts::flickrFailureText()
                                                   : error.message);
}

void VXSSHUpload::uploadRequestDidSucceedWithImageId(const QString& imageId) {
    std::shared_ptr<const UploadContext> context;
    Dict data;
    QString staged;
    {
        std::lock_guard lock(m_mutex);
        context = m_flickrContext;
        data = m_flickrData;
        staged = m_flickrStagedPath;
    }
    setFlickrClient(nullptr);
    if (!context) {
        SV_LOG_ERROR(QStringLiteral("A Flickr report arrived for an upload that sent nothing"));
        return;
    }
    BranchResult r;
    r.url =
        providertexts::flickrPhotoPage(dict::getString(data, QStringLiteral("userid")), imageId);
    r.directUrl = r.url;
    r.extras.insert(QStringLiteral("flickr_imageid"), imageId);
    r.extras.insert(QStringLiteral("identifier"), imageId);
    r.stagedPath = staged;
    UploadCompletion::succeed(shared_from_this(), *context, r);
}

} // namespace sv
