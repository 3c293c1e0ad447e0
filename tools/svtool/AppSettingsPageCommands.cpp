// svtool settings-page for the application's pages, survey and cache-clean: the General,
// Shortcuts, Permissions, Popup, Updates and Debug pages of the settings window driven headless
// (controls set by name, actions invoked, every shown value printed), the user survey's record
// and the disk-cache clean-up.
#include "Command.h"
#include "SettingsPageCommands.h"
#include "app/SurveyViewModel.h"
#include "app/settings/DiskCacheCleaner.h"
#include "app/settings/SettingsPages.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/ShortcutRecorderModel.h"
#include "settings/SettingsSplitViewController.h"
#include "store/services/FileManagerExtensions.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QScopeGuard>
#include <memory>

namespace sv::tool {

namespace {

std::optional<bool> readSwitch(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("on") || t == QLatin1String("true") || t == QLatin1String("yes") ||
        t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("off") || t == QLatin1String("false") || t == QLatin1String("no") ||
        t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Lets queued work of the main thread and the global queues run to its end.
void settle() {
    for (int round = 0; round < 4; ++round) {
        dispatch::waitForGlobalQueues();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

QString setControl(QObject* page, const QString& name, const QString& value) {
    if (auto* recorder = page->findChild<ShortcutRecorderModel*>(name)) {
        if (value == QLatin1String("clear")) {
            recorder->clear();
            return {};
        }
        const Result<Shortcut> shortcut = ShortcutRecorderModel::fromText(value);
        if (!shortcut)
            return shortcut.error().message;
        if (!ShortcutRecorderModel::isAcceptable(*shortcut))
            return QStringLiteral("%1 is not accepted as a shortcut").arg(value);
        recorder->setShortcut(*shortcut);
        return {};
    }
    const QMetaObject* meta = page->metaObject();
    const int index = meta->indexOfProperty(name.toUtf8().constData());
    if (index < 0 || !meta->property(index).isWritable())
        return QStringLiteral("the page has no control \"%1\"").arg(name);
    const QMetaProperty property = meta->property(index);
    QVariant converted;
    if (property.typeId() == QMetaType::Bool) {
        const std::optional<bool> on = readSwitch(value);
        if (!on)
            return QStringLiteral("%1 takes on or off").arg(name);
        converted = *on;
    } else if (property.typeId() == QMetaType::Int) {
        bool ok = false;
        converted = value.toInt(&ok);
        if (!ok)
            return QStringLiteral("%1 takes a number").arg(name);
    } else {
        converted = value;
    }
    property.write(page, converted);
    return {};
}

QJsonObject describe(QObject* page) {
    QJsonObject out;
    const QMetaObject* meta = page->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(page);
        if (value.typeId() == QMetaType::QSize) {
            const QSize size = value.toSize();
            out.insert(QLatin1String(property.name()), QJsonArray{size.width(), size.height()});
            continue;
        }
        const QJsonValue json = QJsonValue::fromVariant(value);
        if (!json.isNull() && !json.isUndefined())
            out.insert(QLatin1String(property.name()), json);
    }
    QJsonObject recorders;
    for (ShortcutRecorderModel* recorder : page->findChildren<ShortcutRecorderModel*>())
        if (!recorder->objectName().isEmpty())
            recorders.insert(
                recorder->objectName(),
                QJsonObject{{QStringLiteral("key"), recorder->key()},
                            {QStringLiteral("shortcut"),
                             recorder->hasShortcut() ? recorder->shortcut().text() : QString()},
                            {QStringLiteral("toolTip"), recorder->toolTip()}});
    if (!recorders.isEmpty())
        out.insert(QStringLiteral("recorders"), recorders);
    return out;
}

} // namespace

bool isOlderSettingsPane(const QString& id) {
    return id.startsWith(QLatin1String("VXSettings_")) && SettingsPageFactory::has(id);
}

int appSettingsPage(const Args& args) {
    const QString usage =
        QStringLiteral("usage: settings-page %1 [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]")
            .arg(applicationSettingsPages().join(QLatin1Char('|')));
    if (args.positional.size() != 1)
        return fail(usage);
    if (!openSecureStore())
        return 1;
    registerApplicationSettingsPages();
    const QString id = args.positional.first();
    if (!applicationSettingsPages().contains(id) && !isOlderSettingsPane(id) &&
        id != QLatin1String("VC_Mirror"))
        return fail(usage);
    // What the page posts while it runs.
    QJsonArray posted;
    const ScopedObserver watch(QString(), [&posted](const Notification& n) {
        if (n.name != QLatin1String("UserDefaultsDidChange"))
            posted.append(n.name);
    });
    std::unique_ptr<QObject> page(SettingsPageFactory::create(id, nullptr));
    if (!page)
        return fail(QStringLiteral("the page %1 could not be made").arg(id));
    settle();
    for (const auto& [option, value] : args.ordered) {
        if (option == QLatin1String("set")) {
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return fail(QStringLiteral("--set takes CONTROL=VALUE"));
            if (const QString refusal = setControl(page.get(), value.left(eq), value.mid(eq + 1));
                !refusal.isEmpty())
                return fail(refusal);
        } else if (option == QLatin1String("invoke")) {
            if (!QMetaObject::invokeMethod(page.get(), value.toUtf8().constData(),
                                           Qt::DirectConnection))
                return fail(QStringLiteral("the page has no action \"%1\"").arg(value));
        } else {
            return fail(usage);
        }
        settle();
    }
    QJsonObject out = describe(page.get());
    out.insert(QStringLiteral("page"), id);
    out.insert(QStringLiteral("posted"), posted);
    if (args.json)
        printJson(out);
    else
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

namespace {

int survey(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: survey [--json]"));
    if (!openSecureStore())
        return 1;
    const QJsonObject record = SurveyViewModel::surveyData();
    if (args.json)
        printJson(record);
    else
        print(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Indented)).trimmed());
    return 0;
}

int cacheClean(const Args& args) {
    if (!args.positional.isEmpty() || !args.ordered.isEmpty() || !args.flag(QStringLiteral("yes")))
        return fail(QStringLiteral("usage: cache-clean --yes [--json]"));
    const Result<QString> folder = FileManagerExtensions::applicationSupportDirectory();
    if (!folder)
        return fail(folder.error().message);
    const Result<DiskCacheCleaner::Report> report =
        DiskCacheCleaner(*folder, DiskCacheCleaner::filesInUse(false)).clean();
    if (!report)
        return fail(report.error().message);
    if (args.json)
        printJson(
            QJsonObject{{QStringLiteral("removed"), QJsonArray::fromStringList(report->removed)}});
    else
        print(report->removed.join(QLatin1Char('\n')));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("survey"),
                QStringLiteral("survey [--json]   (the user survey's record)"), {}, survey);
SV_TOOL_COMMAND(
    QStringLiteral("cache-clean"),
    QStringLiteral("cache-clean --yes [--json]   (removes the cached previews and failed uploads)"),
    {QStringLiteral("yes")}, cacheClean);

} // namespace sv::tool
