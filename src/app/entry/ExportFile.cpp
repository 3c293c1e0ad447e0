#include "app/entry/ExportFile.h"

#include "platform/KeyedArchive.h"
#include "platform/OutsideFile.h"
#include "store/services/PassphraseEnvelope.h"

#include <QDateTime>
#include <QFile>

namespace sv::exportfile {

namespace {

bool isHexText(const QString& text) {
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

} // namespace

bool hasOnlyAllowedKinds(const QVariant& value, Kinds kinds) {
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const Dict d = value.toMap();
        for (auto it = d.cbegin(); it != d.cend(); ++it)
            if (!hasOnlyAllowedKinds(it.value(), kinds))
                return false;
        return true;
    }
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QDateTime:
        return true;
    case QMetaType::QByteArray:
        return kinds == Kinds::WithData;
    default:
        return false;
    }
}

Result<Dict> decode(const QByteArray& fileBytes, const QString& passphrase, Kinds kinds) {
    auto text = PassphraseEnvelope::decrypt(fileBytes, passphrase);
    if (!text)
        return makeError(kErrorDomain, Undecryptable, text.error().message);
    if (!isHexText(*text))
        return makeError(kErrorDomain, Undecryptable,
                         QStringLiteral("The decrypted text is not hexadecimal."));
    auto root = archive::decode(QByteArray::fromHex(text->toLatin1()));
    if (!root)
        return makeError(kErrorDomain, Unarchivable, root.error().message);
    if (root->typeId() != QMetaType::QVariantMap)
        return makeError(kErrorDomain, Unarchivable,
                         QStringLiteral("The archive holds no dictionary."));
    if (!hasOnlyAllowedKinds(*root, kinds))
        return makeError(
            kErrorDomain, Unarchivable,
            QStringLiteral("The archive holds a value of a kind that is not allowed."));
    return root->toMap();
}

Result<Dict> read(const QString& path, const QString& passphrase, Kinds kinds,
                  qint64 maximumBytes) {
    // A FIFO or a device never holds the reader, nor fills its memory: only a regular file is
    // read, and never more than an export can be.
    const qint64 cap = maximumBytes < 0 ? kMaximumReadBytes : maximumBytes;
    const Result<QByteArray> bytes = outsidefile::readChosen(path, cap);
    if (!bytes) {
        if (bytes.error().code == outsidefile::TooLarge)
            return makeError(kErrorDomain, TooLarge,
                             QStringLiteral("The file is larger than %1 bytes.").arg(cap));
        return makeError(kErrorDomain, Unreadable, bytes.error().message);
    }
    return decode(*bytes, passphrase, kinds);
}

Result<QByteArray> encode(const Dict& payload, const QString& passphrase) {
    const QString hex = QString::fromLatin1(archive::encode(payload).toHex().toUpper());
    return PassphraseEnvelope::encrypt(hex, passphrase);
}

} // namespace sv::exportfile
