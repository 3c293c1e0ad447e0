#pragma once

// What the list-style history window does with one record, from its context menu or a row's
// buttons: four ways of copying the link or the image, sharing, the access-restricted link and
// its tracking page, the annotation editor, and deletion from the history or from the server.
// The copies confirm with a status line for the popover and a user notification; deletion from
// the server goes through the record's own remote deletion, and the record leaves the history
// only once that deletion has agreed. Main thread.

#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/ShareServices.h"
#include "popover/RowActions.h"
#include "store/HistoryStore.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace sv {

struct ListHistoryMenuServices {
    // Clipboard, alerts, user notifications, the image copy, the annotation editor, presigned
    // links, the remote deletion, the browser, sharing and the access-restricted-link window,
    // reached as the popover's rows reach them.
    RowActionServices row;
    // The desktop's share services for a link; may block, so it is called on a global queue.
    std::function<QList<ShareService>(const QUrl& link)> shareServicesFor;
    // The connection records: one by its key (empty when there is none), and all of them.
    std::function<Dict(const QString& key)> connectionWithKey;
    std::function<Dict()> connections;
    // Asks the former cloud service of `connection` for one stored file's statistics; `done`
    // runs on the main thread with exactly one of its arguments set. False, sending nothing,
    // when the connection is none of that service.
    using StatsDone = std::function<void(const Dict& stats, const std::optional<Error>& error)>;
    std::function<bool(const Dict& connection, const QString& path, StatsDone done)> stats;
    // Reloads the window's list once a record has left the history (may be unset).
    std::function<void()> reload;

    static ListHistoryMenuServices standard();
};

class ListHistoryActions {
public:
    using UploadPtr = HistoryStore::UploadPtr;
    // Hears the text the copy finally left on the clipboard (after the shortening, if any).
    using Copied = std::function<void(const QString& onClipboard)>;

    explicit ListHistoryActions(HistoryStore& store,
                                ListHistoryMenuServices services = ListHistoryMenuServices::standard());

    HistoryStore& store() const { return m_store; }
    const ListHistoryMenuServices& services() const { return m_services; }

    // "Copy URL": the direct link, or a freshly presigned one where the record needs it;
    // shortened afterwards only when the record was uploaded with the shortener. A record with
    // neither link leaves the clipboard as it was and says nothing.
    // Each copy returns whether it copied anything; `done` follows only when it did.
    bool pbCopy(const UploadPtr& upload, Copied done = {});
    // "Copy Direct URL": the same link, always shortened; a Dropbox link is instead turned into
    // the one that serves the file itself. Records without a direct link get an alert.
    bool pbCopyDirect(const UploadPtr& upload, Copied done = {});
    // A row's copy button: the record's link, always shortened.
    bool copyToPB(const UploadPtr& upload, Copied done = {});
    void copyMarkdown(const UploadPtr& upload);
    // The picture of the record's local file; nothing when there is none to read.
    void pbCopyBinary(const UploadPtr& upload);
    void copyAccessRestrictedURL(const UploadPtr& upload);
    void openTracking(const UploadPtr& upload);
    void createAccessRestrictedURL(const UploadPtr& upload);
    void annotate(const UploadPtr& upload);
    void shareFromService(const UploadPtr& upload, const QString& service);

    // Removes the record at once, asking nothing.
    void deleteFromHistory(const UploadPtr& upload);
    // The menu's server deletion and the row's delete button: the record leaves the history
    // when its remote deletion agrees; `done` hears whether it left. False (no `done`) for
    // no record.
    bool deleteFromServerAction(const UploadPtr& upload, std::function<void(bool removed)> done = {});

    // "![name](direct)" for images, else "[name](direct)".
    static QString markdownFor(const Upload& upload);
    // The stored file the statistics are asked for: "<landing page folder>/<remote name>", or
    // the remote name alone without a landing page.
    static QString statsPath(const Upload& upload);
    // The connection the statistics are read through: the record's own, else the first one
    // signed in with the record's e-mail address; empty when there is none.
    Dict statsConnection(const Upload& upload) const;

private:
    // The link the copies put on the clipboard, and whether it was freshly presigned.
    std::pair<QString, bool> copyText(const Upload& upload) const;
    void confirm(const QString& status, const QString& title, const QString& body, bool closePopover);
    void info(const QString& identifier, const QString& message);
    // Copies or annotates the record's picture once it is read.
    void workOnPicture(const Upload& upload, bool annotate);

    HistoryStore& m_store;
    ListHistoryMenuServices m_services;
};

} // namespace sv
