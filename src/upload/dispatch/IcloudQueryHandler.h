#pragma once

// The running iCloud Drive upload's query and the upload that waits for it (the application
// delegate's `iCloudQuery` and `iCloudUpload`), and the handler of the query's notifications,
// which turns each item's upload state into progress reports and the one call that finishes the
// upload. Main queue only.

#include "platform/MetadataQuery.h"
#include "platform/NotificationCenter.h"

#include <QString>
#include <memory>

namespace sv {

// What waits for its item: the upload's iCloud Drive end (IcloudDriveBranch.cpp).
class IcloudUploadReceiver {
public:
    virtual ~IcloudUploadReceiver() = default;
    virtual void progressiCloudUpdateWithUrl(const QString& url, int percent) = 0;
    virtual void finishiCloudUpdateWithURL(const QString& url) = 0;
};

class IcloudQueryHandler {
public:
    static IcloudQueryHandler& shared();

    std::shared_ptr<MetadataQuery> iCloudQuery() const { return m_query; }
    void setICloudQuery(std::shared_ptr<MetadataQuery> query) { m_query = std::move(query); }
    std::shared_ptr<IcloudUploadReceiver> iCloudUpload() const { return m_upload; }
    void setICloudUpload(std::shared_ptr<IcloudUploadReceiver> upload) {
        m_upload = std::move(upload);
    }

    // Looks at the iCloud Drive query's items, whichever query posted the notification.
    void queryUpdated(const Notification& notification);
    // Observes both notifications of every query on the default centre (once).
    void observeQueries();

private:
    std::shared_ptr<MetadataQuery> m_query;
    std::shared_ptr<IcloudUploadReceiver> m_upload;
    bool m_observing = false;
};

} // namespace sv
