#pragma once

// The application's document container, kept in a folder of the user's choice (the setting
// icloudDriveFolder) that any folder-sync tool may carry; it is a folder of its own, apart from
// the sync folder that holds the synchronised settings. Its "Documents" sub-folder is the
// container's "Documents", where only this application writes.
//
// - The container is available when the folder is set and exists.
// - Making a file ubiquitous moves it into the container: its bytes are written under a hidden
//   partial name beside the destination, then renamed; meanwhile the item reports uploading
//   with the percent written (at the partial file's path), and uploaded at 100 after the rename.
//   A cancelled move removes the partial file and leaves the source.
// - An item's published link is, where the settings name a public base address for the folder
//   (icloudDrivePublicBase), the base, "/" and the item's name percent-encoded; without one it
//   is the item's file:// address.
// - Queries (MetadataQuery) follow the items of one name in a folder of the container.
// Thread-safe.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/MetadataQuery.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sv {

class UbiquityContainer {
public:
    static inline const QString kFolderKey = QStringLiteral("icloudDriveFolder");
    static inline const QString kPublicBaseKey = QStringLiteral("icloudDrivePublicBase");
    static inline const QString kNoPublicLinks =
        QStringLiteral("Public links are not available for this folder.");

    static UbiquityContainer& shared();

    // The container's folder when it is set and exists.
    std::optional<QString> containerUrl() const;
    bool isAvailable() const { return containerUrl().has_value(); }

    // Moves `source` to `destination` (a path inside the container), reporting as above.
    // With `keepSource` the source stays where it is (a file that is not ours to move).
    Status setUbiquitous(const QString& source, const QString& destination,
                         const CancelToken& cancel = {}, bool keepSource = false);
    // The link of an item of the container (see above), or the error kNoPublicLinks for an
    // item outside it or gone.
    Result<QString> publishingUrl(const QString& item) const;
    // Removes an item of the container (or its partial file); anything outside it is refused.
    Status removeItem(const QString& item);

    // A query for the items named `fileName` in `folder`.
    std::shared_ptr<MetadataQuery> makeQuery(const QString& folder, const QString& fileName);

    // The state an item of the container reports (tests and queries).
    std::optional<MetadataItem> itemState(const QString& destination) const;
    // The hidden name an item is written under.
    static QString partialPath(const QString& destination);

private:
    class Query;
    void setState(const QString& destination, const MetadataItem& item);
    void notifyQueries(const QString& destination, const MetadataItem& item);
    bool isInside(const QString& path) const;

    mutable std::mutex m_mutex;
    QHash<QString, MetadataItem> m_items; // by destination path
    std::vector<std::weak_ptr<Query>> m_queries;
};

} // namespace sv
