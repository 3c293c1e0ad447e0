// svtool legacy …: the older connection pane headless: its table, its forms, its export and
// import of one connection and its test sheet.
#include "Command.h"
#include "ToolAlerts.h"
#include "app/entry/LegacyConnectionFile.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::tool {

void settleAlerts();
QString transferPassphrase(const Args& args);

namespace {

const QString kUsage = QStringLiteral(
    "usage: legacy rows [--json] | add TAG | save KEY --form F.json | delete ROW [--confirm] | "
    "export KEY --out F --passphrase P|- | import F --passphrase P|- | test KEY [--wait S]");

int rows(VXSettings_ServerConnectionsDataSource& table, bool json) {
    QJsonArray array;
    const QList<QVariantMap> all = table.rows();
    for (int r = 0; r < all.size(); ++r) {
        const QVariantMap& row = all.at(r);
        if (json) {
            array.append(QJsonObject::fromVariantMap(row));
            continue;
        }
        print(QStringLiteral("%1\t%2\t%3\t%4%5%6")
                  .arg(r)
                  .arg(row.value(QStringLiteral("key")).toString(),
                       row.value(QStringLiteral("uploadMethod")).toString(),
                       row.value(QStringLiteral("name")).toString(),
                       row.value(QStringLiteral("isDefault")).toBool() ? QStringLiteral("\tdefault")
                                                                       : QString(),
                       row.value(QStringLiteral("selected")).toBool() ? QStringLiteral("\tselected")
                                                                      : QString()));
    }
    if (json)
        printJson(array);
    return 0;
}

bool selectKey(VXSettings_ServerViewController& pane, const QString& key) {
    if (!VXCoreDataService::sharedInstance().hasConnectionWithKey(key))
        return false;
    pane.connectionDelegate()->selectKey(key);
    return true;
}

int save(VXSettings_ServerViewController& pane, const QString& key, const QString& formPath) {
    QFile file(formPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(formPath));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        return fail(QStringLiteral("%1 is no JSON object: %2").arg(formPath, error.errorString()));
    if (!selectKey(pane, key))
        return fail(QStringLiteral("no connection has the key %1").arg(key));
    pane.editConnection();
    const QVariantMap values = doc.object().toVariantMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        pane.setField(it.key(), it.value());
    // As the sheet's Done: checked (and named) first; a refused form stores nothing.
    const bool valid = pane.validatePreferences();
    if (valid)
        pane.closeEditConnection();
    settleAlerts();
    return valid ? 0 : 1;
}

int exportOne(VXSettings_ServerViewController& pane, const Args& args) {
    if (args.positional.size() != 2 || !args.has(QStringLiteral("out")) ||
        !args.has(QStringLiteral("passphrase")))
        return fail(kUsage);
    if (!selectKey(pane, args.positional.at(1)))
        return fail(QStringLiteral("no connection has the key %1").arg(args.positional.at(1)));
    FilePanel::setShared(std::make_shared<FixedFilePanel>(args.value(QStringLiteral("out"))));
    QString written;
    QObject::connect(&pane, &VXSettings_ServerViewController::exported,
                     [&written](const QString& path) { written = path; });
    pane.exportConnection();
    if (pane.sheet() == QLatin1String("export")) {
        const QString passphrase = transferPassphrase(args);
        pane.setExportPassphrase(passphrase);
        pane.setExportPassphraseAgain(passphrase);
        pane.exportAction();
    }
    settleAlerts();
    if (written.isEmpty())
        return 1;
    print(written);
    return 0;
}

int importOne(VXSettings_ServerViewController& pane, const Args& args) {
    if (args.positional.size() != 2 || !args.has(QStringLiteral("passphrase")))
        return fail(kUsage);
    FilePanel::setShared(std::make_shared<FixedFilePanel>(args.positional.at(1)));
    QString key;
    QObject::connect(&pane, &VXSettings_ServerViewController::imported,
                     [&key](const QString& k) { key = k; });
    pane.importConnection();
    if (pane.sheet() == QLatin1String("import")) {
        pane.setImportPassphrase(transferPassphrase(args));
        pane.importAction();
    }
    settleAlerts();
    if (key.isEmpty())
        return 1;
    print(key);
    return 0;
}

int test(VXSettings_ServerViewController& pane, const Args& args) {
    bool ok = true;
    const int wait =
        args.has(QStringLiteral("wait")) ? args.value(QStringLiteral("wait")).toInt(&ok) : 60;
    if (args.positional.size() != 2 || !ok || wait < 0)
        return fail(kUsage);
    if (!selectKey(pane, args.positional.at(1)))
        return fail(QStringLiteral("no connection has the key %1").arg(args.positional.at(1)));
    pane.testConnection();
    if (pane.sheet() != QLatin1String("test")) {
        settleAlerts();
        return 1;
    }
    QDeadlineTimer deadline(qint64(wait) * 1000);
    while (pane.testRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const QJsonObject line{{QStringLiteral("progressText"), pane.progressText()},
                           {QStringLiteral("originalError"), pane.originalError()},
                           {QStringLiteral("status"), pane.statusImage()},
                           {QStringLiteral("running"), pane.testRunning()}};
    if (args.json)
        printJson(line);
    else
        print(QStringLiteral("%1: %2").arg(pane.testRunning() ? QStringLiteral("running")
                                                              : pane.statusImage(),
                                           pane.progressText()));
    settleAlerts();
    return pane.statusImage() == QLatin1String("success") ? 0 : 1;
}

int legacy(const Args& args) {
    if (args.positional.isEmpty())
        return fail(kUsage);
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    legacyconnectionhooks::install(legacyConnectionHooks(false));
    VXSettings_ServerViewController pane;
    auto& table = *pane.connectionDelegate();
    const QString verb = args.positional.first();
    if (verb == QLatin1String("rows"))
        return rows(table, args.json);
    if (verb == QLatin1String("add")) {
        bool ok = false;
        const int tag = args.positional.value(1).toInt(&ok);
        if (args.positional.size() != 2 || !ok)
            return fail(kUsage);
        if (!VXSettings_ServerConnectionsDataSource::typeForTag(tag))
            return 0; // the tag that creates nothing
        table.addConnectionBtn(tag);
        const QString key = table.selectedKey();
        if (key.isEmpty())
            return fail(QStringLiteral("the connection could not be stored"));
        print(key);
        return 0;
    }
    if (verb == QLatin1String("save")) {
        if (args.positional.size() != 2 || !args.has(QStringLiteral("form")))
            return fail(kUsage);
        return save(pane, args.positional.at(1), args.value(QStringLiteral("form")));
    }
    if (verb == QLatin1String("delete")) {
        bool ok = false;
        const int row = args.positional.value(1).toInt(&ok);
        if (args.positional.size() != 2 || !ok || row < 0)
            return fail(kUsage);
        if (row >= int(table.sortedConnections().size()))
            return fail(QStringLiteral("no row %1").arg(row));
        // The command is the user's confirmation; --confirm asks as the pane does.
        table.deleteConnection(row, !args.flag(QStringLiteral("confirm")));
        settleAlerts();
        return 0;
    }
    if (verb == QLatin1String("export"))
        return exportOne(pane, args);
    if (verb == QLatin1String("import"))
        return importOne(pane, args);
    if (verb == QLatin1String("test"))
        return test(pane, args);
    return fail(kUsage);
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("legacy"), kUsage, {QStringLiteral("confirm")}, legacy);

} // namespace sv::tool
