#include "transports/TransferPercentProgress.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

namespace sv {

TransferPercentProgress::TransferPercentProgress(VXSSHUpload& upload)
    : m_upload(upload) {}

bool TransferPercentProgress::aborted() const {
    return m_upload.isAborted();
}

bool TransferPercentProgress::shouldStop() const {
    return m_abort.load() || m_upload.isAborted();
}

bool TransferPercentProgress::percentDone(int percentage) {
    // The middle of the percentage's interval, so that the contract's truncation gives it back.
    const bool go = UploadCompletion::progress(m_upload, (percentage + 0.5) / 100.0);
    if (percentage == 1) {
        // The contract steps the menu bar at multiples of ten; this receiver at 1 % as well.
        dispatch::mainOrNow([] {
            NotificationCenter::defaultCenter().post(
                notes::updateMenuBarIconWithPercentage,
                {{QStringLiteral("percentage"), QStringLiteral("1")}});
        });
    }
    return go && !shouldStop();
}

bool TransferPercentProgress::bytesSent(qint64 sent, qint64 total) {
    const int percentage = total > 0 ? static_cast<int>(sent * 100 / total) : 100;
    if (percentage == m_last)
        return !shouldStop();
    m_last = percentage;
    return percentDone(percentage);
}

std::function<bool(qint64, qint64)> TransferPercentProgress::callback() {
    return [this](qint64 sent, qint64 total) { return bytesSent(sent, total); };
}

} // namespace sv
