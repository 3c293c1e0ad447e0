#pragma once

// The upload branch of "b2" connections: the file (and its landing page) into a Backblaze B2
// bucket through VXB2Client, linked on the account's download address, without "/file/" and
// the bucket name when the connection strips them, or on its own domain.
//
// Names: B the bucket value (bucket, optionally "/" and a folder; date placeholders expanded),
// F the landing-page form of the file's name, N.E the stored name. Without a landing page the
// file is the object N.E; with one the page is the object F and the file F/N.E (both inside
// the bucket folder).

#include "upload/UploadContext.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace sv {

class VXSSHUpload;

void registerB2UploadBranch();

// The addresses a B2 landing page names (on the download address D, never on the domain).
struct B2PageLocations {
    QString path;           // the file, relative to the download host
    QString previewUrl;     // the file, absolute
    QString landingPageUrl; // the page, absolute
};

class B2UploadBranch {
public:
    B2UploadBranch() = delete;

    static void run(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context);

    // `b2_bucketName` with its date placeholders expanded when it holds a "%".
    static QString bucketValue(const QString& bucketName,
                               const QDateTime& now = QDateTime::currentDateTime());
    static B2PageLocations pageLocations(const QString& downloadUrl, const QString& bucketValue,
                                         bool strip, const QString& pageName,
                                         const QString& fileName);
};

} // namespace sv
