// svtool delete, delete-plan, presign-record, restricted-url: the actions on one history record
// as the popover row and the history window make them (the deletion and the plan it would
// follow, a fresh presigned link, the access-restricted link).
#include "Command.h"
#include "RecordTool.h"
#include "ToolAlerts.h"
#include "deletion/DeletePlan.h"
#include "deletion/DeletionRunner.h"
#include "deletion/DeletionSetup.h"
#include "deletion/LocalDeleteMember.h"
#include "deletion/VXUpload.h"
#include "platform/Dispatch.h"
#include "store/ActivityLog.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/LocalFolderBranch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace sv::tool {

bool openHistory() {
    HistoryStore& store = VXCoreDataService::historyStore();
    if (!store.isOpen()) {
        if (const Status opened = store.initCoreData(); !opened) {
            fail(QStringLiteral("the history could not be opened: %1").arg(opened.error().message));
            return false;
        }
    }
    return true;
}

HistoryStore::UploadPtr openRecord(const QString& identifier) {
    if (!openHistory())
        return nullptr;
    HistoryStore::UploadPtr record = VXCoreDataService::historyStore().uploadById(identifier);
    if (!record)
        fail(QStringLiteral("no history record has the identifier \"%1\"").arg(identifier));
    return record;
}

void installDeleteMembers() {
    registerDeleteMembers();
    if (localbranch::enabledByEnvironment())
        registerLocalDeleteMember();
}

void settleDeletions() {
    DeletionRunner::waitForDone();
    ActivityLog::sharedInstance().waitForPendingEvents();
    dispatch::waitForGlobalQueues();
    QCoreApplication::processEvents();
}

namespace {

QJsonObject planJson(const DeletePlan& plan) {
    static const char* actions[] = {"delete", "alert", "open-page", "refuse"};
    QJsonArray steps;
    for (const DeleteStep& step : plan.steps) {
        QJsonObject s{{QStringLiteral("operation"), step.operation},
                      {QStringLiteral("target"), step.target}};
        if (!step.name.isEmpty())
            s.insert(QStringLiteral("name"), step.name);
        if (!step.method.isEmpty())
            s.insert(QStringLiteral("method"), step.method);
        steps.append(s);
    }
    QJsonObject out{{QStringLiteral("action"), QLatin1String(actions[int(plan.action)])},
                    {QStringLiteral("connectionKey"), plan.connectionKey},
                    {QStringLiteral("steps"), steps}};
    if (plan.action == DeletePlan::Action::Alert)
        out.insert(QStringLiteral("alert"), QJsonObject{{QStringLiteral("title"), plan.alert.title},
                                                        {QStringLiteral("text"), plan.alert.text}});
    if (!plan.pageUrl.isEmpty())
        out.insert(QStringLiteral("pageUrl"), plan.pageUrl);
    return out;
}

int deletePlan(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: delete-plan ID [--unattended] [--json]"));
    if (!openSecureStore())
        return 1;
    const HistoryStore::UploadPtr record = openRecord(args.positional.first());
    if (!record)
        return 1;
    const VXUpload wrapper(VXCoreDataService::historyStore(), record);
    const DeletePlan plan = DeletePlanner::plan(
        *record, wrapper.payload(), VXCoreDataService::sharedInstance().getConnections(),
        args.flag(QStringLiteral("unattended")));
    const QJsonObject json = planJson(plan);
    if (args.json) {
        printJson(json);
        return 0;
    }
    print(QStringLiteral("%1 on %2")
              .arg(json.value(QStringLiteral("action")).toString(), plan.connectionKey));
    for (const DeleteStep& step : plan.steps)
        print(QStringLiteral("  %1 %2").arg(step.operation, step.target));
    if (plan.action == DeletePlan::Action::Alert)
        print(QStringLiteral("  alert: %1 %2").arg(plan.alert.title, plan.alert.text));
    return 0;
}

int deleteRecord(const Args& args) {
    if (args.positional.size() != 1)
        return fail(QStringLiteral("usage: delete ID [--unattended] [--json]"));
    if (!openSecureStore())
        return 1;
    AlertService::setShared(std::make_shared<ToolAlertService>());
    HistoryStore::UploadPtr record = openRecord(args.positional.first());
    if (!record)
        return 1;
    installDeleteMembers();
    const bool unattended = args.flag(QStringLiteral("unattended"));
    HistoryStore& store = VXCoreDataService::historyStore();
    VXUpload wrapper(store, record);
    wrapper.setOmitDeletionNotification(unattended);
    DeletionOutcome outcome;
    bool finished = false;
    wrapper.deleteFromServer(unattended, [&](const DeletionOutcome& o) {
        outcome = o;
        finished = true;
        QCoreApplication::quit();
    });
    if (!finished) {
        QTimer::singleShot(30 * 60 * 1000, [] { QCoreApplication::exit(2); });
        QCoreApplication::exec();
    }
    QString removalError;
    if (outcome.removeFromHistory)
        if (const Status removed = removeDeletedUploadFromHistory(store, record); !removed)
            removalError = removed.error().message;
    settleDeletions();
    const bool removed = outcome.removeFromHistory && removalError.isEmpty();
    if (args.json) {
        printJson(QJsonObject{
            {QStringLiteral("identifier"), args.positional.first()},
            {QStringLiteral("removed"), removed},
            {QStringLiteral("deleted"), outcome.deleted},
            {QStringLiteral("reason"), removalError.isEmpty() ? outcome.reason : removalError}});
    } else {
        print(removed ? QStringLiteral("%1 deleted").arg(args.positional.first())
                      : QStringLiteral("%1 kept: %2").arg(args.positional.first(), outcome.reason));
    }
    if (!removalError.isEmpty())
        return fail(QStringLiteral("the record could not be removed from the history: %1")
                        .arg(removalError));
    return removed ? 0 : 1;
}

// presign-record and restricted-url: the link, or failure when the record has none.
int recordLink(const Args& args, const char* usage, bool presigned) {
    if (args.positional.size() != 1)
        return fail(QString::fromLatin1(usage));
    if (!openSecureStore())
        return 1;
    const HistoryStore::UploadPtr record = openRecord(args.positional.first());
    if (!record)
        return 1;
    const VXUpload wrapper(VXCoreDataService::historyStore(), record);
    const std::optional<QString> link =
        presigned ? wrapper.getPresignedUrl() : wrapper.getURLForAccessRestriction();
    if (!link)
        return fail(presigned
                        ? QStringLiteral("no presigned link can be made for this record")
                        : QStringLiteral("this record has no direct link and name to restrict"));
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("url"), *link},
                              {QStringLiteral("needsPresignedUrl"), wrapper.needsPresignedUrl()}});
    else
        print(*link);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("presign-record"), QStringLiteral("presign-record ID [--json]"), {},
                [](const Args& args) {
                    return recordLink(args, "usage: presign-record ID [--json]", true);
                });
SV_TOOL_COMMAND(QStringLiteral("restricted-url"), QStringLiteral("restricted-url ID [--json]"), {},
                [](const Args& args) {
                    return recordLink(args, "usage: restricted-url ID [--json]", false);
                });
SV_TOOL_COMMAND(QStringLiteral("delete"), QStringLiteral("delete ID [--unattended] [--json]"),
                {QStringLiteral("unattended")}, deleteRecord);
SV_TOOL_COMMAND(QStringLiteral("delete-plan"),
                QStringLiteral("delete-plan ID [--unattended] [--json]"),
                {QStringLiteral("unattended")}, deletePlan);

} // namespace sv::tool
