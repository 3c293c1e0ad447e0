#pragma once

// A live query over the items of a document container, in place of the platform's metadata
// query: its results are the items that match, each with its upload state, and it posts
// kMetadataQueryDidFinishGathering once started and kMetadataQueryDidUpdate whenever an item's
// state changes, on the default notification centre on the main queue, with itself as the
// notification's object. Start and stop it on the main queue.

#include <QList>
#include <QString>

namespace sv {

inline const QString kMetadataQueryDidFinishGathering =
    QStringLiteral("NSMetadataQueryDidFinishGatheringNotification");
inline const QString kMetadataQueryDidUpdate =
    QStringLiteral("NSMetadataQueryDidUpdateNotification");

struct MetadataItem {
    QString url;             // the item's local path as it is now
    bool isUploaded = false; // completely uploaded
    bool isUploading = false;
    int percentUploaded = 0;
    QString uploadingError; // for the log only
};

class MetadataQuery {
public:
    virtual ~MetadataQuery() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    virtual QList<MetadataItem> results() const = 0;
};

} // namespace sv
