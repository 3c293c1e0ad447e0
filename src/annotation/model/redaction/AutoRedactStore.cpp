#include "annotation/model/redaction/AutoRedactStore.h"

#include "annotation/model/SettingsKeys.h"
#include "annotation/model/redaction/RedactionRegex.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::autoredact {

namespace {

namespace K = SettingsKeys;

struct OptionField {
    const char* name;
    bool AutoRedactMatchOptions::*field;
};
constexpr OptionField kOptionFields[] = {
    {"creditCard", &AutoRedactMatchOptions::creditCard},
    {"phoneNumbers", &AutoRedactMatchOptions::phoneNumbers},
    {"emailAddresses", &AutoRedactMatchOptions::emailAddresses},
    {"uuids", &AutoRedactMatchOptions::uuids},
    {"ipv4Addresses", &AutoRedactMatchOptions::ipv4Addresses},
    {"urls", &AutoRedactMatchOptions::urls},
};

// Before bytes that cannot be read are replaced, they are kept once under the side key.
void keepUnreadable(UserDefaults& defaults, const QString& key, bool readable) {
    if (readable || !defaults.contains(key))
        return;
    const QString side = key + unreadableSuffix;
    if (defaults.contains(side))
        return;
    defaults.setData(side, defaults.dataForKey(key));
    SV_LOG_WARNING(QStringLiteral("The stored value of %1 could not be read; it is kept under %2 "
                                  "before it is replaced")
                       .arg(key, side));
}

} // namespace

std::optional<AutoRedactMatchOptions> matchOptionsFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    AutoRedactMatchOptions options;
    for (const OptionField& f : kOptionFields) {
        const QJsonValue v = o.value(QLatin1String(f.name));
        if (v.isUndefined() || v.isNull())
            options.*f.field = true;
        else if (v.isBool())
            options.*f.field = v.toBool();
        else
            return std::nullopt;
    }
    return options;
}

QByteArray matchOptionsToJson(const AutoRedactMatchOptions& options) {
    QJsonObject o;
    for (const OptionField& f : kOptionFields)
        o.insert(QLatin1String(f.name), options.*f.field);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QList<AutoRedactCustomRule>> customRulesFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<AutoRedactCustomRule> rules;
    for (const QJsonValue& element : doc.array()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject o = element.toObject();
        const QJsonValue id = o.value(QLatin1String("id")), title = o.value(QLatin1String("title")),
                         pattern = o.value(QLatin1String("pattern")),
                         enabled = o.value(QLatin1String("isEnabled"));
        if (!id.isString() || !title.isString() || !pattern.isString() || !enabled.isBool())
            return std::nullopt;
        // 8-4-4-4-12 hexadecimal digits, in either case, without braces.
        const QString idText = id.toString();
        const QUuid uuid = QUuid::fromString(idText);
        if (idText.size() != 36 || uuid.isNull())
            return std::nullopt;
        rules.append({uuid, title.toString(), pattern.toString(), enabled.toBool()});
    }
    return rules;
}

QByteArray customRulesToJson(const QList<AutoRedactCustomRule>& rules) {
    QJsonArray array;
    for (const AutoRedactCustomRule& r : rules)
        array.append(
            QJsonObject{{QStringLiteral("id"), r.id.toString(QUuid::WithoutBraces).toUpper()},
                        {QStringLiteral("title"), r.title},
                        {QStringLiteral("pattern"), r.pattern},
                        {QStringLiteral("isEnabled"), r.isEnabled}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

AutoRedactMatchOptions loadMatchOptions(const UserDefaults& defaults) {
    if (!defaults.contains(K::autoRedactMatchOptions))
        return {};
    return matchOptionsFromJson(defaults.dataForKey(K::autoRedactMatchOptions))
        .value_or(AutoRedactMatchOptions{});
}

void saveMatchOptions(UserDefaults& defaults, const AutoRedactMatchOptions& options) {
    keepUnreadable(
        defaults, K::autoRedactMatchOptions,
        matchOptionsFromJson(defaults.dataForKey(K::autoRedactMatchOptions)).has_value());
    defaults.setData(K::autoRedactMatchOptions, matchOptionsToJson(options));
}

QList<AutoRedactCustomRule> loadCustomRules(const UserDefaults& defaults) {
    if (!defaults.contains(K::autoRedactCustomRules))
        return {};
    return customRulesFromJson(defaults.dataForKey(K::autoRedactCustomRules))
        .value_or(QList<AutoRedactCustomRule>{});
}

void saveCustomRules(UserDefaults& defaults, const QList<AutoRedactCustomRule>& rules) {
    keepUnreadable(defaults, K::autoRedactCustomRules,
                   customRulesFromJson(defaults.dataForKey(K::autoRedactCustomRules)).has_value());
    defaults.setData(K::autoRedactCustomRules, customRulesToJson(rules));
}

QString trimmedPattern(const QString& pattern) {
    return pattern.trimmed();
}

bool isValidPattern(const QString& pattern) {
    const QString trimmed = trimmedPattern(pattern);
    return !trimmed.isEmpty() && RedactionRegex::compile(trimmed).has_value();
}

} // namespace sv::autoredact
