#include "app/QuickExit.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "store/ActivityLog.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace sv::quickexit {
namespace {

std::atomic<bool> g_allowed{false};
std::atomic<int> g_code{0};

bool ownsAClipboard() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && (clipboard->ownsClipboard() || clipboard->ownsSelection());
}

// Run by the application object's destructor, after the routines registered later (they run
// first): the point where everything else that Qt does on the way out begins.
void endProcess() {
    if (!g_allowed.load() || ownsAClipboard())
        return;
    // What static objects would still finish as they are destroyed is finished here: the jobs on
    // the global queues and the activity log's recordings.
    QThreadPool::globalInstance()->waitForDone();
    dispatch::waitForGlobalQueues();
    ActivityLog::sharedInstance().waitForPendingEvents();
    log::flush();
    std::fflush(nullptr);
    ::_exit(g_code.load());
}

} // namespace

void install() {
#if !defined(__SANITIZE_ADDRESS__)
    qAddPostRoutine(endProcess);
#endif
}

void allow(int code) {
    g_code.store(code);
    g_allowed.store(true);
}

} // namespace sv::quickexit
