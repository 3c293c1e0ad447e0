#pragma once

// How Horizon's answers are read: a response counts only when the host answered; only a JSON
// object counts as a body; `success` only when it is true, `message` only when it is text.

#include "platform/Error.h"
#include "platform/HttpResponse.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace sv::horizonanswers {

struct Answer {
    bool responded = false;
    int status = 0;
    bool isObject = false;
    bool success = false;
    QString message; // null when absent or not text
    QJsonObject object;

    // A text member of `data`; empty when `data` is no object or the member no text.
    QString dataString(const QString& key) const;
};

Answer readAnswer(const Result<HttpResponse>& response);

// The failure text of an upload, start, chunk or finish answer, or nullopt for a success.
// `bodyAsText`: a status other than 200 is described by the body read as UTF-8 (chunk and
// finish), else by `message` (single upload and start).
std::optional<QString> uploadFailure(const Answer& answer, const Result<HttpResponse>& response,
                                     bool bodyAsText);

// Whether a text is a well-formed absolute address (no spaces, controls or bad escapes).
bool formsAddress(const QString& url);

// The failure text when a link of an upload answer is there but no http(s) link, or nullopt
// (missing links are the caller's to judge).
std::optional<QString> linksFailure(const QString& fileLink, const QString& deleteLink);

} // namespace sv::horizonanswers
