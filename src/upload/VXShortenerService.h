#pragma once

// The link service of one upload: what the preparation tells it before the transfer (force
// shortening, the remote file name, the connection). Copying and shortening the finished link
// are added by the link services.

#include <QString>
#include <functional>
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

    // Copies the link (with "#" and the fragment when one is given) to the clipboard unless
    // `doNotCopyURLAfterUpload` is on; with `withShortener` the shortened form follows, as a
    // Markdown link "[link](link)" when `markdown` is set. Until shortener services are
    // configured the shortened form is the link itself.
    void copySuccessUrl(const QString& link, bool withShortener, const QString& fragment,
                        std::function<void(const QString&)> callback, bool markdown);

private:
    mutable std::mutex m_mutex;
    bool m_forceShorten = false;
    QString m_filename;
    QString m_connectionId;
};

} // namespace sv
