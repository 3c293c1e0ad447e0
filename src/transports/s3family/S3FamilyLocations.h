#pragma once

// Where one upload of the S3 family puts its objects and which links point at them: the object
// keys of the file and of its landing page, the link the user gets, the file's direct link and
// the addresses the landing page uses for the file. A pure function of the set-up and the names.

#include "transports/s3family/S3FamilySetup.h"

#include <QString>

namespace sv {

struct S3FamilyNames {
    QString baseName;  // N, the stored name stem
    QString extension; // E
    QString pageName;  // F, the landing-page name
    bool landingPage = false;
    QString encryptionKey; // appended as "#dec=" to the page link when not empty
};

struct S3FamilyLocations {
    QString fileName;        // N.E (N alone without an extension)
    QString objectKey;       // the key of the file without a landing page: P/N.E
    QString landingPath;     // LP: P/F
    QString pageKey;         // K: LP, or LP.html for the types that store the page that way
    QString fileKeyWithPage; // the key of the file next to its landing page
    QString pageLink;        // L, with "#dec=" and the key for an encrypted upload
    QString pageLinkPlain;   // L without the fragment
    QString directLink;      // the file next to its page
    QString plainLink;       // B/P/N.E, the public link of an upload without landing page
    QString pagePath;        // "__PATH__", the picture's and the media's source in the page

    static S3FamilyLocations make(const S3FamilySetup& setup, const S3FamilyNames& names);

    // The key the transfer writes the file to.
    QString fileKey(bool landingPage) const { return landingPage ? fileKeyWithPage : objectKey; }
};

} // namespace sv
