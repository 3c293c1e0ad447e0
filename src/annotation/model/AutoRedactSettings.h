#pragma once

// What the editor keeps of the automatic redaction: the built-in categories to look for and the
// user's own rules. Until their stored forms are read, an editor starts with every category on and
// no rules, which is also what an empty store gives.

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace sv {

struct AutoRedactMatchOptions {
    bool creditCard = true;
    bool phoneNumbers = true;
    bool emailAddresses = true;
    bool uuids = true;
    bool ipv4Addresses = true;
    bool urls = true;

    bool anyEnabled() const {
        return creditCard || phoneNumbers || emailAddresses || uuids || ipv4Addresses || urls;
    }
    friend bool operator==(const AutoRedactMatchOptions&, const AutoRedactMatchOptions&) = default;
};

struct AutoRedactCustomRule {
    QUuid id = QUuid::createUuid();
    QString title;
    QString pattern;
    bool isEnabled = true;
    friend bool operator==(const AutoRedactCustomRule&, const AutoRedactCustomRule&) = default;
};

// Which custom-rule sheet is open: editing the rule with `editID`, or adding one.
struct AutoRedactCustomRuleSheetKind {
    std::optional<QUuid> editID; // none: add
};

} // namespace sv
