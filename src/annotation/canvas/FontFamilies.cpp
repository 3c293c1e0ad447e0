#include "annotation/canvas/FontFamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace sv {

namespace {

struct StandIns {
    const char* family;
    QStringList candidates; // installed families, best first; the last is the generic kind
};

const QList<StandIns>& table() {
    static const QList<StandIns> rows{
        {"Helvetica Neue",
         {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
          QStringLiteral("TeX Gyre Heros"), QStringLiteral("sans-serif")}},
        {"Times New Roman",
         {QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"),
          QStringLiteral("TeX Gyre Termes"), QStringLiteral("serif")}},
        {"Georgia",
         {QStringLiteral("Gelasio"), QStringLiteral("DejaVu Serif"), QStringLiteral("C059"),
          QStringLiteral("serif")}},
        {"Courier New",
         {QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS"),
          QStringLiteral("TeX Gyre Cursor"), QStringLiteral("monospace")}},
        // A geometric sans: the URW clone of the classic geometric face.
        {"Futura",
         {QStringLiteral("URW Gothic"), QStringLiteral("TeX Gyre Adventor"),
          QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")}},
        // Drawn from the same source as DejaVu Sans Mono.
        {"Menlo",
         {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
          QStringLiteral("monospace")}},
        // A heavy condensed sans: the narrow cuts.
        {"Impact",
         {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow"),
          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("sans-serif")}},
        // A typewriter face: the Courier clones.
        {"American Typewriter",
         {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"),
          QStringLiteral("TeX Gyre Cursor"), QStringLiteral("monospace")}},
    };
    return rows;
}

QString resolve(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("System"))
        return {};
    if (QFontDatabase::hasFamily(name))
        return name;
    const QStringList candidates = fontStandIns(name);
    if (candidates.isEmpty())
        return {};
    for (qsizetype i = 0; i + 1 < candidates.size(); ++i)
        if (QFontDatabase::hasFamily(candidates.at(i)))
            return candidates.at(i);
    // fontconfig's choice for the kind (Qt asks it for the families a generic name stands for).
    QFont generic(candidates.last());
    const QString kind = candidates.last();
    generic.setStyleHint(kind == QLatin1String("monospace") ? QFont::Monospace
                         : kind == QLatin1String("serif")   ? QFont::Serif
                                                            : QFont::SansSerif);
    return QFontInfo(generic).family();
}

} // namespace

QStringList fontStandIns(const QString& name) {
    for (const StandIns& row : table())
        if (name == QLatin1String(row.family))
            return row.candidates;
    return {};
}

QString drawnFontFamily(const QString& name) {
    static QHash<QString, QString> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, resolve(name));
    return *it;
}

} // namespace sv
