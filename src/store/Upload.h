#pragma once

// One finished upload of the history. A null QString or invalid QDateTime is an unset
// attribute (NULL in the store); an empty string is a set, empty value.

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

namespace sv {

struct Upload {
    QString identifier;
    QDateTime date;
    QString url;
    QString directUrl;
    QString restrictedUrl;
    QString trackingUrl;
    bool shortener = false;
    QString originalFilename;
    QString localUrl;
    QString fileHash;
    QString uploadType;
    QString uploadedTo;
    QString connectionKey;
    bool isImage = false;
    bool isScreenshot = false;
    bool isDirectory = false;
    QString landingPageFolder;
    QString aiDescription;
    QString svcEmail;
    QDateTime autodeleteDate;
    qint64 autodeleteType = 0;
    QByteArray previewImage;
    QByteArray payload; // keyed archive of the payload keys without an attribute of their own
    // Set on records of a list, which leaves the archive in the file until it is asked for:
    // HistoryStore::payloadOf reads it. A payload assigned meanwhile is the record's own.
    bool payloadUnread = false;
    QString upload_device_name;
    qint16 upload_device_type = 0;
    qint64 cache_bytes = 0;
    qint64 cache_requests = 0;
    QSet<QString> tags; // identifiers of the upload's tags

    qint64 rowId = 0; // the store's key; 0 until first saved

    bool operator==(const Upload&) const = default;
};

} // namespace sv
