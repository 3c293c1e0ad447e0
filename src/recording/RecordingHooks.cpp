#include "recording/RecordingHooks.h"

#include "platform/Dispatch.h"

#include <mutex>

namespace sv::recording {

namespace {
std::mutex g_mutex;
std::function<void()> g_show;
} // namespace

void setConvertingIndicator(std::function<void()> show) {
    std::lock_guard lock(g_mutex);
    g_show = std::move(show);
}

void showConvertingIndicator() {
    std::function<void()> show;
    {
        std::lock_guard lock(g_mutex);
        show = g_show;
    }
    if (show)
        dispatch::main(show);
}

} // namespace sv::recording
