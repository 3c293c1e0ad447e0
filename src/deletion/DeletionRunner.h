#pragma once

// Runs the steps of deletion plans. The steps of one record run one after another on one
// worker, in the plan's order, so a folder removal always follows the removal of the files in
// it; the records themselves run side by side on a pool of at most four workers.

#include "deletion/DeletePlan.h"
#include "deletion/DeletionContext.h"

#include <QString>
#include <functional>
#include <memory>

namespace sv {

struct PlanResult {
    bool succeeded = false; // every reported step succeeded
    QString reason;         // the first failure, what the user was told or the log line
};

class DeletionRunner {
public:
    DeletionRunner() = delete;

    static constexpr int kMaximumRecords = 4;

    // Runs `plan` (Action::Delete) for a record of `uploadType`; `done` runs once on the main
    // thread after every step. The context is finished before that.
    static void run(std::shared_ptr<DeletionContext> context, const QString& uploadType,
                    DeletePlan plan, bool online, std::function<void(const PlanResult&)> done);

    // Blocks until no plan runs (tests, shut-down).
    static void waitForDone();
};

} // namespace sv
