#pragma once

// The parts of an e-mail message file (.eml, RFC 5322 with MIME) that the HTML page of a
// message shows. Header texts are decoded (encoded words, 8-bit headers) and bodies converted
// from their character sets to Unicode.

#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace sv {

struct EmailAttachment {
    QString filename;
    QByteArray data; // transfer encoding removed
};

struct EmailInlineImage {
    QString mediaType; // image/png, image/jpeg…
    QByteArray data;
    QString filename; // may be empty
};

struct EmailMessage {
    QString from;
    QString subject;
    QString date;   // the Date header as written
    QStringList to; // "Name <address>" or "address", one per recipient
    QStringList cc;
    QString htmlBody;  // empty when the message has no HTML text
    QString plainBody; // empty when the message has no plain text
    QList<EmailAttachment> attachments;
    // Inline images that the HTML can refer to as "cid:<id>", by content id without angle
    // brackets. Only common raster image types; other inline parts are attachments.
    QHash<QString, EmailInlineImage> inlineImages;

    // Parses the file. Fails when it cannot be read or holds no message header at all.
    static Result<EmailMessage> load(const QString& path);
};

} // namespace sv
