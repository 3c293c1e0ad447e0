#pragma once

// The upload branch of the S3 family: Amazon S3 and the S3-compatible services ("s3",
// "customs3", "filebase", "minio", "scaleway", "hetzner", "mega", "alibaba", "idrivee2",
// "linode", "spaces", "contabo").

namespace sv {

// Registers the branch for every type of the family with the upload branch registry.
void registerS3FamilyUploadBranches();

} // namespace sv
