#pragma once

// Reads a multipart/form-data body as a server does, so tests can check the parts a client
// sent: their headers, the name and filename of Content-Disposition, type and bytes.

#include "fakes/FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace sv::test {

struct FakeMultipartPart {
    FakeHeaders headers;
    QByteArray name;
    std::optional<QByteArray> filename; // as sent (quotes removed, escapes kept)
    QByteArray contentType;             // empty when the part had none
    QByteArray body;
};

// nullopt when the Content-Type has no boundary, the body was truncated by the server's memory
// limit or incomplete, or the body does not follow the multipart syntax (including the closing
// delimiter).
std::optional<QList<FakeMultipartPart>> parseMultipart(const FakeHttpRequest& request);
std::optional<QList<FakeMultipartPart>> parseMultipart(const QByteArray& contentType,
                                                       const QByteArray& body);

} // namespace sv::test
