// svtool settings-page PAGEID --json [--set CONTROL=VALUE …] [--save]: a settings page driven
// without its window. The page loads (its device lists included), each --set changes a control
// as the user would (running its action, which for most controls stores the page), --save stores
// the page once more; then it prints every control with its value, enabled and visible states and
// items, and the keys the run wrote (encrypted ones decrypted; the keyring is never printed).
// Alerts go to the alert log and are answered from $SV_ALERT_ANSWERS.
//
// svtool ai-key-check --key-fd N: the OpenAI key check alone, for the key read from file
// descriptor N; prints "accepted" (exit 0) or the refusal text (exit 1).
#include "SettingsPageCommands.h"

#include "ToolAlerts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/pages/OpenAIKeyCheck.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/pages/SettingsScreenshotsViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QThread>
#include <memory>

namespace sv::tool {
namespace {

const QString kUsage =
    QStringLiteral("usage: settings-page PAGEID --json [--set CONTROL=VALUE …] [--save]");

// Runs the event loop until the page and its alerts are quiet (or `ms` passed).
void settle(const std::function<bool()>& ready, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        dispatch::waitForGlobalQueues(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if ((!ready || ready()) && AlertService::shared()->pendingCount() == 0 &&
            dispatch::waitForGlobalQueues(0))
            return;
        QThread::msleep(5);
    }
}

QJsonValue jsonOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (value.metaType().id() == QMetaType::QImage)
        return QJsonValue();
    return QJsonValue::fromVariant(value);
}

QJsonObject controls(const QObject* page) {
    const QMetaObject* meta = page->metaObject();
    QJsonObject out;
    const auto property = [&](const QString& name, QJsonValue* value) {
        const int at = meta->indexOfProperty(name.toLatin1().constData());
        if (at < 0)
            return false;
        *value = jsonOf(meta->property(at).read(page));
        return true;
    };
    for (const QString& name : SettingsScreenshotsViewController::controlNames()) {
        QJsonObject control;
        QJsonValue value;
        if (name == QLatin1String("openai_apikey")) {
            property(name, &value);
            control.insert(QStringLiteral("value"),
                           value.toString().isEmpty() ? QString() : QStringLiteral("********"));
        } else if (property(name, &value)) {
            control.insert(QStringLiteral("value"), value);
        }
        const std::pair<const char*, const char*> companions[] = {{"Enabled", "enabled"},
                                                                  {"Visible", "visible"},
                                                                  {"Items", "items"},
                                                                  {"Ids", "ids"},
                                                                  {"ToolTip", "toolTip"}};
        for (const auto& [suffix, key] : companions)
            if (property(name + QLatin1String(suffix), &value))
                control.insert(QLatin1String(key), value);
        out.insert(name, control);
    }
    // What the page shows besides its controls.
    for (const char* name :
         {"button_copy", "button_copy_width", "image_copyVisible", "button_backgroundVisible",
          "background_alertVisible", "button_watermarkEnabled", "watermark_alertVisible",
          "button_configure_aiEnabled", "button_openai", "scrollViewHeight", "scrollViewElastic",
          "sheet", "watermark_text_font", "watermark_position"}) {
        QJsonValue value;
        if (property(QString::fromLatin1(name), &value))
            out.insert(QString::fromLatin1(name), value);
    }
    return out;
}

// The keys whose stored value differs between two snapshots, with their new values.
QJsonObject written(const Dict& before, const Dict& after) {
    QJsonObject out;
    QStringList keys = after.keys();
    for (const QString& key : before.keys())
        if (!after.contains(key))
            keys << key;
    for (const QString& key : std::as_const(keys)) {
        if (before.value(key) == after.value(key))
            continue;
        const QVariant stored = after.value(key);
        if (stored.metaType().id() == QMetaType::QByteArray &&
            SecureDefaults::standard().contains(key)) {
            out.insert(key, QJsonObject{{QStringLiteral("encrypted"),
                                         jsonOf(SecureDefaults::standard().object(key))}});
        } else {
            out.insert(key, stored.isValid() ? jsonOf(stored) : QJsonValue());
        }
    }
    return out;
}

int aiKeyCheck(const Args& args) {
    bool ok = false;
    const int fd = args.value(QStringLiteral("key-fd")).toInt(&ok);
    if (!ok || fd < 0)
        return fail(QStringLiteral("usage: ai-key-check --key-fd N"));
    QFile in;
    if (!in.open(fd, QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read file descriptor %1").arg(fd));
    const QString key = QString::fromUtf8(in.readAll()).trimmed();
    if (key.isEmpty())
        return fail(QStringLiteral("no key was given"));
    const OpenAIKeyVerdict verdict = checkOpenAIKey(key);
    print(verdict.accepted ? QStringLiteral("accepted") : verdict.refusal);
    return verdict.accepted ? 0 : 1;
}

} // namespace

int settingsPageState(const Args& args) {
    const QString id = args.positional.value(0);
    if (id == SettingsUploadsViewController::kIdentifier)
        return uploadsPageState(args);
    if (id == QLatin1String("VC_Mirror"))
        return appSettingsPage(args);
    if (args.positional.size() != 1)
        return fail(kUsage);
    AlertService::setShared(std::make_shared<ToolAlertService>());
    if (!openSecureStore())
        return 2;
    const Dict before = UserDefaults::standard().persistentDomain();
    std::unique_ptr<QObject> page(SettingsPageFactory::create(id, nullptr));
    if (!page)
        return fail(QStringLiteral("no settings page is called %1").arg(id));
    page->setProperty("window", QStringLiteral("settings"));
    const auto loaded = [&page] {
        const QVariant done = page->property("devicesLoaded");
        return !done.isValid() || done.toBool();
    };
    settle(loaded);
    for (const QString& assignment : args.all(QStringLiteral("set"))) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        const QString control = assignment.left(equals);
        bool set = false;
        if (equals > 0)
            QMetaObject::invokeMethod(page.get(), "setControl", Q_RETURN_ARG(bool, set),
                                      Q_ARG(QString, control),
                                      Q_ARG(QVariant, QVariant(assignment.mid(equals + 1))));
        if (!set)
            return fail(QStringLiteral("the page %1 has no control \"%2\" taking that value")
                            .arg(id, control));
        settle(loaded);
    }
    if (args.flag(QStringLiteral("save"))) {
        QMetaObject::invokeMethod(page.get(), "save", Q_ARG(QString, QString()));
        settle(loaded);
    }
    QJsonObject out{{QStringLiteral("page"), id},
                    {QStringLiteral("controls"), controls(page.get())}};
    out.insert(QStringLiteral("written"),
               written(before, UserDefaults::standard().persistentDomain()));
    if (args.json)
        printJson(out);
    else
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

SV_TOOL_COMMAND(QStringLiteral("ai-key-check"),
                QStringLiteral("ai-key-check --key-fd N: whether OpenAI accepts the key read "
                               "from file descriptor N"),
                {}, aiKeyCheck);

} // namespace sv::tool
