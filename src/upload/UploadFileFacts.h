#pragma once

// Small facts about files and connection types that the preparation stages decide on.

#include "platform/Dict.h"
#include "upload/UploadContext.h"

#include <QString>

namespace sv {

struct FileKind {
    bool isImage = false;
    bool isPDF = false;
    bool isMovie = false;
};

// The extension of a file name as the upload names it: the last one, except for the common
// compressed tar forms ("tar.gz", "tar.bz2", "tar.xz", "tar.zst"), which count as one.
QString fileExtensionOf(const QString& fileName);
// The name without that extension.
QString fileBaseNameOf(const QString& fileName);
FileKind fileKindForExtension(const QString& extension);

// The 18 connection types whose uploads get no landing page (and so no encryption).
bool isWithoutLandingPages(const QString& uploadMethod);
// Types whose links cannot carry the decryption key: the above, the image host that returns
// no page of ours, and the user-defined HTTP API.
bool isWithoutEncryption(const QString& uploadMethod);

// A file's comment (the desktop's "user.xdg.comment", or a comment stored as a property list
// by other systems) when it has 1 to 4,999 characters; else empty.
QString fileCommentOf(const QString& path);
// A "file://" address as a local path; other text unchanged.
QString fileUrlToPath(const QString& text);
// An archive that a sharing entry point left in a temporary folder for this upload.
bool isSharedTemporaryArchive(const QString& path);

// The record the popover shows while the upload runs.
Dict inProgressRecord(const QString& givenPath, const QString& uploadMethod, qint64 size);
// The connection fields the branches use, read once, with the secret that connections of the
// record's type keep (the SSH password of "scp", the secret key of the S3 family, the API key of
// Rackspace); the other secret fields stay empty.
ConnectionFields readConnectionFields(const Dict& record, const QString& connectionKey);
// The same with the secret of the type `secretsOf` ("s3" for an S3 deletion).
ConnectionFields readConnectionFields(const Dict& record, const QString& connectionKey,
                                      const QString& secretsOf);

} // namespace sv
