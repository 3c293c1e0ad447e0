#include "transports/DriveEventCallback.h"

namespace sv {

bool DriveEventCallback::report(qint64 sent, qint64 total) {
    if (total > 0 && sent != m_lastSent && m_progressCallback) {
        m_lastSent = sent;
        m_progressCallback(double(qMin(sent, total)) / double(total));
    }
    return !m_cancelRunningUpload.load();
}

ProgressCallback DriveEventCallback::attach(const std::shared_ptr<DriveEventCallback>& events) {
    return
        [events](const TransferProgress& p) { return events->report(p.uploaded, p.uploadTotal); };
}

} // namespace sv
