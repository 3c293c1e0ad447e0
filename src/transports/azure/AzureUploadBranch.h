#pragma once

// The upload branch of "azure" connections: the file (and its landing page) as block blobs in
// one container of a Blob service account, reached with the container's shared-access
// signature from the keyring, linked on the account's endpoint or on the connection's domain.
//
// Names: F the landing-page form of the file's name, N.E the stored name. Without a landing
// page the file is the blob F.E; with one the page is the blob F (content type text/html, the
// link) and the file the blob F/N.E.

#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

void registerAzureUploadBranch();

class AzureUploadBranch {
public:
    AzureUploadBranch() = delete;

    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);

    // The container's address with its token: on the account's endpoint (always https, the
    // endpoint being a setting), or "scheme://domain/container" + token with a domain. A token
    // given without its leading "?" gets one.
    static QString containerAddress(const QString& account, const QString& container,
                                    const QString& domain, bool ssl, const QString& token);
    // The menu-bar percentage of a report of blocks: truncated, computed in single precision.
    static int percentage(qint64 chunksExpected, qint64 chunksUploaded);
};

} // namespace sv
