#include "transports/s3/S3MultipartPlan.h"

#include <algorithm>

namespace sv {

QList<S3Part> S3MultipartPlan::parts(qint64 fileSize, qint64 partSize, qint64 maximumParts) {
    QList<S3Part> out;
    if (fileSize <= 0)
        return out;
    qint64 size = std::max<qint64>(partSize, 1);
    if (maximumParts > 0 && (fileSize + size - 1) / size > maximumParts)
        size = (fileSize + maximumParts - 1) / maximumParts;
    int number = 1;
    for (qint64 offset = 0; offset < fileSize; offset += size, ++number)
        out.append(S3Part{number, offset, std::min(size, fileSize - offset)});
    return out;
}

namespace {

// Real ETags are quoted hex; a value that would break the document is escaped.
QByteArray xmlText(QByteArray text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

} // namespace

QByteArray S3MultipartPlan::completionBody(const QList<QByteArray>& eTags) {
    QByteArray body = "<CompleteMultipartUpload>";
    for (qsizetype i = 0; i < eTags.size(); ++i)
        body += "<Part><PartNumber>" + QByteArray::number(i + 1) + "</PartNumber><ETag>" +
                xmlText(eTags[i]) + "</ETag></Part>\n";
    body += "</CompleteMultipartUpload>";
    return body;
}

} // namespace sv
