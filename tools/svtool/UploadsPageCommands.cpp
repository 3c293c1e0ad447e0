// svtool settings-page VC_Uploads and shortener-test: the Uploads page and the shortener sheets
// without their windows.
//
//   settings-page VC_Uploads [--set CONTROL=VALUE]... [--json]
//       the page as made on this home, after each --set as the user would change that control
//       (a check box: true/false; a pop-up: the item's title or index); prints every control
//       (shown value, enabled) and the page's derived texts.
//   shortener-test SERVICE [--token T] [--domain D] [--slug S] [--cloaking]
//                  [--field NAME=VALUE]... [--save]
//       the sheet of SERVICE filled from the stores and the options, then its test (prints the
//       short link; a failure's alert goes to $SV_ALERT_LOG, exit 1) or, with --save, its save
//       (exit 1 when the sheet refuses it).
#include "Command.h"
#include "SettingsPageCommands.h"
#include "ToolAlerts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/SettingsUploadsViewController.h"
#include "settings/ShortenerSheetsModel.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaProperty>
#include <QTimer>
#include <memory>

namespace sv::tool {
namespace {

// Lets the main queue and the global queues finish what a change started.
void settle() {
    for (int round = 0; round < 3; ++round) {
        dispatch::waitForGlobalQueues();
        QCoreApplication::processEvents();
    }
}

QJsonObject derived(const QObject* model) {
    QJsonObject out;
    const QMetaObject* meta = model->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        out.insert(QString::fromLatin1(property.name()),
                   QJsonValue::fromVariant(property.read(model)));
    }
    return out;
}

} // namespace

int uploadsPageState(const Args& args) {
    if (args.positional.size() != 1)
        return fail(
            QStringLiteral("usage: settings-page PAGEID [--set CONTROL=VALUE]... [--json]"));
    AlertService::setShared(std::make_shared<ToolAlertService>());
    if (!openSecureStore())
        return 2;
    const QString id = args.positional.first();
    std::unique_ptr<QObject> page(SettingsPageFactory::create(id, nullptr));
    auto* uploads = qobject_cast<SettingsUploadsViewController*>(page.get());
    if (!uploads)
        return fail(QStringLiteral("no settings page is called %1").arg(id));
    for (const QString& change : args.all(QStringLiteral("set"))) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        const QString name = change.left(eq);
        if (eq < 0 || !uploads->setValue(name, change.mid(eq + 1)))
            return fail(QStringLiteral("the page has no control %1 taking \"%2\"")
                            .arg(name, change.mid(eq + 1)));
        settle();
    }
    QJsonObject controls;
    for (const auto& control : SettingsUploadsViewController::controls())
        controls.insert(control.name,
                        QJsonObject{{QStringLiteral("value"),
                                     QJsonValue::fromVariant(uploads->displayValue(control.name))},
                                    {QStringLiteral("enabled"), uploads->isEnabled(control.name)}});
    const QJsonObject out{{QStringLiteral("page"), id},
                          {QStringLiteral("controls"), controls},
                          {QStringLiteral("page_state"), derived(uploads)}};
    if (args.json) {
        printJson(out);
        return 0;
    }
    for (auto it = controls.constBegin(); it != controls.constEnd(); ++it)
        print(QStringLiteral("%1: %2").arg(
            it.key(), it.value().toObject().value(QStringLiteral("value")).toVariant().toString()));
    print(QStringLiteral("sample: %1").arg(uploads->randomizeSample()));
    return 0;
}

namespace {

const QHash<QString, int>& serviceValues() {
    static const QHash<QString, int> table{
        {QStringLiteral("tezlo"), 1},   {QStringLiteral("rebrandly"), 2},
        {QStringLiteral("custom"), 3},  {QStringLiteral("bitly"), 4},
        {QStringLiteral("shortio"), 5}, {QStringLiteral("kutt"), 6},
        {QStringLiteral("tinyurl"), 7}, {QStringLiteral("custom2"), 8},
        {QStringLiteral("dub"), 9},     {QStringLiteral("dub2"), 10}};
    return table;
}

// The sheet's field an option fills: its credential, domain or slug field.
QString fieldFor(int sheet, const QString& option) {
    for (const auto& field : ShortenerSheetsModel::fieldsOf(sheet)) {
        const QString name = field.name;
        if (option == QLatin1String("domain") && name.endsWith(QLatin1String("_domain")))
            return name;
        if (option == QLatin1String("slug") && name.endsWith(QLatin1String("_slug")))
            return name;
        if (option == QLatin1String("cloaking") && name.endsWith(QLatin1String("_cloaking")))
            return name;
        if (option == QLatin1String("token") &&
            (name.endsWith(QLatin1String("apikey")) || name.endsWith(QLatin1String("accesstoken"))))
            return name;
    }
    return {};
}

int shortenerTest(const Args& args) {
    const QString service = args.positional.value(0);
    if (args.positional.size() != 1 || !serviceValues().contains(service))
        return fail(QStringLiteral("usage: shortener-test %1 [--token T] [--domain D] [--slug S] "
                                   "[--cloaking] [--field NAME=VALUE]... [--save]")
                        .arg(QStringList(serviceValues().keys()).join(QLatin1Char('|'))));
    AlertService::setShared(std::make_shared<ToolAlertService>());
    if (!openSecureStore())
        return 2;
    const int sheet = serviceValues().value(service);
    ShortenerSheetsModel model(SettingsPageServices::standard());
    model.open(sheet);
    for (const char* option : {"token", "domain", "slug"}) {
        const QString name = QString::fromLatin1(option);
        if (!args.has(name))
            continue;
        const QString field = fieldFor(sheet, name);
        if (field.isEmpty())
            return fail(QStringLiteral("the %1 sheet has no %2 field").arg(service, name));
        model.setValue(field, args.value(name));
    }
    if (args.flag(QStringLiteral("cloaking")) &&
        !fieldFor(sheet, QStringLiteral("cloaking")).isEmpty())
        model.setValue(fieldFor(sheet, QStringLiteral("cloaking")), true);
    for (const QString& change : args.all(QStringLiteral("field"))) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        if (eq < 0 || !model.setValue(change.left(eq), change.mid(eq + 1)))
            return fail(QStringLiteral("the sheet has no field taking %1").arg(change));
    }
    if (args.flag(QStringLiteral("save"))) {
        const bool saved = model.save();
        settle();
        return saved ? 0 : 1;
    }
    if (!ShortenerSheetsModel::isTestable(sheet))
        return fail(QStringLiteral("the %1 sheet has no test").arg(service));
    bool ended = false;
    QString shortLink;
    QObject::connect(&model, &ShortenerSheetsModel::testFinished, &model, [&](const QString& link) {
        ended = true;
        shortLink = link;
    });
    model.test();
    // The request runs on a global queue and reports on the main queue.
    while (!ended && model.testing())
        settle();
    settle();
    if (shortLink.isEmpty())
        return 1;
    print(shortLink);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("shortener-test"),
                QStringLiteral("shortener-test SERVICE [--token T] [--domain D] [--slug S] "
                               "[--cloaking] [--field NAME=VALUE]... [--save]: a shortener sheet's "
                               "test or save without its window"),
                {QStringLiteral("cloaking"), QStringLiteral("save")}, shortenerTest);

} // namespace sv::tool
