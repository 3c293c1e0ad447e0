#include "deletion/DeletionRunner.h"

#include "deletion/DeleteFrame.h"
#include "platform/Dispatch.h"
#include "store/VXCoreDataService.h"

#include <QThreadPool>

namespace sv {

namespace {

QThreadPool& pool() {
    static QThreadPool* workers = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(DeletionRunner::kMaximumRecords);
        p->setObjectName(QStringLiteral("deletions"));
        return p;
    }();
    return *workers;
}

PlanResult runSteps(const std::shared_ptr<DeletionContext>& context, const QString& uploadType,
                    const DeletePlan& plan, bool online) {
    PlanResult result{true, {}};
    bool reported = false;
    Dict connection = VXCoreDataService::sharedInstance().getConnectionWithKey(plan.connectionKey);
    connection.insert(QStringLiteral("key"), plan.connectionKey);
    for (const DeleteStep& step : plan.steps) {
        std::optional<DeleteMember> member = DeleteMembers::find(uploadType, step.operation);
        if (!member)
            member = DeleteMembers::find(plan.memberType, step.operation);
        const DeleteJob job{step, uploadType, plan.connectionKey, connection, context};
        const StepReport report = DeleteFrame::run(member, job, online);
        if (report.outcome == StepOutcome::Silent)
            continue;
        reported = true;
        if (report.outcome != StepOutcome::Succeeded && result.succeeded) {
            result.succeeded = false;
            result.reason = report.reason;
        }
        if (report.outcome == StepOutcome::Stopped)
            break;
    }
    if (!reported && result.succeeded) {
        result.succeeded = false;
        result.reason = QStringLiteral("Nothing was deleted.");
    }
    return result;
}

} // namespace

void DeletionRunner::run(std::shared_ptr<DeletionContext> context, const QString& uploadType,
                         DeletePlan plan, bool online,
                         std::function<void(const PlanResult&)> done) {
    pool().start([context = std::move(context), uploadType, plan = std::move(plan), online,
                  done = std::move(done)] {
        const PlanResult result = runSteps(context, uploadType, plan, online);
        context->finish();
        dispatch::main([done, result] { done(result); });
    });
}

void DeletionRunner::waitForDone() {
    pool().waitForDone();
}

} // namespace sv
