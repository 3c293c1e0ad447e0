// svtool page: a connection page driven without its window. The form's fields are set on the
// page's model as a user would type them (a JSON object of the page's field names), then:
//
//   page run PAGEID --form F.json [--choose FIELD] [--edit KEY] [--wait S]
//   [--cancel-after-progress]
//       validate, save, test with the staged secrets, commit on success; prints the key.
//       A page with a submit() action instead (a sign-in page) runs that.
//       --choose FIELD: the file field FIELD is chosen through the file panel first.
//       Exit 0 stored, 1 failed or cancelled, 2 no final report within S seconds (60),
//       3 the form is invalid (the page's alert goes to the alert log).
//   page state PAGEID [--edit KEY] [--form F.json [--save]] [--action NAME] --json
//       the page's controls (values, enabled states, titles; typed secrets masked), once a page
//       that loads what it shows (a `loading` property) has loaded it; with --save
//       also the record and the staged accounts that save produces: nothing tested or stored.
//       --action NAME first runs the page's action NAME as its button would (signoutAction:
//       what it stores or deletes is kept), then shows the page.
//   page list: the identifiers of the pages.
#include "Command.h"
#include "ToolAlerts.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "connections/wizard/WizardPageFactory.h"
#include "connections/wizard/WizardTestViewController.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace sv::tool {
namespace {

const QString kUsage =
    QStringLiteral("usage: page run PAGEID --form F.json [--choose FIELD] [--edit KEY] [--wait S] "
                   "[--cancel-after-progress] | "
                   "page state PAGEID [--edit KEY] [--form F.json [--save]] [--action NAME] --json "
                   "| page list");
constexpr int kDefaultWaitSeconds = 60;
constexpr int kInvalidForm = 3;

// The field names that hold typed secrets: never printed.
bool isSecretField(const QString& name) {
    return name == QLatin1String("password") || name == QLatin1String("secretKey");
}

struct Page {
    std::unique_ptr<WizardManageConnectionViewController> model;
    int error = 0; // an exit code when the page could not be set up
};

Page makePage(const Args& args) {
    Page page;
    const QString id = args.positional.value(1);
    page.model.reset(WizardPageFactory::create(id));
    if (!page.model) {
        page.error = fail(QStringLiteral("no page is called %1 (svtool page list)").arg(id));
        return page;
    }
    const QString key = args.has(QStringLiteral("edit")) ? args.value(QStringLiteral("edit"))
                                                         : args.value(QStringLiteral("connection"));
    if (!key.isEmpty()) {
        Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        if (record.isEmpty()) {
            page.error = fail(QStringLiteral("no connection has the key %1").arg(key));
            return page;
        }
        record.insert(connkeys::key, key);
        page.model->initWithConnection(record);
    }
    if (!args.has(QStringLiteral("form")))
        return page;
    QFile file(args.value(QStringLiteral("form")));
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        return page;
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        page.error = fail(
            QStringLiteral("%1 is no JSON object: %2").arg(file.fileName(), parsed.errorString()));
        return page;
    }
    const QJsonObject form = document.object();
    const QMetaObject* meta = page.model->metaObject();
    for (auto it = form.constBegin(); it != form.constEnd(); ++it) {
        const int at = meta->indexOfProperty(it.key().toUtf8().constData());
        bool set = false;
        if (at >= 0 && meta->property(at).isWritable())
            set = meta->property(at).write(page.model.get(), it.value().toVariant());
        else if (meta->indexOfMethod("setField(QString,QVariant)") >= 0)
            QMetaObject::invokeMethod(page.model.get(), "setField", Q_RETURN_ARG(bool, set),
                                      Q_ARG(QString, it.key()),
                                      Q_ARG(QVariant, it.value().toVariant()));
        if (!set) {
            std::fprintf(stderr, "svtool: the page %s has no field \"%s\"\n",
                         id.toUtf8().constData(), it.key().toUtf8().constData());
            page.error = kInvalidForm;
            return page;
        }
    }
    // A file chosen as the user would through the page's button (the panel answers from
    // $SV_FILE_ANSWERS).
    if (args.has(QStringLiteral("choose"))) {
        const QString field = args.value(QStringLiteral("choose"));
        if (meta->indexOfMethod("chooseFile(QString)") < 0 ||
            !page.model->property("fileTitles").toMap().contains(field)) {
            std::fprintf(stderr, "svtool: the page %s has no file field \"%s\"\n",
                         id.toUtf8().constData(), field.toUtf8().constData());
            page.error = kInvalidForm;
            return page;
        }
        QMetaObject::invokeMethod(page.model.get(), "chooseFile", Q_ARG(QString, field));
        while (page.model->property("choosing").toBool())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return page;
}

QJsonObject controls(const QObject* model) {
    QJsonObject out;
    const QMetaObject* meta = model->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        QJsonValue value = QJsonValue::fromVariant(property.read(model));
        if (isSecretField(name) && !value.toString().isEmpty())
            value = QStringLiteral("********");
        out.insert(name, value);
    }
    return out;
}

int state(const Args& args) {
    Page page = makePage(args);
    if (page.error)
        return page.error;
    // A page that loads what it shows (a status from its service) is shown once loaded.
    if (page.model->metaObject()->indexOfProperty("loading") >= 0) {
        QElapsedTimer waited;
        waited.start();
        while (page.model->property("loading").toBool() && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (args.has(QStringLiteral("action"))) {
        const QByteArray action = args.value(QStringLiteral("action")).toUtf8();
        const QMetaObject* meta = page.model->metaObject();
        const int at = meta->indexOfMethod(action + "()");
        if (at < 0 || meta->method(at).methodType() == QMetaMethod::Signal ||
            !QMetaObject::invokeMethod(page.model.get(), action.constData()))
            return fail(QStringLiteral("the page %1 has no action %2")
                            .arg(page.model->pageIdentifier(), QString::fromUtf8(action)));
        QCoreApplication::processEvents();
        dispatch::waitForGlobalQueues();
        QCoreApplication::processEvents();
    }
    QJsonObject out{{QStringLiteral("page"), page.model->pageIdentifier()},
                    {QStringLiteral("controls"), controls(page.model.get())}};
    if (args.flag(QStringLiteral("save"))) {
        page.model->save();
        out.insert(QStringLiteral("record"), QJsonObject::fromVariantMap(page.model->connection()));
        QJsonArray staged;
        for (auto it = page.model->stagedSecrets().cbegin();
             it != page.model->stagedSecrets().cend(); ++it)
            staged.append(QJsonObject{{QStringLiteral("account"), it.key()},
                                      {QStringLiteral("deletes"), it.value().isEmpty()}});
        out.insert(QStringLiteral("staged"), staged);
    }
    if (args.json) {
        printJson(out);
    } else {
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)).trimmed());
    }
    return 0;
}

int run(const Args& args) {
    if (!args.has(QStringLiteral("form")))
        return fail(kUsage);
    bool ok = true;
    const int wait = args.has(QStringLiteral("wait"))
                         ? args.value(QStringLiteral("wait")).toInt(&ok)
                         : kDefaultWaitSeconds;
    if (!ok || wait < 0)
        return fail(kUsage);
    Page page = makePage(args);
    if (page.error)
        return page.error;
    WizardManageConnectionViewController* model = page.model.get();

    int result = 2;
    bool ended = false;
    const auto end = [&](int code) {
        if (ended)
            return;
        ended = true;
        result = code;
        QCoreApplication::quit();
    };
    QObject::connect(model, &WizardManageConnectionViewController::testSucceeded, model,
                     [&](const QString& key) {
                         print(key);
                         end(0);
                     });
    QObject::connect(
        model, &WizardManageConnectionViewController::testFailed, model, [&](const QString& text) {
            std::fprintf(stderr, "svtool: %s: %s\n",
                         model->testViewController()
                             ? model->testViewController()->titelLabel().toUtf8().constData()
                             : "",
                         text.toUtf8().constData());
            end(1);
        });
    // Cancel as the sheet's button would, once the test reported a step.
    std::unique_ptr<ScopedObserver> canceller;
    if (args.flag(QStringLiteral("cancel-after-progress")))
        canceller = std::make_unique<ScopedObserver>(
            notes::testProgressNotification, [&](const Notification& n) {
                const Dict info = n.userInfo;
                dispatch::main([&, info] {
                    if (ended ||
                        dict::getString(info, QStringLiteral("testId")) != model->testId() ||
                        dict::getBool(info, QStringLiteral("success")) ||
                        dict::getBool(info, QStringLiteral("failure")))
                        return;
                    model->cancel();
                    std::fprintf(stderr, "svtool: the test was cancelled\n");
                    end(1);
                });
            });

    // A page without a test (a sign-in page) submits its form instead.
    const bool submits = model->metaObject()->indexOfMethod("submit()") >= 0;
    if (submits)
        QMetaObject::invokeMethod(model, "submit");
    else
        model->testConnection();
    if (!submits && !model->testing()) {
        QCoreApplication::processEvents(); // the alert's answer
        return kInvalidForm;
    }
    QTimer::singleShot(wait * 1000, model, [&] {
        std::fprintf(stderr, "svtool: the test gave no final report within %d s\n", wait);
        end(2);
    });
    if (!ended)
        QCoreApplication::exec();
    canceller.reset();
    // What the test still does after its report (closing connections) ends before the exit.
    dispatch::waitForGlobalQueues();
    QCoreApplication::processEvents();
    return result;
}

int page(const Args& args) {
    const QString verb = args.positional.value(0);
    if (verb == QLatin1String("list") && args.positional.size() == 1) {
        for (const QString& id : WizardPageFactory::identifiers())
            print(id);
        return 0;
    }
    if (args.positional.size() != 2 ||
        (verb != QLatin1String("run") && verb != QLatin1String("state")))
        return fail(kUsage);
    AlertService::setShared(std::make_shared<ToolAlertService>());
    if (!openSecureStore())
        return 2;
    return verb == QLatin1String("run") ? run(args) : state(args);
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("page"),
    QStringLiteral("page run PAGEID --form F.json [--choose FIELD] [--edit KEY] [--wait S] "
                   "[--cancel-after-progress] | "
                   "page state PAGEID [--edit KEY] [--form F.json [--save]] [--action NAME] --json "
                   "| page list: a connection page without its window"),
    {QStringLiteral("cancel-after-progress"), QStringLiteral("save")}, page);

} // namespace sv::tool
