#pragma once

// How a file is cut into the parts of a multipart upload, and the body that completes it.
// Offsets and sizes are 64-bit throughout: files of 4 GiB and more are cut like any other.

#include <QByteArray>
#include <QList>

namespace sv {

struct S3Part {
    int number = 0; // 1, 2, …
    qint64 offset = 0;
    qint64 length = 0;
    bool operator==(const S3Part&) const = default;
};

class S3MultipartPlan {
public:
    // Consecutive parts of `partSize` bytes covering [0, fileSize), the last one holding the
    // rest. The part size grows when the file would otherwise need more than `maximumParts`
    // parts (S3 accepts at most 10,000). An empty file has no parts.
    static QList<S3Part> parts(qint64 fileSize, qint64 partSize, qint64 maximumParts);

    // <CompleteMultipartUpload> with one <Part> line per ETag, numbered from 1 in list order;
    // each ETag is written as the store sent it, quotes included.
    static QByteArray completionBody(const QList<QByteArray>& eTags);
};

} // namespace sv
