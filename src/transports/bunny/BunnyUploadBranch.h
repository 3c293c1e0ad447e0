#pragma once

// The upload branch of "bunny" connections: the file (and its landing page) into the
// connection's Bunny storage zone through BunnyService, linked on its pull-zone host.
//
// Names: F the landing-page form of the file's name, N.E the stored name. Without a landing
// page the file is N.E at the zone's root; with one the page is F.html and the file F/N.E.

#include "upload/UploadContext.h"

#include <memory>

namespace sv {

class VXSSHUpload;

void registerBunnyUploadBranch();

class BunnyUploadBranch {
public:
    BunnyUploadBranch() = delete;
    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);
};

} // namespace sv
