#include "store/sync/ChangeSet.h"

#include "platform/LocalImageFile.h"
#include "platform/OutsideName.h"
#include "platform/PropertyList.h"
#include "platform/ServiceLink.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace sv::ensemble {
namespace {

constexpr Attribute kUploadAttributes[] = {
    {"date", Kind::Date},
    {"url", Kind::String},
    {"directUrl", Kind::String},
    {"restrictedUrl", Kind::String},
    {"trackingUrl", Kind::String},
    {"shortener", Kind::Bool},
    {"originalFilename", Kind::String},
    {"localUrl", Kind::String},
    {"fileHash", Kind::String},
    {"uploadType", Kind::String},
    {"uploadedTo", Kind::String},
    {"connectionKey", Kind::String},
    {"isImage", Kind::Bool},
    {"isScreenshot", Kind::Bool},
    {"isDirectory", Kind::Bool},
    {"landingPageFolder", Kind::String},
    {"aiDescription", Kind::String},
    {"svcEmail", Kind::String},
    {"autodeleteDate", Kind::Date},
    {"autodeleteType", Kind::Integer},
    {"previewImage", Kind::Data},
    {"payload", Kind::Data},
    {"upload_device_name", Kind::String},
    {"upload_device_type", Kind::Integer},
    {"cache_bytes", Kind::Integer},
    {"cache_requests", Kind::Integer},
    {"tags", Kind::Identifiers},
};

constexpr Attribute kTagAttributes[] = {{"name", Kind::String}, {"color", Kind::String}};

constexpr Attribute kRuleAttributes[] = {
    {"extension", Kind::String},
    {"filename", Kind::String},
    {"isImage", Kind::Bool},
    {"isScreenshot", Kind::Bool},
    {"isLandingPage", Kind::Bool},
    {"ignoreIsImage", Kind::Bool, 1},
    {"ignoreIsScreenshot", Kind::Bool, 1},
    {"ignoreIsLandingPage", Kind::Bool, 1},
    {"tag", Kind::String},
};

const char* opName(Op op) {
    switch (op) {
    case Op::Insert:
        return "insert";
    case Op::Update:
        return "update";
    case Op::Delete:
        break;
    }
    return "delete";
}

Error damaged(const QString& what) {
    return makeError(kErrorDomain, DamagedFile, what);
}

bool isKind(const QVariant& value, QMetaType::Type type) {
    return value.typeId() == type;
}

// What one text or data attribute may hold at most: far more than any device writes.
constexpr qsizetype kMaxTextChars = 8 * 1024;
constexpr qsizetype kMaxDescriptionChars = 64 * 1024;
constexpr qsizetype kMaxPreviewBytes = 4 * 1024 * 1024;
constexpr qsizetype kMaxPayloadBytes = 1024 * 1024;

bool isKey(const Attribute& attribute, const char* key) {
    return QLatin1String(attribute.key) == QLatin1String(key);
}

bool isLinkAttribute(const Attribute& attribute) {
    return isKey(attribute, "url") || isKey(attribute, "directUrl") ||
           isKey(attribute, "restrictedUrl") || isKey(attribute, "trackingUrl");
}

qsizetype sizeLimit(const Attribute& attribute) {
    if (isKey(attribute, "aiDescription"))
        return kMaxDescriptionChars;
    if (isKey(attribute, "previewImage"))
        return kMaxPreviewBytes;
    if (isKey(attribute, "payload"))
        return kMaxPayloadBytes;
    return kMaxTextChars;
}

// What a change brings from outside is taken as any outside input is: a link only when it is an
// http(s) link (servicelink), a file name cleaned as every outside name is, and every text
// without NULs. An attribute that fails is left out (the record keeps none); nullopt is
// the attribute's kind or size being wrong, which refuses the file.
std::optional<QVariant> cleaned(const Attribute& attribute, const QString& text) {
    if (isLinkAttribute(attribute)) {
        if (!text.isEmpty() && !servicelink::isAcceptable(text))
            return QVariant();
        return text;
    }
    if (isKey(attribute, "originalFilename"))
        return outsideName(text);
    // A local file is named by its absolute path (or a file: URL); anything else names none.
    if (isKey(attribute, "localUrl") && !text.isEmpty() && localimage::pathOf(text).isEmpty())
        return QVariant();
    if (text.contains(QChar(0)))
        return QVariant();
    return text;
}

// The value of one attribute as read, checked against its kind; an invalid QVariant when it is
// left out.
std::optional<QVariant> checked(const Attribute& attribute, const QVariant& value) {
    switch (attribute.kind) {
    case Kind::String:
        if (!isKind(value, QMetaType::QString) || value.toString().size() > sizeLimit(attribute))
            return std::nullopt;
        if (isKey(attribute, "tag") && !isIdentifier(value.toString()))
            return std::nullopt;
        return cleaned(attribute, value.toString());
    case Kind::Bool:
        return isKind(value, QMetaType::Bool) ? std::optional(value) : std::nullopt;
    case Kind::Integer:
        return isKind(value, QMetaType::LongLong) ? std::optional(value) : std::nullopt;
    case Kind::Date:
        return isKind(value, QMetaType::QDateTime) && value.toDateTime().isValid()
                   ? std::optional(value)
                   : std::nullopt;
    case Kind::Data:
        return isKind(value, QMetaType::QByteArray) &&
                       value.toByteArray().size() <= sizeLimit(attribute)
                   ? std::optional(value)
                   : std::nullopt;
    case Kind::Identifiers: {
        if (!isKind(value, QMetaType::QVariantList))
            return std::nullopt;
        QStringList identifiers;
        for (const QVariant& item : value.toList()) {
            if (!isKind(item, QMetaType::QString) || !isIdentifier(item.toString()))
                return std::nullopt;
            identifiers.append(item.toString());
        }
        return QVariant(identifiers);
    }
    }
    return std::nullopt;
}

Result<Change> decodeChange(const QVariant& item, qsizetype index) {
    const auto bad = [index](const QString& what) {
        return damaged(QStringLiteral("change %1: %2").arg(index).arg(what));
    };
    if (!isKind(item, QMetaType::QVariantMap))
        return bad(QStringLiteral("not a dictionary"));
    const Dict d = item.toMap();
    Change change;
    const QVariant entity = d.value(QStringLiteral("entity"));
    const auto named =
        isKind(entity, QMetaType::QString) ? entityNamed(entity.toString()) : std::nullopt;
    if (!named)
        return bad(QStringLiteral("no known entity"));
    change.entity = *named;
    const QVariant identifier = d.value(QStringLiteral("identifier"));
    if (!isKind(identifier, QMetaType::QString) || !isIdentifier(identifier.toString()))
        return bad(QStringLiteral("no valid identifier"));
    change.identifier = identifier.toString();
    const QVariant op = d.value(QStringLiteral("op"));
    const QString opText = isKind(op, QMetaType::QString) ? op.toString() : QString();
    if (opText == QLatin1String("insert"))
        change.op = Op::Insert;
    else if (opText == QLatin1String("update"))
        change.op = Op::Update;
    else if (opText == QLatin1String("delete"))
        change.op = Op::Delete;
    else
        return bad(QStringLiteral("no known op"));
    const QVariant time = d.value(QStringLiteral("time"));
    if (!isKind(time, QMetaType::Double) || !std::isfinite(time.toDouble()) || time.toDouble() < 0)
        return bad(QStringLiteral("no valid time"));
    change.time = time.toDouble();
    const QVariant device = d.value(QStringLiteral("device"));
    if (!isKind(device, QMetaType::QString) || !isDeviceIdentifier(device.toString()))
        return bad(QStringLiteral("no valid device"));
    change.device = device.toString();
    const QVariant values = d.value(QStringLiteral("values"));
    if (change.op == Op::Delete) {
        if (values.isValid())
            return bad(QStringLiteral("a deletion with values"));
        return change;
    }
    if (!isKind(values, QMetaType::QVariantMap))
        return bad(QStringLiteral("no values"));
    const Dict given = values.toMap();
    for (const Attribute& attribute : attributes(change.entity)) {
        const QString key = QString::fromLatin1(attribute.key);
        const auto it = given.constFind(key);
        if (it == given.constEnd())
            continue;
        const std::optional<QVariant> value = checked(attribute, *it);
        if (!value)
            return bad(QStringLiteral("the attribute %1 is of the wrong kind").arg(key));
        if (value->isValid())
            change.values.insert(key, *value);
    }
    return change;
}

QVariant encodeValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return list;
    }
    return value;
}

} // namespace

std::span<const Attribute> attributes(Entity entity) {
    switch (entity) {
    case Entity::Upload:
        return kUploadAttributes;
    case Entity::Tag:
        return kTagAttributes;
    case Entity::TagRule:
        break;
    }
    return kRuleAttributes;
}

const char* tableName(Entity entity) {
    switch (entity) {
    case Entity::Upload:
        return "Upload";
    case Entity::Tag:
        return "Tag";
    case Entity::TagRule:
        break;
    }
    return "TagRule";
}

QString entityName(Entity entity) {
    return QString::fromLatin1(tableName(entity));
}

std::optional<Entity> entityNamed(const QString& name) {
    for (const Entity e : {Entity::Upload, Entity::Tag, Entity::TagRule})
        if (name == entityName(e))
            return e;
    return std::nullopt;
}

bool isIdentifier(const QString& text) {
    if (text.isEmpty() || text.size() > 256)
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool isDeviceIdentifier(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    return pattern.match(text).hasMatch();
}

QString newDeviceIdentifier() {
    QString id;
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(random->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

QString fileName(qint64 number) {
    return QStringLiteral("%1.plist").arg(number, 10, 10, QLatin1Char('0'));
}

std::optional<qint64> fileNumber(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9]{10})\\.plist\\z"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

QByteArray encode(const ChangeSet& set) {
    QVariantList changes;
    changes.reserve(qsizetype(set.changes.size()));
    for (const Change& c : set.changes) {
        Dict entry{{QStringLiteral("entity"), entityName(c.entity)},
                   {QStringLiteral("identifier"), c.identifier},
                   {QStringLiteral("op"), QString::fromLatin1(opName(c.op))},
                   {QStringLiteral("time"), c.time},
                   {QStringLiteral("device"), c.device}};
        if (c.op != Op::Delete) {
            Dict values;
            for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
                values.insert(it.key(), encodeValue(it.value()));
            entry.insert(QStringLiteral("values"), values);
        }
        changes.append(entry);
    }
    const Dict root{
        {QStringLiteral("format"), qint64(1)},    {QStringLiteral("device"), set.device},
        {QStringLiteral("number"), set.number},   {QStringLiteral("baseline"), set.baseline},
        {QStringLiteral("created"), set.created}, {QStringLiteral("changes"), changes}};
    return plist::write(root, plist::Format::Binary);
}

Result<ChangeSet> decode(const QByteArray& bytes, const QString& device, qint64 number) {
    if (bytes.size() > kMaxFileBytes)
        return damaged(QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes));
    const Result<QVariant> root = plist::read(bytes, plist::ReadLimits{16, 4'000'000});
    if (!root)
        return damaged(root.error().message);
    if (!isKind(*root, QMetaType::QVariantMap))
        return damaged(QStringLiteral("its top level is no dictionary"));
    const Dict d = root->toMap();
    const QVariant format = d.value(QStringLiteral("format"));
    if (!isKind(format, QMetaType::LongLong) || format.toLongLong() != 1)
        return damaged(QStringLiteral("no known format"));
    ChangeSet set;
    const QVariant writer = d.value(QStringLiteral("device"));
    if (!isKind(writer, QMetaType::QString) || writer.toString() != device)
        return damaged(QStringLiteral("it names another device"));
    set.device = device;
    const QVariant n = d.value(QStringLiteral("number"));
    if (!isKind(n, QMetaType::LongLong) || n.toLongLong() != number)
        return damaged(QStringLiteral("it names another number"));
    set.number = number;
    const QVariant baseline = d.value(QStringLiteral("baseline"));
    if (!isKind(baseline, QMetaType::Bool))
        return damaged(QStringLiteral("no baseline flag"));
    set.baseline = baseline.toBool();
    const QVariant created = d.value(QStringLiteral("created"));
    if (!isKind(created, QMetaType::QDateTime))
        return damaged(QStringLiteral("no date of writing"));
    set.created = created.toDateTime();
    const QVariant changes = d.value(QStringLiteral("changes"));
    if (!isKind(changes, QMetaType::QVariantList))
        return damaged(QStringLiteral("no list of changes"));
    const QVariantList list = changes.toList();
    set.changes.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        Result<Change> change = decodeChange(list.at(i), i);
        if (!change)
            return change.error();
        set.changes.push_back(std::move(*change));
    }
    return set;
}

} // namespace sv::ensemble
