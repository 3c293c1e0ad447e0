#pragma once

// The pieces of HTML the design editor colours: tags, attribute names, quoted values, entities
// and the placeholders a design is filled through ("__PATH__").

#include <QRegularExpression>

namespace sv::htmlsyntax {

inline const QRegularExpression& tag() {
    static const QRegularExpression pattern(QStringLiteral("</?[A-Za-z][A-Za-z0-9:-]*|/?>"));
    return pattern;
}
// The name is the first group.
inline const QRegularExpression& attribute() {
    static const QRegularExpression pattern(QStringLiteral("\\s([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*="));
    return pattern;
}
inline const QRegularExpression& value() {
    static const QRegularExpression pattern(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    return pattern;
}
inline const QRegularExpression& entity() {
    static const QRegularExpression pattern(QStringLiteral("&[A-Za-z0-9#]+;"));
    return pattern;
}
inline const QRegularExpression& placeholder() {
    static const QRegularExpression pattern(QStringLiteral("__[A-Z]+__"));
    return pattern;
}

} // namespace sv::htmlsyntax
