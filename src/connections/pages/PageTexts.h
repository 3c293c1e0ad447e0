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

} // namespace sv::pagetexts
