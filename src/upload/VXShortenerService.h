#pragma once

// The link service of one upload: what the preparation tells it before the transfer (force
// shortening, the remote file name, the connection). Copying and shortening the finished link
// are added by the link services.

#include <QString>
#include <mutex>

namespace sv {

class VXShortenerService {
public:
    void setForceShorten(bool force) { std::lock_guard l(m_mutex); m_forceShorten = force; }
    bool forceShorten() const { std::lock_guard l(m_mutex); return m_forceShorten; }
    void setFilename(const QString& name) { std::lock_guard l(m_mutex); m_filename = name; }
    QString filename() const { std::lock_guard l(m_mutex); return m_filename; }
    void setConnectionId(const QString& key) { std::lock_guard l(m_mutex); m_connectionId = key; }
    QString connectionId() const { std::lock_guard l(m_mutex); return m_connectionId; }

private:
    mutable std::mutex m_mutex;
    bool m_forceShorten = false;
    QString m_filename;
    QString m_connectionId;
};

} // namespace sv
