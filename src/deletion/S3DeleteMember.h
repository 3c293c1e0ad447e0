#pragma once

// The delete member of the S3 family: one signed DELETE of the object key in the connection's
// bucket, addressed and signed as the type's row of the S3 family table says.

#include "platform/Error.h"
#include "upload/UploadContext.h"

namespace sv {

class OstrelS3RequestSerializer;

void registerS3DeleteMembers();

// Sets the signer up for a delete on a connection of `uploadType`: endpoint host, signing
// region, addressing, TLS and signature version. An Error when the record lacks the bucket or
// the endpoint host.
Status configureS3Delete(const QString& uploadType, const ConnectionFields& fields,
                         OstrelS3RequestSerializer& signer);

} // namespace sv
