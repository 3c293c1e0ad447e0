#pragma once

// Copy before completion: while a branch's transfer still runs, the user hears that the link is
// on the clipboard ("URL copied to clipboard", "The upload is still running…"; left out when
// notifications are switched off) and the link goes to the shortener service, shortened and in
// Markdown as the upload's flags say, with the file's hash when it is to be appended.

#include "upload/UploadContext.h"

#include <QString>

namespace sv {

class VXSSHUpload;

class EarlyLinkCopy {
public:
    EarlyLinkCopy() = delete;

    // `link` is copied as given (a branch adds the decryption key itself where it belongs).
    static void copy(VXSSHUpload& upload, const UploadContext& context, const QString& link);
};

} // namespace sv
