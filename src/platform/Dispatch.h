#pragma once

// Work queues: the main queue is the Qt event loop of the main thread; the global queues are two
// thread pools; a SerialQueue runs one job at a time in submission order.

#include <QString>
#include <functional>
#include <memory>

namespace sv::dispatch {

using Job = std::function<void()>;

enum class QoS { Low, Default };

// Posts the job to the main thread's event loop (needs a QCoreApplication).
void main(Job job);
// Runs the job now when called on the main thread, else posts it.
void mainOrNow(Job job);
bool isMainThread();
void global(QoS qos, Job job);
// Waits until both global pools are idle (tests and shut-down).
void waitForGlobalQueues();
// The same for at most `timeoutMs`; false when a pool was still busy then.
bool waitForGlobalQueues(int timeoutMs);

class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue(); // waits for the queued jobs
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Job job);
    // Runs the job on the queue and returns when it has run.
    void sync(Job job);
    const QString& label() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv::dispatch
