#include "platform/KeyedArchive.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace sv::archive {
namespace {

const QString kArchiver = QStringLiteral("$archiver");
const QString kVersion = QStringLiteral("$version");
const QString kTop = QStringLiteral("$top");
const QString kObjects = QStringLiteral("$objects");
const QString kClass = QStringLiteral("$class");
const QString kClassName = QStringLiteral("$classname");
const QString kClasses = QStringLiteral("$classes");
const QString kNull = QStringLiteral("$null");
const QString kKeys = QStringLiteral("NS.keys");
const QString kNSObjects = QStringLiteral("NS.objects");
const QString kTime = QStringLiteral("NS.time");
const QString kString = QStringLiteral("NS.string");
const QString kBytes = QStringLiteral("NS.bytes");
const QString kArchiverName = QStringLiteral("NSKeyedArchiver");
constexpr qint64 kArchiveVersion = 100000;
constexpr int kMaxEncodeDepth = 512;
constexpr int kHardMaxDepth = 2000;

bool isScalarNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QStringList classChain(const QString& name) {
    const QString object = QStringLiteral("NSObject");
    if (name == QLatin1String("NSMutableDictionary"))
        return {name, QStringLiteral("NSDictionary"), object};
    if (name == QLatin1String("NSMutableArray"))
        return {name, QStringLiteral("NSArray"), object};
    if (name == QLatin1String("NSMutableString"))
        return {name, QStringLiteral("NSString"), object};
    if (name == QLatin1String("NSMutableData"))
        return {name, QStringLiteral("NSData"), object};
    return {name, object};
}

// Objects are numbered in the order the archiver meets them: an object's number is taken before
// its contents are encoded and its class description follows them, each class written once.
class Encoder {
public:
    QByteArray run(const QVariant& root, const QString& rootKey) {
        m_objects.append(kNull);
        const QVariant top = encode(plist::normalized(root), 0);
        const QVariantMap archive{
            {kArchiver, kArchiverName},
            {kVersion, kArchiveVersion},
            {kTop, QVariantMap{{rootKey, top}}},
            {kObjects, m_objects},
        };
        return plist::write(archive, plist::Format::Binary);
    }

private:
    qsizetype reserve() {
        m_objects.append(false); // replaced once the object is complete
        return m_objects.size() - 1;
    }

    static QVariant ref(qsizetype index) { return plist::makeUid(static_cast<quint64>(index)); }

    QVariant classRef(const QString& name) {
        auto it = m_classes.constFind(name);
        if (it != m_classes.constEnd())
            return ref(*it);
        m_objects.append(QVariantMap{{kClassName, name}, {kClasses, classChain(name)}});
        m_classes.insert(name, m_objects.size() - 1);
        return ref(m_objects.size() - 1);
    }

    QVariant encode(const QVariant& value, int depth) {
        if (!value.isValid() || plist::isUid(value))
            return ref(0);
        if (depth > kMaxEncodeDepth) {
            SV_LOG_WARNING(QStringLiteral("A value nested too deeply was archived as null"));
            return ref(0);
        }
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QString s = value.toString();
            auto it = m_strings.constFind(s);
            if (it != m_strings.constEnd())
                return ref(*it);
            m_objects.append(s);
            m_strings.insert(s, m_objects.size() - 1);
            return ref(m_objects.size() - 1);
        }
        case QMetaType::QByteArray:
            m_objects.append(value);
            return ref(m_objects.size() - 1);
        case QMetaType::QDateTime: {
            const qsizetype index = reserve();
            QVariantMap object{{kTime, plist::referenceSecondsFromDate(value.toDateTime())}};
            object.insert(kClass, classRef(QStringLiteral("NSDate")));
            m_objects[index] = object;
            return ref(index);
        }
        case QMetaType::QVariantList: {
            const qsizetype index = reserve();
            QVariantList refs;
            const QVariantList items = value.toList();
            for (const QVariant& item : items)
                refs.append(encode(item, depth + 1));
            QVariantMap object{{kNSObjects, refs}};
            object.insert(kClass, classRef(QStringLiteral("NSArray")));
            m_objects[index] = object;
            return ref(index);
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            if (map.value(kClass).typeId() == QMetaType::QString)
                return encodeCustom(map, depth);
            const qsizetype index = reserve();
            QVariantList keys, objects;
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                keys.append(encode(it.key(), depth + 1));
            for (auto it = map.constBegin(); it != map.constEnd(); ++it)
                objects.append(encode(it.value(), depth + 1));
            QVariantMap object{{kKeys, keys}, {kNSObjects, objects}};
            object.insert(kClass, classRef(QStringLiteral("NSDictionary")));
            m_objects[index] = object;
            return ref(index);
        }
        default:
            if (isScalarNumber(value)) {
                m_objects.append(value);
                return ref(m_objects.size() - 1);
            }
            return ref(0);
        }
    }

    QVariant encodeCustom(const QVariantMap& map, int depth) {
        const qsizetype index = reserve();
        QVariantMap object;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it.key() == kClass)
                continue;
            object.insert(it.key(),
                          isScalarNumber(it.value()) ? it.value() : encode(it.value(), depth + 1));
        }
        object.insert(kClass, classRef(map.value(kClass).toString()));
        m_objects[index] = object;
        return ref(index);
    }

    QVariantList m_objects;
    QHash<QString, qsizetype> m_classes;
    QHash<QString, qsizetype> m_strings;
};

Error archiveError(ErrorCode code, const QString& message, const QString& reason = {}) {
    QVariantMap info;
    if (!reason.isEmpty())
        info.insert(QStringLiteral("reason"), reason);
    return makeError(kAppErrorDomain, code, message, info);
}

Error damaged(const QString& reason) {
    return archiveError(Damaged, QStringLiteral("The archive is damaged."), reason);
}

// Walks the object graph from the root. Each object is decoded once and its value reused at
// later references (values share their data); an object met again while it is being decoded is
// a cycle, which a value tree cannot hold.
class Decoder {
public:
    Decoder(const QVariantList& objects, const DecodeLimits& limits)
        : m_objects(objects)
        , m_maxDepth(std::clamp(limits.maxDepth, 1, kHardMaxDepth))
        , m_budget(std::max<qint64>(limits.maxValues, 1)) {
        for (const QString& name : foundationClasses())
            m_allowed.insert(name);
        for (const QString& name : limits.extraClasses)
            m_allowed.insert(name);
        m_state.assign(static_cast<size_t>(objects.size()), New);
        m_memo.resize(static_cast<size_t>(objects.size()));
        m_cost.assign(static_cast<size_t>(objects.size()), 0);
    }

    Result<QVariant> run(const QVariant& rootRef) {
        QVariant v = reference(rootRef, 0);
        if (m_error)
            return *m_error;
        return v;
    }

private:
    enum State : uchar { New, Active, Done };

    void fail(Error error) {
        if (!m_error)
            m_error = std::move(error);
    }
    void failDamaged(const QString& reason) { fail(damaged(reason)); }

    bool spend(qint64 cost) {
        m_budget -= cost;
        if (m_budget < 0) {
            fail(archiveError(TooLarge,
                              QStringLiteral("The archive holds too many values to be read.")));
            return false;
        }
        return true;
    }

    // A value that must be a reference to an object.
    QVariant reference(const QVariant& value, int depth) {
        if (!plist::isUid(value)) {
            failDamaged(QStringLiteral("a reference was expected"));
            return {};
        }
        return object(plist::uidValue(value), depth);
    }

    QVariant object(quint64 uid, int depth) {
        if (m_error)
            return {};
        if (uid >= static_cast<quint64>(m_objects.size())) {
            failDamaged(QStringLiteral("reference %1 out of range").arg(uid));
            return {};
        }
        if (uid == 0)
            return {};
        const auto i = static_cast<size_t>(uid);
        if (m_state[i] == Active) {
            failDamaged(QStringLiteral("reference cycle at %1").arg(uid));
            return {};
        }
        if (m_state[i] == Done) {
            spend(m_cost[i]);
            return m_memo[i];
        }
        if (depth > m_maxDepth) {
            fail(archiveError(TooDeep,
                              QStringLiteral("The archive is nested too deeply to be read.")));
            return {};
        }
        m_state[i] = Active;
        const qint64 before = m_budget;
        QVariant v = decode(m_objects.at(static_cast<qsizetype>(uid)), depth);
        spend(1);
        m_state[i] = Done;
        m_memo[i] = v;
        m_cost[i] = before - m_budget;
        return m_error ? QVariant() : v;
    }

    QVariant decode(const QVariant& raw, int depth) {
        switch (raw.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::Bool:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return raw;
        case QMetaType::QVariantMap:
            break;
        default:
            failDamaged(QStringLiteral("unexpected object kind"));
            return {};
        }
        const QVariantMap fields = raw.toMap();
        const std::optional<QString> name = className(fields.value(kClass));
        if (!name)
            return {};
        if (!m_allowed.contains(*name)) {
            fail(archiveError(
                ClassNotAllowed,
                QStringLiteral("The archive holds an object of a kind that is not accepted (%1).")
                    .arg(name->left(100)),
                *name));
            return {};
        }
        if (*name == QLatin1String("NSDictionary") || *name == QLatin1String("NSMutableDictionary"))
            return dictionary(fields, depth);
        if (*name == QLatin1String("NSArray") || *name == QLatin1String("NSMutableArray"))
            return array(fields, depth);
        if (*name == QLatin1String("NSString") || *name == QLatin1String("NSMutableString"))
            return string(fields, depth);
        if (*name == QLatin1String("NSData") || *name == QLatin1String("NSMutableData"))
            return data(fields, depth);
        if (*name == QLatin1String("NSDate"))
            return date(fields);
        if (*name == QLatin1String("NSNumber"))
            return number(fields);
        if (*name == QLatin1String("NSNull"))
            return {};
        return custom(*name, fields, depth);
    }

    std::optional<QString> className(const QVariant& ref) {
        if (!plist::isUid(ref)) {
            failDamaged(QStringLiteral("object without a class"));
            return std::nullopt;
        }
        const quint64 uid = plist::uidValue(ref);
        if (uid == 0 || uid >= static_cast<quint64>(m_objects.size())) {
            failDamaged(QStringLiteral("class reference out of range"));
            return std::nullopt;
        }
        const QVariant name = m_objects.at(static_cast<qsizetype>(uid)).toMap().value(kClassName);
        if (m_objects.at(static_cast<qsizetype>(uid)).typeId() != QMetaType::QVariantMap ||
            name.typeId() != QMetaType::QString) {
            failDamaged(QStringLiteral("bad class description"));
            return std::nullopt;
        }
        return name.toString();
    }

    QVariantList references(const QVariantMap& fields, const QString& key, bool required) {
        const QVariant v = fields.value(key);
        if (!v.isValid() && !required)
            return {};
        if (v.typeId() != QMetaType::QVariantList) {
            failDamaged(QStringLiteral("%1 is not a list").arg(key));
            return {};
        }
        return v.toList();
    }

    QVariant dictionary(const QVariantMap& fields, int depth) {
        const QVariantList keys = references(fields, kKeys, true);
        const QVariantList objects = references(fields, kNSObjects, true);
        if (m_error)
            return {};
        if (keys.size() != objects.size()) {
            failDamaged(QStringLiteral("dictionary keys and values differ in number"));
            return {};
        }
        QVariantMap map;
        for (qsizetype i = 0; i < keys.size() && !m_error; ++i) {
            const QVariant key = reference(keys.at(i), depth + 1);
            if (m_error)
                break;
            if (key.typeId() != QMetaType::QString) {
                failDamaged(QStringLiteral("dictionary key is not a string"));
                break;
            }
            QVariant value = reference(objects.at(i), depth + 1);
            // A map holding "$class" as text stands for an object of that class: a dictionary
            // that holds it would come back from an encoding as something else.
            if (key.toString() == kClass && value.typeId() == QMetaType::QString) {
                failDamaged(QStringLiteral("a dictionary holds the key \"$class\" with a text"));
                break;
            }
            if (value.isValid())
                map.insert(key.toString(), std::move(value));
        }
        return m_error ? QVariant() : QVariant(map);
    }

    QVariant array(const QVariantMap& fields, int depth) {
        const QVariantList objects = references(fields, kNSObjects, true);
        QVariantList list;
        list.reserve(objects.size());
        for (qsizetype i = 0; i < objects.size() && !m_error; ++i) {
            QVariant value = reference(objects.at(i), depth + 1);
            if (value.isValid())
                list.append(std::move(value));
        }
        return m_error ? QVariant() : QVariant(list);
    }

    // A field that holds its value inline or as a reference to it.
    QVariant inlineOrReference(const QVariant& v, int depth) {
        return plist::isUid(v) ? object(plist::uidValue(v), depth + 1) : v;
    }

    QVariant string(const QVariantMap& fields, int depth) {
        const QVariant s = inlineOrReference(fields.value(kString), depth);
        if (s.typeId() == QMetaType::QString)
            return s;
        const QVariant bytes = inlineOrReference(fields.value(kBytes), depth);
        if (bytes.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(bytes.toByteArray());
        failDamaged(QStringLiteral("string object without text"));
        return {};
    }

    QVariant data(const QVariantMap& fields, int depth) {
        const QVariant bytes = inlineOrReference(fields.value(kBytes), depth);
        if (bytes.typeId() == QMetaType::QByteArray)
            return bytes;
        failDamaged(QStringLiteral("data object without bytes"));
        return {};
    }

    QVariant date(const QVariantMap& fields) {
        const QVariant time = fields.value(kTime);
        const QDateTime d =
            isScalarNumber(time) ? plist::dateFromReferenceSeconds(time.toDouble()) : QDateTime();
        if (!d.isValid()) {
            failDamaged(QStringLiteral("date object without a valid time"));
            return {};
        }
        return d;
    }

    QVariant number(const QVariantMap& fields) {
        for (const char* key : {"NS.intval", "NS.dblval", "NS.boolval", "NS.number"}) {
            const QVariant v = fields.value(QLatin1String(key));
            if (isScalarNumber(v))
                return v;
        }
        failDamaged(QStringLiteral("number object without a value"));
        return {};
    }

    QVariant field(const QVariant& v, int depth) {
        if (plist::isUid(v))
            return object(plist::uidValue(v), depth + 1);
        if (!spend(1))
            return {};
        if (v.typeId() == QMetaType::QVariantList) {
            QVariantList list;
            const QVariantList items = v.toList();
            for (const QVariant& item : items) {
                QVariant decoded = field(item, depth);
                if (m_error)
                    return {};
                if (decoded.isValid())
                    list.append(std::move(decoded));
            }
            return list;
        }
        if (v.typeId() == QMetaType::QVariantMap) {
            const QVariantMap in = v.toMap();
            QVariantMap out;
            for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
                QVariant decoded = field(it.value(), depth);
                if (m_error)
                    return {};
                if (decoded.isValid())
                    out.insert(it.key(), std::move(decoded));
            }
            return out;
        }
        return v;
    }

    QVariant custom(const QString& name, const QVariantMap& fields, int depth) {
        QVariantMap out{{kClass, name}};
        for (auto it = fields.constBegin(); it != fields.constEnd() && !m_error; ++it) {
            if (it.key() == kClass)
                continue;
            QVariant v = field(it.value(), depth);
            if (v.isValid())
                out.insert(it.key(), std::move(v));
        }
        return m_error ? QVariant() : QVariant(out);
    }

    const QVariantList& m_objects;
    int m_maxDepth;
    qint64 m_budget;
    QSet<QString> m_allowed;
    std::vector<State> m_state;
    std::vector<QVariant> m_memo;
    std::vector<qint64> m_cost;
    std::optional<Error> m_error;
};

} // namespace

const QStringList& foundationClasses() {
    static const QStringList names{
        QStringLiteral("NSDictionary"),  QStringLiteral("NSMutableDictionary"),
        QStringLiteral("NSArray"),       QStringLiteral("NSMutableArray"),
        QStringLiteral("NSString"),      QStringLiteral("NSMutableString"),
        QStringLiteral("NSNumber"),      QStringLiteral("NSData"),
        QStringLiteral("NSMutableData"), QStringLiteral("NSDate"),
        QStringLiteral("NSNull"),
    };
    return names;
}

QByteArray encode(const QVariant& root, const QString& rootKey) {
    return Encoder().run(root, rootKey);
}

Result<QVariant> decode(const QByteArray& bytes, const QString& rootKey,
                        const DecodeLimits& limits) {
    plist::ReadLimits plistLimits;
    plistLimits.maxDepth = 64 + std::clamp(limits.maxDepth, 1, kHardMaxDepth);
    plistLimits.maxNodes = std::max<qint64>(plistLimits.maxNodes, qint64(limits.maxObjects) * 32);
    auto list = plist::read(bytes, plistLimits);
    if (!list) {
        if (list.error().code == plist::TooDeep)
            return archiveError(TooDeep,
                                QStringLiteral("The archive is nested too deeply to be read."));
        if (list.error().code == plist::TooLarge)
            return archiveError(TooLarge,
                                QStringLiteral("The archive holds too many values to be read."));
        return damaged(list.error().info.value(QStringLiteral("reason")).toString());
    }
    const QVariantMap archive = list->toMap();
    if (list->typeId() != QMetaType::QVariantMap || archive.value(kArchiver) != kArchiverName ||
        archive.value(kObjects).typeId() != QMetaType::QVariantList ||
        archive.value(kTop).typeId() != QMetaType::QVariantMap)
        return archiveError(NotAnArchive, QStringLiteral("The data is not a keyed archive."));
    const QVariantList objects = archive.value(kObjects).toList();
    if (objects.size() > limits.maxObjects)
        return archiveError(TooLarge,
                            QStringLiteral("The archive holds too many values to be read."));
    const QVariant root = archive.value(kTop).toMap().value(rootKey);
    if (!plist::isUid(root))
        return archiveError(
            NoRoot, QStringLiteral("The archive has no value for the key \"%1\".").arg(rootKey));
    return Decoder(objects, limits).run(root);
}

} // namespace sv::archive
