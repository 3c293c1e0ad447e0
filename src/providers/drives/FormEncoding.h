#pragma once

// application/x-www-form-urlencoded bodies built from name and value pairs: every byte but the
// unreserved ones is percent-encoded, so "&", "=", "+", "%" or a line break in a value cannot
// change the fields the service reads.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace sv::formencoding {

inline QByteArray encode(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

} // namespace sv::formencoding
