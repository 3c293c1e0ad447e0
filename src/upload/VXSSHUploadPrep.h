#pragma once

// Internal to the upload operation's sources.

#include "upload/VXSSHUpload.h"

namespace sv {

// The values one run of the main operation carries from stage to stage.
struct VXSSHUpload::Prep {
    // Arguments.
    QString path, connection;
    bool skipLandingPage = false, skipURLShortener = false;
    UploadCompletionHandler completion;
    bool skipClop = false, skipMarkitdown = false, forceMarkdown = false;
    bool skipAutomaticDeletion = false, alwaysAsk = false;

    // Stage values.
    bool L = false;
    QString originalFilename, base, N, E, currentPath;
    bool isImage = false, isPDF = false, isMovie = false;
    bool convertMarkdown = false, removeScreenshot = false, copyBeforeComplete = false,
         markdownLink = false, omitLandingPage = false;
    bool LP = false;
    Dict record;
    QString uploadMethod;
    QString screenshotCopyPath, aiDescription, mimeType;
    qint64 fileSize = 0;
    bool producedByMarkdown = false, appendHash = false, encrypt = false, landingPage = false;
    QString fileHash, encryptionKey, landingPageTemplate, codePreviewHtml;
    bool codeFlag = false;
    ConnectionFields fields;
};

} // namespace sv
