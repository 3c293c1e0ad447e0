#pragma once

// The upload branch of "rackspace" connections: signs in to Cloud Files, finds the connection's
// container and its CDN address, uploads the landing page (when there is one) and the file, and
// links them on the CDN address or on the connection's alias.
//
// Names: F the landing-page form of the file's name, N.E the stored name, B the base address.
// Without a landing page the object is N.E; with one the page is the object F (text/html) and
// the file F/N.E.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;
struct RackspaceCdnContainer;

void registerRackspaceUploadBranch();

class RackspaceUploadBranch {
public:
    RackspaceUploadBranch() = delete;
    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
    // B: the alias (given "https://" or "http://" by `ssl` when it has no scheme), else the CDN
    // container's https or http address.
    static QString baseAddress(const QString& alias, bool ssl, const RackspaceCdnContainer& cdn);
};

} // namespace sv
