// svtool qr read FILE: the texts of the QR codes in a picture, one a line (exit 3 when there is
// none, 1 when the file is no picture).
#include "Command.h"
#include "capture/QrCodeReader.h"

#include <QFile>

namespace sv::tool {
namespace {

int qr(const Args& args) {
    if (args.positional.size() != 2 || args.positional[0] != QLatin1String("read"))
        return fail(QStringLiteral("usage: qr read FILE"));
    QFile file(args.positional[1]);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read").arg(args.positional[1]));
    const qrcode::Detection detection = qrcode::detectInData(file.readAll());
    if (!detection.validImage)
        return fail(QStringLiteral("%1 is not a picture").arg(args.positional[1]));
    if (detection.texts.isEmpty()) {
        fail(QStringLiteral("no QR code in %1").arg(args.positional[1]));
        return 3;
    }
    for (const QString& text : detection.texts)
        print(text);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("qr"), QStringLiteral("qr read FILE"), {}, qr, true);

} // namespace sv::tool
