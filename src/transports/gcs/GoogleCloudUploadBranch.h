#pragma once

// The upload branch of "googlecloud" connections: the file (and its landing page) as objects of
// the connection's bucket through GoogleCloudStorageClient, linked on the public download host
// or on the connection's alias (an alias without a scheme gets "http://").
//
// Names: F the landing-page form of the file's name, N.E the stored name, P the name of the file
// sent. Without a landing page the object is N.E; with one the page is the object F and the
// file F/P.

#include "upload/UploadContext.h"

#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

void registerGoogleCloudUploadBranch();

class GoogleCloudUploadBranch {
public:
    GoogleCloudUploadBranch() = delete;

    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);

    // The alias as links use it: "http://" put in front when it has neither scheme.
    static QString aliasWithScheme(const QString& alias);
    // B: the alias with its scheme, else the public download host and the bucket.
    static QString baseAddress(const QString& bucket, const QString& alias);
};

} // namespace sv
