#pragma once

// What the cloud-drive, image-host and HTTP-API branches say: per connection type the name it
// goes by, the alert of a failed upload, and for the image hosts the refusal of a file that is
// not an image; and the fixed alerts of the local checks and of the ended connection types.

#include "platform/AlertService.h"

#include <QString>

namespace sv::providertexts {

struct TypeTexts {
    QString displayName;  // "ImgBB", "vgy.me", "Zoho WorkDrive"…
    QString failureTitle; // the failure alert's message
    QString refusalTitle; // image hosts: the refusal of a file that is not an image
    QString refusalText;
    QString filetypeLog; // the error line logged with that refusal
};

// The texts of a type of this dispatch (empty texts for any other type).
TypeTexts forType(const QString& uploadMethod);

// The refusal, with its buttons "Show in File Manager" and "Dismiss". `fileName` is the last
// component of the converted path (the custom API names it).
Alert refusal(const QString& uploadMethod, const QString& fileName);
Alert imgurSize();
Alert missingCredentials(const QString& uploadMethod); // "imgur" or "flickr"
Alert dropboxSessionGone();
Alert svcloudDiscontinued();
Alert driveDeprecated();

// The informative text of a staging copy that could not be made.
QString stagingCopyFailed();
// The informative text of a type whose client is not part of this build.
QString clientUnavailable(const QString& uploadMethod);
QString zohoRefreshFailed(); // the failure message of a token refresh that did not work
// The alert of a renewed Zoho WorkDrive token that the keyring did not take.
Alert zohoTokenNotStored(const QString& keyringError);
QString apiFailure(const QString& failureMessage);
QString flickrFailureText();

// Flickr photo pages: "https://<web host>/photos/<user>/<photo>/", the web host being the
// setting hostFlickrWeb (www.flickr.com when unset).
QString flickrPhotoPage(const QString& userId, const QString& photoId);

} // namespace sv::providertexts
