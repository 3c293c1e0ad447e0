#include "store/RecordFingerprint.h"

#include <QHash>
#include <QHashFunctions>

namespace sv {
namespace {

size_t seed() {
    return size_t(QHashSeed::globalSeed());
}

} // namespace

// Each record is taken apart whole, so that an attribute added to it fails to compile here
// until it is hashed too. The key is left out: it never changes once saved.

RecordFingerprint fingerprint(const Upload& u) {
    const auto& [identifier, date, url, directUrl, restrictedUrl, trackingUrl, shortener,
                 originalFilename, localUrl, fileHash, uploadType, uploadedTo, connectionKey,
                 isImage, isScreenshot, isDirectory, landingPageFolder, aiDescription, svcEmail,
                 autodeleteDate, autodeleteType, previewImage, payload, payloadUnread,
                 upload_device_name, upload_device_type, cache_bytes, cache_requests, tags, rowId] =
        u;
    Q_UNUSED(rowId)
    const size_t texts =
        qHashMulti(seed(), identifier, url, directUrl, restrictedUrl, trackingUrl, originalFilename,
                   localUrl, fileHash, uploadType, uploadedTo, connectionKey, landingPageFolder,
                   aiDescription, svcEmail, upload_device_name);
    const size_t attributes =
        qHashMulti(texts, date, int(shortener), int(isImage), int(isScreenshot), int(isDirectory),
                   autodeleteDate, autodeleteType, previewImage, payload, int(payloadUnread),
                   int(upload_device_type), cache_bytes, cache_requests);
    return {attributes, qHash(tags, seed())};
}

RecordFingerprint fingerprint(const Tag& t) {
    const auto& [identifier, name, color, rowId] = t;
    Q_UNUSED(rowId)
    return {qHashMulti(seed(), identifier, name, color), 0};
}

RecordFingerprint fingerprint(const TagRule& r) {
    const auto& [identifier, extension, filename, isImage, isScreenshot, isLandingPage,
                 ignoreIsImage, ignoreIsScreenshot, ignoreIsLandingPage, tag, rowId] = r;
    Q_UNUSED(rowId)
    return {qHashMulti(seed(), identifier, extension, filename, int(isImage), int(isScreenshot),
                       int(isLandingPage), int(ignoreIsImage), int(ignoreIsScreenshot),
                       int(ignoreIsLandingPage), tag),
            0};
}

} // namespace sv
