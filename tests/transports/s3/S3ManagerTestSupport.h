#pragma once

// What the transfer manager's tests share: waiting for the one outcome of an operation (the
// callbacks come on a worker thread) and files with known content.

#include "transports/s3/OstrelS3Manager.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace sv::test {

// Collects the outcome callbacks and progress reports of one operation.
class S3OutcomeRecorder {
public:
    // `stopAfter`: the progress callback answers false once this many bytes were reported.
    explicit S3OutcomeRecorder(qint64 stopAfter = -1)
        : m_stopAfter(stopAfter) {}

    OstrelS3Manager::Progress progress() {
        return [this](qint64 sent, qint64 total) {
            std::lock_guard lock(m_mutex);
            m_progress.append({sent, total});
            if (m_onProgress)
                m_onProgress(sent, total);
            return m_stopAfter < 0 || sent < m_stopAfter;
        };
    }
    OstrelS3Manager::Success success() {
        return [this](const S3Response& response) {
            std::lock_guard lock(m_mutex);
            m_response = response;
            ++m_outcomes;
            m_changed.notify_all();
        };
    }
    OstrelS3Manager::Failure failure() {
        return [this](const S3Failure& failure) {
            std::lock_guard lock(m_mutex);
            m_failure = failure;
            ++m_outcomes;
            m_changed.notify_all();
        };
    }
    // Called (under the recorder's lock) for every progress report.
    void onProgress(std::function<void(qint64, qint64)> callback) {
        m_onProgress = std::move(callback);
    }

    // Waits for the first outcome, then a little longer so that a second one would be seen.
    bool wait(int timeoutMs = 60000) {
        std::unique_lock lock(m_mutex);
        const bool arrived = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                [this] { return m_outcomes > 0; });
        if (arrived)
            m_changed.wait_for(lock, std::chrono::milliseconds(150),
                               [this] { return m_outcomes > 1; });
        return arrived;
    }

    int outcomes() const {
        std::lock_guard lock(m_mutex);
        return m_outcomes;
    }
    std::optional<S3Response> response() const {
        std::lock_guard lock(m_mutex);
        return m_response;
    }
    std::optional<S3Failure> failureResult() const {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }
    QList<QPair<qint64, qint64>> reports() const {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }
    std::string describe() const {
        std::lock_guard lock(m_mutex);
        if (m_failure)
            return QStringLiteral("failure: %1 (HTTP %2, %3: %4)\n%5")
                .arg(m_failure->error.toString())
                .arg(m_failure->httpStatus)
                .arg(m_failure->s3Code, m_failure->s3Message, QString::fromUtf8(m_failure->body))
                .toStdString();
        return m_response ? "success" : "no outcome";
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_stopAfter;
    std::function<void(qint64, qint64)> m_onProgress;
    QList<QPair<qint64, qint64>> m_progress;
    std::optional<S3Response> m_response;
    std::optional<S3Failure> m_failure;
    int m_outcomes = 0;
};

// Deterministic bytes that differ from part to part (so a part sent twice or out of place
// shows up in the result).
inline QByteArray patternBytes(qint64 size, quint32 seed = 1) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xFF);
    }
    return bytes;
}

} // namespace sv::test
