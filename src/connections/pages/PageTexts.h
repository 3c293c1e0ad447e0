#pragma once

// The labels of the provider pages.

#include <QString>
#include <QStringList>

namespace sv::pagetexts {

inline QString s3Title() {
    return QStringLiteral("Amazon S3");
}
inline QString s3Subtitle() {
    return QStringLiteral(
        "Upload to a bucket of Amazon S3. The access key needs the right to put objects into it.");
}
inline QString bucket() {
    return QStringLiteral("Bucket");
}
inline QString bucketPlaceholder() {
    return QStringLiteral("bucket-name/optional/folder");
}
inline QString accessKey() {
    return QStringLiteral("Access Key");
}
inline QString secretKey() {
    return QStringLiteral("Secret Key");
}
inline QString region() {
    return QStringLiteral("Region");
}
inline QString storageClass() {
    return QStringLiteral("Storage Class");
}
inline QStringList storageClasses() {
    return {QStringLiteral("Standard"), QStringLiteral("Reduced Redundancy"),
            QStringLiteral("Intelligent Tiering")};
}
inline QString alias() {
    return QStringLiteral("Alias (optional)");
}
inline QString aliasPlaceholder() {
    return QStringLiteral("https://cdn.example.com");
}
inline QString ssl() {
    return QStringLiteral("Use SSL");
}
inline QString pathStyle() {
    return QStringLiteral("Path-style URLs");
}
inline QString acl() {
    return QStringLiteral("Do not set an ACL (bucket policy decides)");
}
inline QString presigned() {
    return QStringLiteral("Presigned URLs");
}
inline QString reducedRedundancy() {
    return QStringLiteral("Reduced redundancy");
}
inline QString intelligentTiering() {
    return QStringLiteral("Intelligent tiering");
}
inline QString learnMore() {
    return QStringLiteral("Learn more about placeholders");
}

inline QString webdavTitle() {
    return QStringLiteral("WebDAV");
}
inline QString fastmailTitle() {
    return QStringLiteral("Fastmail Files");
}
inline QString nextcloudTitle() {
    return QStringLiteral("Nextcloud");
}
inline QString webdavSubtitle() {
    return QStringLiteral("Upload to a folder on a WebDAV server.");
}
inline QString fastmailSubtitle() {
    return QStringLiteral("Upload to Fastmail Files. Use an app password with access to Files.");
}
inline QString nextcloudSubtitle() {
    return QStringLiteral("Upload to a folder of your Nextcloud.");
}
inline QString server() {
    return QStringLiteral("Server URL");
}
inline QString fastmailFolder() {
    return QStringLiteral("Folder");
}
inline QString username() {
    return QStringLiteral("Username");
}
inline QString password() {
    return QStringLiteral("Password");
}
inline QString publicUrl() {
    return QStringLiteral("Public URL");
}
inline QString folder() {
    return QStringLiteral("Folder (optional)");
}
inline QString chunked() {
    return QStringLiteral("Chunked uploads");
}

inline QString scpLegacyTitle() {
    return QStringLiteral("SCP (older connection)");
}
inline QString scpTitle() {
    return QStringLiteral("SCP");
}
inline QString sftpTitle() {
    return QStringLiteral("SFTP");
}
inline QString sshSubtitle() {
    return QStringLiteral("Upload to a folder on a server you reach over SSH. A key file is "
                          "optional; the password is then its passphrase.");
}
inline QString host() {
    return QStringLiteral("Host");
}
inline QString hostPlaceholder() {
    return QStringLiteral("example.com or example.com:2222");
}
inline QString ftpHostPlaceholder() {
    return QStringLiteral("example.com or example.com:21");
}
inline QString passwordOrPassphrase() {
    return QStringLiteral("Password or passphrase");
}
inline QString path() {
    return QStringLiteral("Path");
}
inline QString pathPlaceholder() {
    return QStringLiteral("~/public_html/%year%");
}
inline QString urlToPath() {
    return QStringLiteral("URL to path");
}
inline QString urlPlaceholder() {
    return QStringLiteral("https://example.com/files");
}
inline QString privateKey() {
    return QStringLiteral("Private Key");
}
inline QString publicKey() {
    return QStringLiteral("Public Key");
}
inline QString selectPrivateKey() {
    return QStringLiteral("Select Private Key");
}
inline QString selectPublicKey() {
    return QStringLiteral("Select Public Key");
}
inline QString selectPrivateKeyMessage() {
    return QStringLiteral("Select the private key file you want to use for this connection");
}
inline QString selectPublicKeyMessage() {
    return QStringLiteral("Select the public key file you want to use for this connection");
}
inline QString clearKey() {
    return QStringLiteral("Clear");
}
inline QString ftpTitle() {
    return QStringLiteral("FTP");
}
inline QString ftpSubtitle() {
    return QStringLiteral("Upload to a folder on an FTP or FTPS server.");
}
inline QString ftpServer() {
    return QStringLiteral("Server");
}
inline QString pathOptional() {
    return QStringLiteral("Path (optional)");
}
inline QString ftpTls() {
    return QStringLiteral("Use FTP over explicit TLS");
}
inline QString ftpPassive() {
    return QStringLiteral("Passive mode");
}
inline QString ftpChunks() {
    return QStringLiteral("Send files in smaller parts");
}

inline QString customS3Title() {
    return QStringLiteral("S3-compatible storage");
}
inline QString minioTitle() {
    return QStringLiteral("MinIO");
}
inline QString alibabaTitle() {
    return QStringLiteral("Alibaba Cloud OSS");
}
inline QString filebaseTitle() {
    return QStringLiteral("Filebase");
}
inline QString idriveTitle() {
    return QStringLiteral("IDrive e2");
}
inline QString megaTitle() {
    return QStringLiteral("MEGA S4");
}
inline QString scalewayTitle() {
    return QStringLiteral("Scaleway");
}
inline QString hetznerTitle() {
    return QStringLiteral("Hetzner");
}
inline QString linodeTitle() {
    return QStringLiteral("Linode");
}
inline QString contaboTitle() {
    return QStringLiteral("Contabo");
}
inline QString spacesTitle() {
    return QStringLiteral("DigitalOcean Spaces");
}
inline QString s3CompatibleSubtitle() {
    return QStringLiteral("Upload to a bucket of an S3-compatible object store.");
}
inline QString endpoint() {
    return QStringLiteral("Server");
}
inline QString endpointPlaceholder() {
    return QStringLiteral("s3.example.com or 127.0.0.1:9000");
}
inline QString signingRegion() {
    return QStringLiteral("Region (optional)");
}
inline QString signingRegionPlaceholder() {
    return QStringLiteral("us-east-1");
}
inline QString accountId() {
    return QStringLiteral("Account ID");
}
inline QString aliasRequired() {
    return QStringLiteral("Alias");
}
inline QString signatureV2() {
    return QStringLiteral("Signature version 2");
}
inline QString noMultipart() {
    return QStringLiteral("Upload every file in one request (no multipart)");
}

inline QString azureTitle() {
    return QStringLiteral("Azure Blob Storage");
}
inline QString azureSubtitle() {
    return QStringLiteral("Upload to a container of an Azure storage account with a SAS token.");
}
inline QString storageAccount() {
    return QStringLiteral("Storage account");
}
inline QString sasToken() {
    return QStringLiteral("SAS token");
}
inline QString container() {
    return QStringLiteral("Container");
}
inline QString customDomain() {
    return QStringLiteral("Custom domain (optional)");
}
inline QString linksWithHttps() {
    return QStringLiteral("Links on the custom domain use HTTPS");
}
inline QString rackspaceTitle() {
    return QStringLiteral("Rackspace Cloud Files");
}
inline QString rackspaceSubtitle() {
    return QStringLiteral("Upload to a container of Rackspace Cloud Files.");
}
inline QString apiKey() {
    return QStringLiteral("API key");
}
inline QString rackspaceUk() {
    return QStringLiteral("Rackspace UK");
}
inline QString rackspaceUs() {
    return QStringLiteral("Rackspace US");
}
inline QString b2Title() {
    return QStringLiteral("Backblaze B2");
}
inline QString b2Subtitle() {
    return QStringLiteral("Upload to a bucket of Backblaze B2 with an application key.");
}
inline QString bucketId() {
    return QStringLiteral("Bucket ID");
}
inline QString bucketName() {
    return QStringLiteral("Bucket name");
}
inline QString applicationKey() {
    return QStringLiteral("Application key");
}
inline QString b2Strip() {
    return QStringLiteral("Leave the bucket name out of links");
}

inline QString googleCloudTitle() {
    return QStringLiteral("Google Cloud Storage");
}
inline QString googleCloudSubtitle() {
    return QStringLiteral("Upload to a bucket of Google Cloud Storage with a service account's "
                          "JSON key.");
}
inline QString jsonPrivateKey() {
    return QStringLiteral("JSON Private Key");
}
inline QString selectJsonPrivateKey() {
    return QStringLiteral("Select JSON Private Key");
}
inline QString selectJsonPrivateKeyMessage() {
    return QStringLiteral("Select the JSON private key file you want to use for this connection");
}
inline QString bunnyTitle() {
    return QStringLiteral("Bunny Storage");
}
inline QString bunnySubtitle() {
    return QStringLiteral("Upload to a Bunny storage zone and link through its pull zone.");
}
inline QString storageZoneName() {
    return QStringLiteral("Storage zone");
}
inline QString storageZonePassword() {
    return QStringLiteral("Access key (password)");
}
inline QString pullZoneHost() {
    return QStringLiteral("Pull zone host");
}
inline QString pullZoneHostPlaceholder() {
    return QStringLiteral("myzone.b-cdn.net");
}
inline QStringList bunnyRegionNames() {
    return {QStringLiteral("Frankfurt, DE"), QStringLiteral("London, UK"),
            QStringLiteral("New York, US"),  QStringLiteral("Los Angeles, US"),
            QStringLiteral("Singapore, SG"), QStringLiteral("Stockholm, SE"),
            QStringLiteral("São Paolo, BR"), QStringLiteral("Johannesburg, SA"),
            QStringLiteral("Sydney, SYD")};
}

inline QString customApiTitle() {
    return QStringLiteral("Custom API");
}
inline QString customApiSubtitle() {
    return QStringLiteral("Upload to an HTTP service of your own and read the link from its "
                          "answer.");
}
inline QString requestUrl() {
    return QStringLiteral("Request URL");
}
inline QString requestUrlPlaceholder() {
    return QStringLiteral("https://example.com/upload?name=%filename%");
}
inline QString requestMethod() {
    return QStringLiteral("Request method");
}
inline QString requestContentType() {
    return QStringLiteral("Request body");
}
inline QString requestFormField() {
    return QStringLiteral("File form field");
}
inline QString requestHeader() {
    return QStringLiteral("Headers (JSON)");
}
inline QString requestBody() {
    return QStringLiteral("Form fields (JSON)");
}
inline QString jsonObjectPlaceholder() {
    return QStringLiteral("{\"name\": \"value\"}");
}
inline QString basicUsername() {
    return QStringLiteral("Basic auth user");
}
inline QString basicPassword() {
    return QStringLiteral("Basic auth password");
}
inline QString responseUrl() {
    return QStringLiteral("Link template");
}
inline QString responseUrlPlaceholder() {
    return QStringLiteral("%data.link%");
}
inline QString responseContentType() {
    return QStringLiteral("Response");
}
inline QString deleteUrl() {
    return QStringLiteral("Delete URL template");
}
inline QString deleteMethod() {
    return QStringLiteral("Delete method");
}
inline QString deleteBody() {
    return QStringLiteral("Delete form fields (JSON)");
}
inline QString fileTypes() {
    return QStringLiteral("Files");
}
inline QString troubleshooting() {
    return QStringLiteral("Troubleshooting…");
}
inline QString requestUrlPrefix() {
    return QStringLiteral("Request URL must have http:// or https:// prefix.");
}
inline QString invalidJsonBody() {
    return QStringLiteral("Invalid JSON for Body");
}
inline QString invalidJsonDeleteBody() {
    return QStringLiteral("Invalid JSON for Delete Body");
}
inline QString invalidJsonHeader() {
    return QStringLiteral("Invalid JSON for Header");
}

inline QString imgbbTitle() {
    return QStringLiteral("ImgBB");
}
inline QString vgyTitle() {
    return QStringLiteral("vgy.me");
}
inline QString lensdumpTitle() {
    return QStringLiteral("Lensdump");
}
inline QString horizonTitle() {
    return QStringLiteral("Horizon");
}
inline QString wetransferTitle() {
    return QStringLiteral("WeTransfer");
}
inline QString kdriveTitle() {
    return QStringLiteral("kDrive");
}
inline QString koofrTitle() {
    return QStringLiteral("Koofr");
}
inline QString apiKeySubtitle() {
    return QStringLiteral("Paste the API key of your account.");
}
inline QString kdriveSubtitle() {
    return QStringLiteral("Upload to a folder of your kDrive with an API token that has the "
                          "\"drive\" scope.");
}
inline QString koofrSubtitle() {
    return QStringLiteral("Upload to Koofr with an app password.");
}
inline QString apiToken() {
    return QStringLiteral("API token");
}
inline QString driveId() {
    return QStringLiteral("Drive ID or link");
}
inline QString driveIdPlaceholder() {
    return QStringLiteral("123456 or a link to the drive");
}
inline QString kdriveFolder() {
    return QStringLiteral("Folder");
}
inline QString kdriveDefaultFolder() {
    return QStringLiteral("/Skyvessel/");
}
inline QString appPassword() {
    return QStringLiteral("App password");
}
inline QString wetransferPortal() {
    return QStringLiteral("Get an API key…");
}

inline QString icloudTitle() {
    return QStringLiteral("iCloud Drive");
}
// The page's heading: on this system the type keeps its files in a folder of the user's choice.
inline QString icloudPageTitle() {
    return QStringLiteral("Folder (synced or local)");
}
inline QString icloudSubtitle() {
    return QStringLiteral("Upload into the folder that holds the application's document "
                          "container; a sync tool of your choice carries it to your other "
                          "devices.");
}
inline QString icloudFolder() {
    return QStringLiteral("Folder");
}
inline QString icloudNoFolder() {
    return QStringLiteral("No folder chosen");
}
inline QString icloudChooseFolder() {
    return QStringLiteral("Choose…");
}
inline QString icloudChooseFolderTitle() {
    return QStringLiteral("Choose the folder for the document container");
}
inline QString icloudPublicBase() {
    return QStringLiteral("Public web address of this folder (optional)");
}
inline QString icloudPublicBasePlaceholder() {
    return QStringLiteral("https://files.example.com/uploads");
}
inline QString icloudPublicBaseNote() {
    return QStringLiteral("Links are this address followed by the file's name; without one "
                          "they are the file's file:// address on this computer.");
}
inline QString save() {
    return QStringLiteral("Save");
}
inline QString notLoggedInToICloud() {
    return QStringLiteral("Choose a folder first");
}

// The OneDrive page.
inline QString oneDriveTitle() {
    return QStringLiteral("OneDrive");
}
inline QString oneDriveSubtitle() {
    return QStringLiteral("Sign in with your Microsoft account in your browser.");
}
inline QString oneDriveSignIn() {
    return QStringLiteral("Sign in to OneDrive");
}
inline QString oneDriveSignOut() {
    return QStringLiteral("Sign out");
}
inline QString oneDriveAccount() {
    return QStringLiteral("Account:");
}
inline QString oneDriveSignInFailed() {
    return QStringLiteral(
        "Unable to sign in to Microsoft OneDrive. Please try again or contact the support.");
}
inline QString oneDriveWaiting() {
    return QStringLiteral("Please continue in browser…");
}
inline QString oneDriveTimedOut() {
    return QStringLiteral("The sign-in was not completed in the browser in time. Please sign in "
                          "again.");
}
inline QString cancelSignIn() {
    return QStringLiteral("Cancel Sign-In");
}
inline QString close() {
    return QStringLiteral("Close");
}

// The Google Drive page.
inline QString googleDriveTitle() {
    return QStringLiteral("Google Drive");
}
inline QString googleDriveSubtitle() {
    return QStringLiteral("Sign in with your Google account in your browser.");
}
inline QString googleDriveSignIn() {
    return QStringLiteral("Sign in to Google Drive");
}
inline QString googleDriveWaiting() {
    return QStringLiteral("Please continue in browser…");
}
inline QString googleDriveSignInFailed() {
    return QStringLiteral("Skyvessel was unable to communicate with Google Drive.");
}
inline QString googleDriveTimedOutTitle() {
    return QStringLiteral(
        "Skyvessel did not receive an authorization from Google Drive within 60 seconds.");
}
inline QString googleDriveTimedOutText() {
    return QStringLiteral("Please make sure to complete the authorization flow in your browser "
                          "window.");
}
inline QString googleDrivePermissions() {
    return QStringLiteral("Sharing…");
}
inline QString googleDrivePermissionsTitle() {
    return QStringLiteral("Google Drive Sharing");
}
inline QString googleDrivePermissionsPrompt() {
    return QStringLiteral("Share uploaded files with:");
}
inline QStringList googleDrivePermissionTypes() {
    return {QStringLiteral("Anyone with the link"), QStringLiteral("A user"),
            QStringLiteral("A group"), QStringLiteral("A domain")};
}
inline QString googleDriveEmailPlaceholder() {
    return QStringLiteral("name@example.com");
}
inline QString googleDriveDomainPlaceholder() {
    return QStringLiteral("example.com");
}
inline QString googleDrivePermissionsMissing() {
    return QStringLiteral(
        "An email address or domain needs to be entered for this type of permission.");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString ok() {
    return QStringLiteral("OK");
}

} // namespace sv::pagetexts
