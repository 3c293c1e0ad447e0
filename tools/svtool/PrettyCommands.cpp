// svtool prettify: an image framed as the screenshot settings frame it (padding, radius, shadow,
// background), the stored settings unless an option replaces one. svtool hexcolor: the colour
// conversions of the background colour setting.
#include "Command.h"
#include "capture/PrettyScreenshot.h"
#include "platform/UserDefaults.h"
#include "store/services/ColorString.h"

#include <QImageReader>

namespace sv::tool {
namespace {

bool integerOption(const Args& args, const QString& name, qint64& out) {
    if (!args.has(name))
        return true;
    bool ok = false;
    const qint64 value = args.value(name).toLongLong(&ok);
    if (!ok)
        return false;
    out = value;
    return true;
}

int prettify(const Args& args) {
    const QString usage = QStringLiteral(
        "usage: prettify [--padding N] [--radius R] [--shadow B] [--background K] [--color HEX] "
        "[--custom FILE] [--canvas WxH] [--scale S] [--no-shadow] [--fixed] IN OUT");
    if (args.positional.size() != 2)
        return fail(usage);
    PrettySettings settings = PrettySettings::fromDefaults(UserDefaults::standard());
    if (!integerOption(args, QStringLiteral("padding"), settings.padding) ||
        !integerOption(args, QStringLiteral("radius"), settings.radius) ||
        !integerOption(args, QStringLiteral("shadow"), settings.shadow) ||
        !integerOption(args, QStringLiteral("background"), settings.background))
        return fail(
            QStringLiteral("--padding, --radius, --shadow and --background take whole numbers"));
    if (settings.padding < 0 || settings.padding > 4096)
        return fail(QStringLiteral("--padding takes 0 to 4096 points"));
    if (args.has(QStringLiteral("color")))
        settings.colorText = args.value(QStringLiteral("color"));
    if (args.has(QStringLiteral("custom")))
        settings.customPath = args.value(QStringLiteral("custom"));
    QSizeF canvas;
    if (args.has(QStringLiteral("canvas"))) {
        const QStringList parts = args.value(QStringLiteral("canvas")).split(u'x');
        bool okW = false;
        bool okH = false;
        if (parts.size() == 2)
            canvas = QSizeF(parts[0].toDouble(&okW), parts[1].toDouble(&okH));
        if (!okW || !okH || canvas.width() < 0 || canvas.height() < 0)
            return fail(QStringLiteral("--canvas takes a size such as 600x400"));
    }
    pretty::Environment environment;
    if (args.has(QStringLiteral("scale"))) {
        bool ok = false;
        environment.screenScale = args.value(QStringLiteral("scale")).toDouble(&ok);
        if (!ok || environment.screenScale <= 0 || environment.screenScale > 16)
            return fail(QStringLiteral("--scale takes a screen scale such as 1 or 2"));
    }
    QImageReader reader(args.positional[0]);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("%1 cannot be read as an image: %2")
                        .arg(args.positional[0], reader.errorString()));
    const QImage framed =
        pretty::prettifyImage(image, !args.flag(QStringLiteral("no-shadow")),
                              args.flag(QStringLiteral("fixed")), canvas, settings, environment);
    if (framed.isNull() || !framed.save(args.positional[1], "PNG"))
        return fail(QStringLiteral("%1 could not be written").arg(args.positional[1]));
    return 0;
}

int hexcolor(const Args& args) {
    const QString usage = QStringLiteral("usage: hexcolor parse TEXT | format R,G,B (0 to 255)");
    if (args.positional.size() != 2)
        return fail(usage);
    if (args.positional[0] == QLatin1String("parse")) {
        print(hexStringForColor(colorWithHexString(args.positional[1], 1.0)));
        return 0;
    }
    if (args.positional[0] == QLatin1String("format")) {
        const QStringList parts = args.positional[1].split(u',');
        if (parts.size() != 3)
            return fail(usage);
        float components[3] = {};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const double v = parts[i].trimmed().toDouble(&ok);
            if (!ok || v < 0 || v > 255)
                return fail(QStringLiteral("each component is a number from 0 to 255"));
            components[i] = float(v / 255.0);
        }
        print(hexStringForColor(QColor::fromRgbF(components[0], components[1], components[2])));
        return 0;
    }
    return fail(usage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("prettify"),
                QStringLiteral("prettify [--padding N] [--radius R] [--shadow B] [--background K] "
                               "[--color HEX] [--custom FILE] [--canvas WxH] [--scale S] "
                               "[--no-shadow] [--fixed] IN OUT"),
                {QStringLiteral("fixed"), QStringLiteral("no-shadow")}, prettify, true);
SV_TOOL_COMMAND(QStringLiteral("hexcolor"), QStringLiteral("hexcolor parse TEXT | format R,G,B"),
                {}, hexcolor);

} // namespace sv::tool
