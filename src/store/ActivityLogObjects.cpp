#include "store/ActivityLogObjects.h"

#include "platform/PropertyList.h"

namespace sv {

namespace {
const QString kClass = QStringLiteral("$class");
const QString kObject = QStringLiteral("NSObject");
} // namespace

ActivityLogObjects::ActivityLogObjects()
    : m_objects{QStringLiteral("$null"), QVariant()} {}

ActivityLogObjects::ActivityLogObjects(quint64 size, QHash<QString, quint64> classes,
                                       QHash<QString, quint64> texts)
    : m_base(size)
    , m_classes(std::move(classes))
    , m_texts(std::move(texts)) {}

QVariant ActivityLogObjects::append(const QVariant& object) {
    m_objects.append(object);
    return plist::makeUid(size() - 1);
}

QVariant ActivityLogObjects::classRef(const QString& name, const QStringList& chain) {
    const auto it = m_classes.constFind(name);
    if (it != m_classes.constEnd())
        return plist::makeUid(*it);
    m_classes.insert(name, size());
    return append(
        QVariantMap{{QStringLiteral("$classname"), name}, {QStringLiteral("$classes"), chain}});
}

QVariant ActivityLogObjects::textRef(const QString& text) {
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd())
        return plist::makeUid(*it);
    m_texts.insert(text, size());
    return append(text);
}

// The layout of the objects the keyed archiver writes: NSUUID keeps its 16 bytes inline under
// "NS.uuidbytes", NSDate its seconds since 2001 under "NS.time".
QVariant ActivityLogObjects::add(const ActivityLogEvent& event) {
    const quint64 index = size();
    m_objects.append(QVariant()); // filled in below, once what it refers to is there
    QVariantMap fields;
    if (!event.identifier().isNull()) {
        const QVariant cls =
            classRef(QStringLiteral("NSUUID"), {QStringLiteral("NSUUID"), kObject});
        fields.insert(QStringLiteral("id"), append(QVariantMap{{QStringLiteral("NS.uuidbytes"),
                                                                event.identifier().toRfc4122()},
                                                               {kClass, cls}}));
    }
    if (event.date().isValid()) {
        const QVariant cls =
            classRef(QStringLiteral("NSDate"), {QStringLiteral("NSDate"), kObject});
        fields.insert(QStringLiteral("date"),
                      append(QVariantMap{{QStringLiteral("NS.time"),
                                          plist::referenceSecondsFromDate(event.date())},
                                         {kClass, cls}}));
    }
    fields.insert(QStringLiteral("type"), event.type());
    if (!event.message().isNull())
        fields.insert(QStringLiteral("message"), textRef(event.message()));
    if (event.uploadId())
        fields.insert(QStringLiteral("uploadId"), textRef(*event.uploadId()));
    if (event.uploadUrl())
        fields.insert(QStringLiteral("uploadUrl"), textRef(*event.uploadUrl()));
    fields.insert(kClass,
                  classRef(ActivityLogEvent::kClassName, {ActivityLogEvent::kClassName, kObject}));
    m_objects[qsizetype(index - m_base)] = fields;
    return plist::makeUid(index);
}

QVariant ActivityLogObjects::addRootClass() {
    return classRef(kRootClass, {kRootClass, QStringLiteral("NSArray"), kObject});
}

} // namespace sv
