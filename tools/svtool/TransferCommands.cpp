// svtool connections export: a connection's export file written headless, the same steps as the
// list's "Export…" after the passphrase and the save panel.
#include "Command.h"
#include "app/entry/ExportFile.h"
#include "connections/transfer/ConnectionTransfer.h"
#include "platform/Keyring.h"
#include "store/VXCoreDataService.h"

#include <cstdio>
#include <string>

namespace sv::tool {

// The passphrase of --passphrase, or the first line of the standard input for "-".
QString transferPassphrase(const Args& args) {
    const QString given = args.value(QStringLiteral("passphrase"));
    if (given != QLatin1String("-"))
        return given;
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(static_cast<char>(c));
    return QString::fromStdString(line);
}

int connectionExport(const Args& args) {
    if (args.positional.size() != 2 || !args.has(QStringLiteral("out")) ||
        !args.has(QStringLiteral("passphrase")))
        return fail(QStringLiteral("usage: connections export KEY --out FILE --passphrase P|-"));
    const QString key = args.positional.at(1);
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    if (record.isEmpty())
        return fail(QStringLiteral("no connection has the key %1").arg(key));
    ConnectionTransfer transfer(Keyring::shared(), &exportfile::encode);
    if (!transfer.canExportConnection(record))
        return 1;
    const Status written =
        transfer.writeExport(record, transferPassphrase(args), args.value(QStringLiteral("out")));
    if (!written)
        return fail(written.error().message);
    return 0;
}

} // namespace sv::tool
