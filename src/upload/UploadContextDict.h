#pragma once

// The upload context as a dictionary, for diagnostics (svtool's dry run). Connection secrets are
// never part of it; the encryption key only when the upload is encrypted, as the link carries it.

#include "platform/Dict.h"
#include "upload/UploadContext.h"

namespace sv {

Dict uploadContextToDict(const UploadContext& context);

} // namespace sv
