#pragma once

// The progress receiver of one SCP, SFTP or FTP transfer: turns the bytes sent into whole percentages,
// reports each new percentage through the upload's progress contract (the menu-bar step also at
// 1 %), and carries the abort flag that stops the running transfer. A user abort of the upload
// stops it as well.

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace sv {

class VXSSHUpload;

class TransferPercentProgress {
public:
    explicit TransferPercentProgress(VXSSHUpload& upload);
    TransferPercentProgress(const TransferPercentProgress&) = delete;
    TransferPercentProgress& operator=(const TransferPercentProgress&) = delete;

    void setAbort(bool abort) { m_abort = abort; }
    bool abort() const { return m_abort.load(); }
    // The upload itself was aborted or failed.
    bool aborted() const;

    // One percent-done event with the whole percentage; false when the transfer must stop.
    bool percentDone(int percentage);
    // After every written block; reports the percentage when it changed. False to stop.
    bool bytesSent(qint64 sent, qint64 total);
    // The next file's percentages start again from nothing.
    void restart() { m_last = -1; }
    // bytesSent() as the callback of an SCP send, an SFTP upload or an FTP put.
    std::function<bool(qint64 sent, qint64 total)> callback();

private:
    bool shouldStop() const;

    VXSSHUpload& m_upload;
    std::atomic<bool> m_abort{false};
    int m_last = -1;
};

} // namespace sv
