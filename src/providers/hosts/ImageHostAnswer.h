#pragma once

// The answer of ImgBB, vgy or Lensdump to an upload, read by the table's row of the host: an
// HTTP 401 is the error ("imgbb", 401) for all three; another status of 300 or more an error of
// the application's domain with the status; a 2xx answer without a link, or with one that is no
// http(s) link (platform/ServiceLink.h), an error saying the host returned no link. Failures are
// logged with the host's name.

#include "platform/Error.h"
#include "platform/HttpResponse.h"

#include <QString>

namespace sv {

struct ImageHostSpec {
    QString uploadMethod; // "imgbb", "vgy", "lensdump"
    QString displayName;  // in the log line and the no-link error
    QString path;         // on the host's address
    QString fileField;
    QString linksMember;                   // the object holding the keys; empty: top level
    QString pageKey, directKey, deleteKey; // deleteKey empty: none
};

struct ImageHostLinks {
    QString page;
    QString direct;
    QString deletion; // empty when the host gives none
};

Result<ImageHostLinks> readImageHostAnswer(const ImageHostSpec& spec,
                                           const Result<HttpResponse>& response);

} // namespace sv
