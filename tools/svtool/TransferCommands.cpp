// svtool connections export: a connection's export file written headless, the same steps as the
// list's "Export…" after the passphrase and the save panel.
#include "Command.h"
#include "ToolAlerts.h"
#include "app/entry/ExportFile.h"
#include "app/entry/PreferencesExport.h"
#include "connections/transfer/ConnectionSharing.h"
#include "connections/transfer/ConnectionTransfer.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <string>

namespace sv::tool {

// Lets the alerts shown so far be answered (and logged) before the verb ends.
void settleAlerts() {
    QTimer::singleShot(0, [] {});
    while (AlertService::shared()->pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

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
    AlertService::setShared(std::make_shared<ToolAlertService>());
    ConnectionTransfer transfer(Keyring::shared(), &exportfile::encode);
    if (!transfer.canExportConnection(record)) {
        settleAlerts();
        return 1;
    }
    const Status written =
        transfer.writeExport(record, transferPassphrase(args), args.value(QStringLiteral("out")));
    if (!written)
        return fail(written.error().message);
    return 0;
}

namespace {

int prefs(const Args& args) {
    if (args.positional.value(0) != QLatin1String("export") || args.positional.size() != 1 ||
        !args.has(QStringLiteral("out")) || !args.has(QStringLiteral("passphrase")))
        return fail(QStringLiteral("usage: prefs export --out FILE --passphrase P|-"));
    if (!openSecureStore())
        return 1;
    const Status written = PreferencesExport::write(
        SecureDefaults::standard(), transferPassphrase(args), args.value(QStringLiteral("out")));
    if (!written)
        return fail(written.error().message);
    return 0;
}

int share(const Args& args) {
    const QString sub = args.positional.value(0);
    if (args.positional.size() != 1 || sub.isEmpty() ||
        (sub != QLatin1String("list") && sub != QLatin1String("delete-all") &&
         !args.has(QStringLiteral("passphrase"))))
        return fail(QStringLiteral("usage: share KEY --passphrase P|- | list [--json] | "
                                   "delete-all"));
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    ConnectionSharing sharing(SyncFolder::shared(),
                              ConnectionTransfer(Keyring::shared(), &exportfile::encode));
    if (sub == QLatin1String("list")) {
        QJsonArray rows;
        for (const SharedConnection& entry : sharing.entries()) {
            if (!args.json)
                print(QStringLiteral("%1\t%2\t%3")
                          .arg(entry.id, entry.name, entry.date.toString(Qt::ISODate)));
            rows.append(QJsonObject{{QStringLiteral("id"), entry.id},
                                    {QStringLiteral("name"), entry.name},
                                    {QStringLiteral("date"), entry.date.toString(Qt::ISODate)},
                                    {QStringLiteral("file"), sharing.filePath(entry.id)}});
        }
        if (args.json)
            printJson(QJsonObject{{QStringLiteral("available"), sharing.isAvailable()},
                                  {QStringLiteral("count"), sharing.count()},
                                  {QStringLiteral("entries"), rows}});
        return 0;
    }
    if (sub == QLatin1String("delete-all")) {
        const Status removed = sharing.deleteAll();
        return removed ? 0 : fail(removed.error().message);
    }
    if (!sharing.isAvailable())
        return fail(QStringLiteral("no sync folder is set (svtool sync folder DIR)"));
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(sub);
    if (record.isEmpty())
        return fail(QStringLiteral("no connection has the key %1").arg(sub));
    ConnectionTransfer transfer(Keyring::shared(), &exportfile::encode);
    if (!transfer.canExportConnection(record)) {
        settleAlerts();
        return 1;
    }
    const Status shared = sharing.share(record, transferPassphrase(args));
    settleAlerts();
    if (!shared)
        return fail(shared.error().message);
    print(sharing.filePath(sub));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("share"),
    QStringLiteral("share KEY --passphrase P|- | list [--json] | delete-all   (connections "
                   "shared through the sync folder)"),
    {}, share);
SV_TOOL_COMMAND(QStringLiteral("prefs"),
                QStringLiteral("prefs export --out FILE --passphrase P|-   (a preferences file of "
                               "the synchronised settings)"),
                {}, prefs);

} // namespace sv::tool
