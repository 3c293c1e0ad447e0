#pragma once

// The progress receiver that the cloud-drive clients attach to one HTTP request: turns the
// bytes sent into the fraction done (the percentage divided by 100) for `progressCallback`, and
// stops the request once `cancelRunningUpload` is set. Shared by the request and its client, so
// the client may set the flag from its progress block while the transfer runs.

#include "platform/HttpRequest.h"

#include <atomic>
#include <functional>
#include <memory>

namespace sv {

class DriveEventCallback {
public:
    using Block = std::function<void(double fraction)>;

    static std::shared_ptr<DriveEventCallback> make() {
        return std::make_shared<DriveEventCallback>();
    }

    void setProgressCallback(Block block) { m_progressCallback = std::move(block); }
    void setCancelRunningUpload(bool cancel) { m_cancelRunningUpload = cancel; }
    bool cancelRunningUpload() const { return m_cancelRunningUpload.load(); }

    // One report of the transfer: the block hears each new fraction of the upload (never one
    // before the size is known); false stops the request.
    bool report(qint64 sent, qint64 total);
    // report() as the request's progress callback; the request keeps this object alive.
    static ProgressCallback attach(const std::shared_ptr<DriveEventCallback>& events);

private:
    Block m_progressCallback;
    std::atomic<bool> m_cancelRunningUpload{false};
    qint64 m_lastSent = -1;
};

} // namespace sv
