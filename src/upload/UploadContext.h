#pragma once

// What the preparation stages hand to a provider branch.

#include "platform/Dict.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace sv {

using UploadCompletionHandler = std::function<void(bool success, const QString& link)>;
using UploadCallback = std::function<void(const QString& file, const QString& link)>;
// Why an upload failed, as the user was told (empty when no reason is known).
using UploadFailureCallback = std::function<void(const QString& reason)>;

struct UploadFlags {
    bool isImage = false;
    bool isPDF = false;
    bool isMovie = false;
    bool isDirectory = false;
    bool landingPage = false;
    bool encrypt = false;
    bool shortener = true; // the negation of skipURLShortener
    bool copyBeforeComplete = false;
    bool markdownLink = false;
    bool appendHash = false;
    bool screenshotCopy = false;
    bool removeScreenshotAfterUpload = false;
    bool producedByMarkdown = false;
    bool codePreview = false;
    bool skipAutomaticDeletion = false;
};

// Connection fields read once for the branches, secrets included (never logged).
struct ConnectionFields {
    QString hostname, username, savePath, url;
    QString s3Bucket, s3AccessKey, s3Region, s3Alias, alias, customs3Server, customs3Region;
    QString rackspaceContainer, rackspaceUsername, rackspaceAlias, rackspaceRegion;
    QString publicKeyBookmarkUrl, privateKeyBookmarkUrl;
    bool s3V2 = false, s3Acl = false, s3Multipart = false, s3Ssl = false,
         s3ReducedRedundancy = false, s3IntelligentTiering = false, s3PathStyle = false,
         rackspaceSsl = false, s3Presigned = false;
    QString scpPassword, s3SecretKey, rackspaceApiKey;
};

struct UploadContext {
    QString givenPath;
    QString originalFilename;
    QString convertedPath;
    QString pathToUpload;
    QString preparedName; // N, without extension
    QString extension;    // E
    Dict connection;      // the record, `key` included
    QString connectionKey;
    QString uploadMethod;
    QString fileHash;
    QString encryptionKey;
    QString mimeType;
    qint64 fileSize = 0;
    QString landingPageTemplate; // empty without a landing page
    QString codePreviewHtml;
    QString screenshotCopyPath;
    QString aiDescription;
    UploadFlags flags;
    ConnectionFields fields;
    UploadCompletionHandler completion;
};

} // namespace sv
