#include "popover/QuickDial.h"

#include "platform/SymbolNames.h"
#include "platform/UserDefaults.h"

namespace sv::quickdial {

const std::vector<QuickDialButton>& buttons() {
    static const std::vector<QuickDialButton> list = {
        {QStringLiteral("compose-note"), QStringLiteral("quickdial_composeNote"), true,
         QStringLiteral("Compose Note"), QStringLiteral("square.and.pencil")},
        {QStringLiteral("capture-selection"), QStringLiteral("quickdial_captureSelection"), true,
         QStringLiteral("Capture Selection"), QStringLiteral("rectangle.on.rectangle")},
        {QStringLiteral("capture-annotate"), QStringLiteral("quickdial_captureAnnotate"), true,
         QStringLiteral("Capture & Annotate"), QStringLiteral("pencil")},
        {QStringLiteral("capture-pretty"), QStringLiteral("quickdial_capturePretty"), true,
         QStringLiteral("Capture Pretty Screenshot"), symbols::photo},
        {QStringLiteral("capture-recording"), QStringLiteral("quickdial_captureRecording"), true,
         QStringLiteral("Capture Screen Recording"), QStringLiteral("record.circle")},
        {QStringLiteral("import-device"), QStringLiteral("quickdial_importDevice"), true,
         QStringLiteral("Import From iOS Device"), QStringLiteral("iphone")},
        {QStringLiteral("capture-countdown"), QStringLiteral("quickdial_captureCountdown"), false,
         QString(), QStringLiteral("alarm")},
    };
    return list;
}

QStringList visible() {
    QStringList out;
    UserDefaults& defaults = UserDefaults::standard();
    for (const QuickDialButton& b : buttons())
        if (defaults.contains(b.defaultsKey) ? defaults.boolForKey(b.defaultsKey) : b.onByDefault)
            out << b.name;
    return out;
}

bool capturesScreen(const QString& item) {
    return item.startsWith(QLatin1String("capture-"));
}

} // namespace sv::quickdial
