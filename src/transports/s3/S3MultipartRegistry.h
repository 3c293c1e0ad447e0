#pragma once

// The multipart uploads a manager started and neither completed nor aborted (upload ID → key),
// shared by its running transfers and the caller's cancel calls, so it is locked. An entry is
// "running" while its transfer still owns it; one left behind (its abort failed) is not.

#include <QMap>
#include <QString>
#include <mutex>

namespace sv {

class S3MultipartRegistry {
public:
    void add(const QString& uploadId, const QString& key) {
        std::lock_guard lock(m_mutex);
        m_uploads.insert(uploadId, Entry{key, true});
    }
    void remove(const QString& uploadId) {
        std::lock_guard lock(m_mutex);
        m_uploads.remove(uploadId);
    }
    // Its transfer has ended; an entry still here is left over.
    void release(const QString& uploadId) {
        std::lock_guard lock(m_mutex);
        if (auto it = m_uploads.find(uploadId); it != m_uploads.end())
            it->running = false;
    }
    QMap<QString, QString> snapshot() const { return select(true); }
    QMap<QString, QString> leftovers() const { return select(false); }

private:
    struct Entry {
        QString key;
        bool running = false;
    };
    QMap<QString, QString> select(bool all) const {
        std::lock_guard lock(m_mutex);
        QMap<QString, QString> out;
        for (auto it = m_uploads.cbegin(); it != m_uploads.cend(); ++it)
            if (all || !it->running)
                out.insert(it.key(), it->key);
        return out;
    }

    mutable std::mutex m_mutex;
    QMap<QString, Entry> m_uploads;
};

} // namespace sv
