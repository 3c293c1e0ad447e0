// svtool older-pane sync: the older window's sync-service account pane without its window (with
// --window settings the settings window's scene of the same form). Controls are set by name
// (emailAddress, password, syncInterval as a menu index, syncLandingPage, syncPreviewImages) and
// actions invoked (signInBtn, signOutBtn, reloadUserData, ...) in the order given; then every
// value the pane shows is printed, the typed password left out.
#include "OlderPaneCommands.h"
#include "OlderPaneSync.h"
#include "platform/Dispatch.h"
#include "settings/legacy/VXSettings_SyncViewController.h"
#include "settings/pages/SettingsSyncViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <memory>
#include <optional>

namespace sv::tool {

namespace {

const QString kUsage = QStringLiteral(
    "usage: older-pane sync [--window older-settings|settings] [--set CONTROL=VALUE]… [--invoke ACTION]… "
    "[--json]");

void settle() {
    for (int round = 0; round < 3; ++round) {
        dispatch::waitForGlobalQueues();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::optional<bool> readSwitch(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("on") || t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("off") || t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

QString setControl(QObject* pane, const QString& name, const QString& value) {
    const QMetaObject* meta = pane->metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    if (index < 0 || !meta->property(index).isWritable())
        return QStringLiteral("the pane has no control \"%1\"").arg(name);
    const QMetaProperty property = meta->property(index);
    if (property.typeId() == QMetaType::Bool) {
        const std::optional<bool> on = readSwitch(value);
        if (!on)
            return QStringLiteral("%1 takes on or off").arg(name);
        property.write(pane, *on);
    } else if (property.typeId() == QMetaType::Int) {
        bool ok = false;
        const int number = value.toInt(&ok);
        const int items = int(pane->property("syncIntervalItems").toStringList().size());
        if (!ok || number < 0 || number >= items)
            return QStringLiteral("%1 takes a menu item from 0 to %2").arg(name).arg(items - 1);
        property.write(pane, number);
    } else {
        property.write(pane, value);
    }
    return {};
}

QJsonObject describe(QObject* pane) {
    QJsonObject out;
    const QMetaObject* meta = pane->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QLatin1String(property.name());
        if (name == QLatin1String("password") || name == QLatin1String("initialSize"))
            continue;
        const QJsonValue json = QJsonValue::fromVariant(property.read(pane));
        if (!json.isNull() && !json.isUndefined())
            out.insert(name, json);
    }
    out.insert(QStringLiteral("passwordTyped"), !pane->property("password").toString().isEmpty());
    return out;
}

} // namespace

int olderPaneSync(const Args& args) {
    const QString window = args.has(QStringLiteral("window")) ? args.value(QStringLiteral("window"))
                                                              : QStringLiteral("older-settings");
    if (args.positional != QStringList{QStringLiteral("sync")} ||
        (window != QLatin1String("older-settings") && window != QLatin1String("settings")))
        return fail(kUsage);
    if (!openSecureStore())
        return 1;
    std::unique_ptr<SyncServicePane> pane;
    QString identifier;
    if (window == QLatin1String("settings")) {
        pane = std::make_unique<SettingsSyncViewController>();
        identifier = SettingsSyncViewController::kIdentifier;
    } else {
        pane = std::make_unique<VXSettings_SyncViewController>();
        identifier = VXSettings_SyncViewController::kIdentifier;
    }
    settle();
    for (const auto& [option, value] : args.ordered) {
        if (option == QLatin1String("set")) {
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return fail(QStringLiteral("--set takes CONTROL=VALUE"));
            if (const QString refusal = setControl(pane.get(), value.left(eq), value.mid(eq + 1)); !refusal.isEmpty())
                return fail(refusal);
        } else if (option == QLatin1String("window")) {
            continue;
        } else if (option == QLatin1String("invoke")) {
            if (!QMetaObject::invokeMethod(pane.get(), value.toUtf8().constData(), Qt::DirectConnection))
                return fail(QStringLiteral("the pane has no action \"%1\"").arg(value));
        } else {
            return fail(kUsage);
        }
        settle();
    }
    QJsonObject out = describe(pane.get());
    out.insert(QStringLiteral("pane"), identifier);
    if (args.json)
        printJson(out);
    else
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

// The sync-service pane runs its own way: it can be shown in either settings window.
SV_OLDER_PANE(QStringLiteral("sync"), QStringLiteral("VXSettings_SyncViewController"), olderPaneSync);

} // namespace sv::tool
