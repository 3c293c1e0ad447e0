#include "providers/hosts/ResponseTemplate.h"

#include <QJsonDocument>
#include <QList>
#include <QRegularExpression>

namespace sv {

namespace {

bool isObject(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap;
}
bool isArray(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList;
}

} // namespace

QVariant resolveResponseKeyPath(const QString& keyPath, const QVariant& value) {
    QVariant current = value;
    for (const QString& component : keyPath.split(QLatin1Char('.'))) {
        if (!current.isValid())
            return {};
        const qsizetype bracket = component.indexOf(QLatin1Char('['));
        if (bracket < 0) {
            if (!isObject(current))
                return {};
            const QVariantMap map = current.toMap();
            if (!map.contains(component))
                return {};
            current = map.value(component);
            continue;
        }
        const QString name = component.left(bracket);
        bool ok = false;
        const qint64 index =
            component.mid(bracket + 1, component.size() - bracket - 2).toLongLong(&ok);
        if (isObject(current)) {
            const QVariantMap map = current.toMap();
            if (name.isEmpty() || !map.contains(name))
                return {};
            current = map.value(name);
        }
        if (!ok || !isArray(current))
            return {};
        const QVariantList list = current.toList();
        if (index < 0 || index >= list.size())
            return {};
        current = list.at(index);
    }
    return current;
}

QString responseValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: {
        const double d = value.toDouble();
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QVariantMap:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    case QMetaType::Nullptr:
        return QString();
    default:
        return value.isValid() ? value.toString() : QString();
    }
}

QString replaceResponsePlaceholders(const QString& text, const QVariant& value) {
    static const QRegularExpression placeholder(QStringLiteral("%([^%]+)%"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        matches << it.next();
    QString out = text;
    // From the last to the first, so the earlier positions stay valid.
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch& m = matches.at(i);
        out.replace(m.capturedStart(), m.capturedLength(),
                    responseValueText(resolveResponseKeyPath(m.captured(1), value)));
    }
    return out;
}

} // namespace sv
