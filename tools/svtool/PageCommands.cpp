// svtool page run: a connection page driven without its window. The form's fields are set on
// the page's model as a user would type them, the page checks them (its alert goes to the
// alert log) and saves the connection; the connection's key is printed.
//
//   page run WizardWebdav|WizardFastmail|WizardNextcloud --form F.json [--connection KEY]
//   F.json: {"server": …, "username": …, "password": …, "url": …, "folder": …, "chunked": true}
#include "Command.h"
#include "providers/drives/WebDavPageModel.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral(
    "usage: page run WizardWebdav|WizardFastmail|WizardNextcloud --form F.json [--connection KEY]");

int page(const Args& args) {
    if (args.positional.size() != 2 || args.positional.at(0) != QLatin1String("run") ||
        !args.has(QStringLiteral("form")))
        return fail(kUsage);
    const auto kind = WebDavPageModel::kindForPage(args.positional.at(1));
    if (!kind)
        return fail(QStringLiteral("no page is called %1").arg(args.positional.at(1)));
    QFile file(args.value(QStringLiteral("form")));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QJsonParseError error{};
    const QJsonObject form = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 is no JSON: %2").arg(file.fileName(), error.errorString()));
    if (!openSecureStore())
        return 2;

    WebDavPageModel model(*kind);
    if (args.has(QStringLiteral("connection"))) {
        const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(
            args.value(QStringLiteral("connection")));
        if (record.isEmpty())
            return fail(QStringLiteral("no connection has that key"));
        model.initWithConnection(record);
    }
    const auto set = [&form](const char* key, QString& field) {
        if (form.contains(QLatin1String(key)))
            field = form.value(QLatin1String(key)).toString();
    };
    set("server", model.server);
    set("username", model.username);
    set("password", model.password);
    set("url", model.url);
    set("folder", model.folder);
    if (form.contains(QLatin1String("chunked")))
        model.chunked = form.value(QLatin1String("chunked")).toBool();

    if (!model.validateInput()) {
        QCoreApplication::processEvents(); // the alert's answer
        return 3;
    }
    if (const Status saved = model.save(); !saved)
        return fail(saved.error().message);
    print(dict::getString(model.connection(), QStringLiteral("key")));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("page"),
                QStringLiteral("page run WizardWebdav|WizardFastmail|WizardNextcloud --form F.json "
                               "[--connection KEY]: a connection page without its window"),
                {}, page);

} // namespace sv::tool
