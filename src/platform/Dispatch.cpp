#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sv::dispatch {

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void main(Job job) {
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

void mainOrNow(Job job) {
    if (isMainThread())
        job();
    else
        main(std::move(job));
}

static QThreadPool& pool(QoS qos) {
    static QThreadPool low;
    static QThreadPool normal;
    static std::once_flag once;
    std::call_once(once, [] {
        low.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        low.setThreadPriority(QThread::LowPriority);
        normal.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    });
    return qos == QoS::Low ? low : normal;
}

void global(QoS qos, Job job) {
    QThreadPool& p = pool(qos);
    p.start([job = std::move(job)] { job(); });
}

void waitForGlobalQueues() {
    pool(QoS::Low).waitForDone();
    pool(QoS::Default).waitForDone();
}

bool waitForGlobalQueues(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    const bool low = pool(QoS::Low).waitForDone(int(deadline.remainingTime()));
    return pool(QoS::Default).waitForDone(int(qMax<qint64>(0, deadline.remainingTime()))) && low;
}

struct SerialQueue::Impl {
    QString label;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Job> jobs;
    bool stopping = false;
    bool orphaned = false; // destroyed by one of its own jobs: the worker frees it when drained
    std::thread worker;

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }
};

SerialQueue::SerialQueue(QString label) : m_impl(std::make_unique<Impl>()) {
    m_impl->label = std::move(label);
    m_impl->worker = std::thread([impl = m_impl.get()] {
        impl->run();
        if (impl->orphaned)
            delete impl;
    });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->cv.notify_all();
    if (std::this_thread::get_id() == m_impl->worker.get_id()) {
        // A job cannot wait for its own thread: the worker drains the queue and frees it.
        m_impl->orphaned = true;
        m_impl->worker.detach();
        (void)m_impl.release();
        return;
    }
    m_impl->worker.join();
}

void SerialQueue::async(Job job) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->jobs.push_back(std::move(job));
    }
    m_impl->cv.notify_one();
}

void SerialQueue::sync(Job job) {
    if (std::this_thread::get_id() == m_impl->worker.get_id()) {
        job();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    async([&] {
        job();
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

const QString& SerialQueue::label() const { return m_impl->label; }

} // namespace sv::dispatch
