#include "platform/Dict.h"

#include <cmath>

namespace sv::dict {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isString(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// The leading integer of a string, as a C scanner reads it: optional white space and sign, then
// digits up to the first other character; no digits read as 0.
static qint64 leadingInteger(const QString& s) {
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') {
        if (value > (INT64_MAX - 9) / 10)
            return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + (s.at(i).unicode() - u'0');
        ++i;
    }
    return negative ? -value : value;
}

bool toBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0.0;
    if (isString(v)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return false;
        const QChar c = s.at(0);
        if (c == u'Y' || c == u'y' || c == u'T' || c == u't')
            return true;
        return leadingInteger(s) != 0;
    }
    return false;
}

qint64 toInt(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isnan(d))
            return 0;
        return static_cast<qint64>(d);
    }
    if (isNumber(v))
        return v.toLongLong();
    if (isString(v))
        return leadingInteger(v.toString());
    return 0;
}

double toDouble(const QVariant& v) {
    if (isNumber(v))
        return v.toDouble();
    if (isString(v)) {
        // Like strtod: read the longest numeric prefix.
        const QString s = v.toString().trimmed();
        for (qsizetype n = s.size(); n > 0; --n) {
            bool ok = false;
            const double d = s.left(n).toDouble(&ok);
            if (ok)
                return d;
        }
    }
    return 0.0;
}

QString toString(const QVariant& v) {
    if (isString(v))
        return v.toString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(v)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QString::number(v.toDouble(), 'g', 17);
        return QString::number(v.toLongLong());
    }
    return {};
}

QByteArray toData(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QDateTime toDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

Dict toDict(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap ? v.toMap() : Dict(); }

List toList(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList ? v.toList() : List();
}

bool hasScalar(const Dict& d, const QString& key) {
    auto it = d.constFind(key);
    return it != d.constEnd() && (isString(*it) || isNumber(*it));
}

} // namespace sv::dict
