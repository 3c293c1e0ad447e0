#pragma once

// The delete members of the object stores that are not addressed through the S3 client: Azure
// (one blob DELETE through the container address with its token), Backblaze B2 (authorise,
// b2_delete_file_version, the client out of the registry again), Google Cloud Storage (the page
// client's DELETE), Bunny Storage (DELETE with the zone's access key), Rackspace Cloud Files
// (sign-in, container, CDN container, delete, a purge that is only logged) and the former hosted
// storage (its own DELETE, temporary keys fetched first when the stored ones ran out).

namespace sv {

void registerObjectStoreDeleteMembers();
void registerCloudDeleteMember();

} // namespace sv
