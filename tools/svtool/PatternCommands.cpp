// svtool pattern: a file-name pattern loaded into the pattern field and read back, as the editor
// does when it opens and saves untouched.
//
//   pattern roundtrip PATTERN [--json]   prints the pattern read back (--json: with the field
//                                       as typed text and pills)
#include "Command.h"
#include "settings/PillText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {
namespace {

int pattern(const Args& args) {
    if (args.positional.size() != 2 || args.positional.first() != QLatin1String("roundtrip"))
        return fail(QStringLiteral("usage: pattern roundtrip PATTERN [--json]"));
    const PillText text = PillText::fromPattern(args.positional.at(1));
    if (!args.json) {
        print(text.exportPattern());
        return 0;
    }
    QJsonArray units;
    QString typed;
    const auto flush = [&] {
        if (!typed.isEmpty())
            units.append(QJsonObject{{QStringLiteral("text"), typed}});
        typed.clear();
    };
    for (const PillText::Unit& unit : text.units()) {
        if (!unit.isPill()) {
            typed += unit.character;
            continue;
        }
        flush();
        units.append(QJsonObject{{QStringLiteral("pill"), unit.token}});
    }
    flush();
    printJson(QJsonObject{{QStringLiteral("pattern"), text.exportPattern()},
                          {QStringLiteral("field"), units}});
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("pattern"),
                QStringLiteral("pattern roundtrip PATTERN [--json]: a file-name pattern as the "
                               "pattern field shows it and reads it back"),
                {}, pattern);

} // namespace sv::tool
