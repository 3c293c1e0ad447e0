#pragma once

// The addresses and registrations of the cloud-drive services, one setting each (standard user
// defaults) with the service's public value as its default, so tests point them at loopback.
// OAuth client ids and secrets are settings without a value here.

#include "transports/ProviderHosts.h"

#include <QString>
#include <QStringList>

namespace sv::driveaddresses {

using Address = providerhosts::Host;

const Address& koofrApi();      // /api/v2.1/…, /content/api/v2.1/…
const Address& kdriveApi();     // /2/drive/<id>/…
const Address& boxApi();        // /oauth2/token, /2.0/…
const Address& boxUpload();     // /api/2.0/files/content, /api/2.0/files/upload_sessions
const Address& boxAccount();    // the authorization page's host: /api/oauth2/authorize
const Address& weTransferApi(); // the version-2 root: /authorize, /transfers…
const Address& zohoAccounts();  // the authorization page's host: /oauth/v2/auth
const Address& dropboxApi(); // the RPC host: /2/users/…, /2/sharing/…, /2/files/…, /oauth2/token
const Address& dropboxContent(); // the content host: /2/files/upload_session/…
const Address& dropboxOAuth();   // the authorization page's host: /oauth2/authorize
// OneDrive and Google Drive.
const Address& microsoftLogin();        // /common/oauth2/v2.0/authorize, /common/oauth2/v2.0/token
const Address& microsoftGraph();        // /v1.0/me, /v1.0/drives/…
const Address& oneDriveRedirect();      // where the OneDrive sign-in returns
const Address& googleAccounts();        // /o/oauth2/v2/auth
const Address& googleOAuth();           // /oauth2/v4/token
const Address& googleDriveWeb();        // /open?id=…
const Address& googleDriveApi();        // /drive/v3/files…
const Address& googleDriveUpload();     // /upload/drive/v3/files?uploadType=resumable
const Address& googleDriveAnswerPage(); // the browser's page after the sign-in
// The leading name parts that turn a WorkDrive API domain into its upload domain
// ("https://www.zohoapis.eu" → "https://upload.zoho.eu").
const Address& zohoApiHostPart();
const Address& zohoUploadHostPart();

// Settings without a default.
inline const QString kBoxClientId = QStringLiteral("boxClientId");
inline const QString kBoxClientSecret = QStringLiteral("boxClientSecret");
inline const QString kZohoClientId = QStringLiteral("zohoClientId");
inline const QString kZohoClientSecret = QStringLiteral("zohoClientSecret");
inline const QString kOneDriveClientId = QStringLiteral("onedriveClientId");
inline const QString kOneDriveClientSecret = QStringLiteral("onedriveClientSecret");
inline const QString kGoogleDriveClientId = QStringLiteral("googleDriveClientId");
inline const QString kGoogleDriveClientSecret = QStringLiteral("googleDriveClientSecret");
// Dropbox signs in as a public client: the app key alone, no secret.
inline const QString kDropboxAppKey = QStringLiteral("dropboxAppKey");
// The origins ("https://accounts.zoho.eu") that a Zoho sign-in may name as its accounts server
// or API domain: a string array, or one text with spaces or commas between them; unset, the
// provider's data centres.
inline const QString kZohoAllowedOrigins = QStringLiteral("zohoAllowedOrigins");

// The setting's value, or its default when unset or empty; a trailing "/" is dropped.
inline QString value(const Address& address) {
    return providerhosts::value(address);
}
QString setting(const QString& key);
QStringList zohoAllowedOrigins();

} // namespace sv::driveaddresses
