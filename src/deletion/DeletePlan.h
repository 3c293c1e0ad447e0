#pragma once

// What deleting one history record means, worked out before anything is sent: the connection
// that holds the record's objects, the delete operations to run in their order, or the alert
// that ends the deletion instead. A function of the record, its decoded payload and the
// stored connections, so every rule of the dispatch can be checked in a table. A record's
// paths are checked to lie inside its connection's folder, its identifiers to be the service's,
// and its delete link to lead to its connection's host (DeleteScope.h) before anything runs.

#include "platform/AlertService.h"
#include "platform/Dict.h"
#include "store/Upload.h"

#include <QList>
#include <QString>
#include <optional>

namespace sv {

// One call of a delete operation.
struct DeleteStep {
    QString operation;    // "deleteFromSFTP:andConnection:", "deleteDirFromFTP:andConnection:"…
    QString target;       // the remote path, key, identifier, delete hash or delete URL
    QString name;         // b2: the file name beside its identifier
    QString method{};     // api: the connection's deleteMethod
    QString rawBody{};    // api: the stored raw upload response
    QString deleteBody{}; // api: the connection's deleteBody

    // The silent removal of an emptied FTP landing-page folder.
    bool isFtpFolder() const;
    bool operator==(const DeleteStep&) const = default;
};

struct DeletePlan {
    enum class Action {
        Delete,   // run `steps` on `connectionKey`
        Alert,    // show `alert`; "Delete From History" removes the record, nothing runs
        OpenPage, // deleted in the browser from `pageUrl`: with someone watching the page is
                  // opened and `alert` asks whether the record goes; unattended nothing is
                  // opened and the record stays
        Refuse,   // unattended and the connection is gone: keep the record silently
    };
    Action action = Action::Refuse;
    QString connectionKey; // the resolved key (Delete, OpenPage)
    QString memberType;    // the upload type whose delete member runs the steps
    QList<DeleteStep> steps;
    Alert alert;
    QString pageUrl;
};

class DeletePlanner {
public:
    DeletePlanner() = delete;

    // The payload keys are read from `payload` (the decoded archive; empty when it could not
    // be decoded). `fromSync` is the record wrapper's flag of that name.
    static DeletePlan plan(const Upload& upload, const Dict& payload, const Dict& connections,
                           bool unattended, std::optional<bool> fromSync = std::nullopt);

private:
    // The plan as the record's type and fields make it, before its targets are checked.
    static DeletePlan planSteps(const Upload& upload, const Dict& payload, const Dict& connections,
                                bool unattended, std::optional<bool> fromSync);
    // The plan that deletes nothing because of `why`: with someone watching its alert, unattended
    // the record stays.
    static DeletePlan refusedPlan(const Upload& upload, const QString& connectionKey,
                                  bool unattended, const QString& why);

public:
    // The key of the connection that holds the record: its own connectionKey when that record
    // exists; for "svcloud" records the first connection whose "email" is the record's.
    static QString resolveConnection(const Upload& upload, const Dict& connections);

    // The alerts that end a deletion; their first button "Delete From History" removes the
    // record.
    static Alert firstMissingConnectionAlert(const QString& filename);
    static Alert secondMissingConnectionAlert(const QString& filename);
    static Alert cannotBeDeletedAlert(const QString& filename, const QString& text);
    // After the delete page was opened: "Delete From History" removes the record.
    static Alert browserPageAlert(const QString& filename);
    // The activity event of a record that an unattended deletion left for the browser.
    static QString browserPageEvent(const QString& filename);
    static const QString& deleteFromHistoryButton();

    // The upload type's delete member and the display word of the texts ("the SFTP server");
    // empty for types without one.
    static QString operationFor(const QString& uploadType);
};

} // namespace sv
