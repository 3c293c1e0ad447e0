// svtool autostart and sync-service: the launch-at-login entry and the switches of the
// switched-off sync service.
#include "Command.h"
#include "platform/UserDefaults.h"
#include "store/services/AutostartEntry.h"
#include "store/services/LaunchAtLoginController.h"
#include "store/sync/VXSync.h"

#include <QJsonObject>

namespace sv::tool {
namespace {

QString onOff(bool value) {
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

std::optional<bool> parseOnOff(const QString& text) {
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

int autostartCommand(const Args& args) {
    const QString usage = QStringLiteral("usage: autostart on|off|status [--json]");
    if (args.positional.size() != 1 || !args.ordered.isEmpty())
        return fail(usage);
    const QString verb = args.positional.first();
    LaunchAtLoginController controller(LaunchAtLoginController::helperIdentifier());
    if (verb != QLatin1String("status")) {
        const std::optional<bool> flag = parseOnOff(verb);
        if (!flag)
            return fail(usage);
        controller.setStartAtLogin(*flag);
        if (controller.enabled() != *flag || controller.startAtLogin() != *flag)
            return fail(QStringLiteral("could not switch launch at login %1 (%2)")
                            .arg(onOff(*flag), autostart::userEntryPath(*controller.identifier())));
    }
    const bool state = controller.startAtLogin();
    if (args.json)
        printJson(QJsonObject{
            {QStringLiteral("startAtLogin"), state},
            {QStringLiteral("identifier"), *controller.identifier()},
            {QStringLiteral("entry"), autostart::userEntryPath(*controller.identifier())}});
    else
        print(onOff(state));
    return 0;
}

QString yesNo(bool value) {
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

int syncService(const Args& args) {
    const QString usage =
        QStringLiteral("usage: sync-service status | set landing-page|preview-images on|off");
    if (!args.ordered.isEmpty() || args.positional.isEmpty())
        return fail(usage);
    const QString verb = args.positional.first();
    if (verb == QLatin1String("set")) {
        if (args.positional.size() != 3)
            return fail(usage);
        const std::optional<bool> flag = parseOnOff(args.positional.at(2));
        if (!flag)
            return fail(usage);
        if (args.positional.at(1) == QLatin1String("landing-page"))
            VXSync::syncLandingPage(*flag);
        else if (args.positional.at(1) == QLatin1String("preview-images"))
            VXSync::syncPreviewImages(*flag);
        else
            return fail(usage);
    } else if (verb != QLatin1String("status") || args.positional.size() != 1) {
        return fail(usage);
    }
    const bool landingPage = VXSync::isLandingPageSynced();
    const bool previewImages = VXSync::syncPreviewImages();
    if (args.json) {
        printJson(QJsonObject{{VXSync::kLandingPageSyncedKey, landingPage},
                              {VXSync::kPreviewImagesSyncedKey, previewImages},
                              {QStringLiteral("service"), VXSync::sharedInstance() != nullptr}});
        return 0;
    }
    print(VXSync::kLandingPageSyncedKey + QLatin1Char(' ') + yesNo(landingPage));
    print(VXSync::kPreviewImagesSyncedKey + QLatin1Char(' ') + yesNo(previewImages));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("autostart"), QStringLiteral("autostart on|off|status [--json]"), {},
                autostartCommand);
SV_TOOL_COMMAND(QStringLiteral("sync-service"),
                QStringLiteral("sync-service status | set landing-page|preview-images on|off "
                               "[--json]"),
                {}, syncService);

} // namespace sv::tool
