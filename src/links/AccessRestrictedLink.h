#pragma once

// Access-restricted links: the maker's access-restriction service is given a file's direct link,
// an optional password, a lifetime and whether to track visits, and answers with a new link (and
// a tracking page when asked). The request is signed like the maker's short-link request.

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sv {

struct AccessRestrictedRequest {
    QString url;  // the direct link to restrict
    QString name; // shown by the service
    QString password;
    QDateTime expiry;
    bool tracking = false;
};

struct AccessRestrictedAnswer {
    QString error;       // the service's refusal, shown to the user
    QString url;         // the access-restricted link
    QString trackingUrl; // null when the answer holds none (or null)
    QByteArray body;     // the answer as received, for the log
};

namespace accessRestriction {

// The seven form fields, form-encoded, as sent at `now`.
QByteArray formBody(const AccessRestrictedRequest& request, const QDateTime& now);
// POSTs the form and reads the JSON answer; blocks for the request. An Error for a transport
// failure, a status outside 200…299 or an answer that is not JSON.
Result<AccessRestrictedAnswer> send(const AccessRestrictedRequest& request);
// "Uploaded %1", the relative phrase lowercased when it reads "… ago".
QString uploadedLine(const QString& phrase);
// The help article on these links.
QString helpUrl();

} // namespace accessRestriction

} // namespace sv
