#pragma once

// What the entries of a popover row's menu do, and the row's queue and retry actions. One
// object per row and opening: it holds the row's history entry (or its dictionary) and performs
// an action by the name its menu entry carries. Main thread.

#include "platform/AlertService.h"
#include "platform/Dict.h"
#include "platform/Error.h"
#include "platform/LocalImageFile.h"
#include "popover/RowMenu.h"
#include "store/Upload.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

struct LinkCopyOptions;

// The row actions' ties to the rest of the application; `standard()` fills every member.
struct RowActionServices {
    // Copy at once, then shorten in the background (LinkCopy).
    std::function<void(const QString& text, const LinkCopyOptions& options)> copyThenShorten;
    std::function<void(const QString& text)> copy;
    std::function<void(const QImage& image)> copyImage;
    std::function<void(const QString& name, const Dict& userInfo)> post;
    std::function<void(const QString& title, const QString& body)> notify;
    std::function<void(const Alert& alert)> alert;
    std::function<void(const QString& path)> reveal;
    std::function<void(const QString& url)> openUrl;
    // A fresh presigned link for a record that needs one; none when it needs none or none can
    // be made.
    std::function<std::optional<QString>(const Upload& entry)> presignedUrl;
    // The payload's "encryptedUpload".
    std::function<bool(const Upload& entry)> encrypted;
    // Deletes the record's remote objects; `done` hears whether the record may leave the history.
    std::function<void(const Upload& entry, std::function<void(bool remove)> done)> deleteRemote;
    // Removes the record from the history (and logs it).
    std::function<void(const Upload& entry)> removeFromHistory;
    std::function<void(const QString& identifier)> removeAutoDeletion;
    // Opens the window that makes an access-restricted link for the record.
    std::function<void(const Upload& entry, const QString& fileLabel)> createAccessRestricted;
    // Opens the annotation editor on a copy of the image written in the application folder.
    std::function<void(const QImage& image)> annotate;
    // Reads the picture of a record's local file (LocalImageFile.h: off the main thread, only a
    // regular file), then calls `done` on the main thread.
    std::function<void(const QString& localUrl, localimage::Done done)> loadPicture;
    std::function<bool(qsizetype position, const QString& path)> removeQueued;
    std::function<void(const QString& path, const QString& connection)> upload;
    std::function<void()> clearUploadInProgress;
    // Hands the link to a share service of the desktop (ShareServices).
    std::function<Status(const QString& service, const QUrl& link)> share;

    static RowActionServices standard();
};

// The row the actions work on.
struct RowTarget {
    RowMenuFacts::Kind kind = RowMenuFacts::Kind::Finished;
    std::optional<Upload> entry; // finished rows
    Dict tmpDict;                // queued and aborted rows: "originalFilename", "connectionId",
                                 // "queueIndex"
    QString fileLabel;           // the row's file-name label
    // "Copy Long URL" is offered: a shortener was chosen globally when the row was made (not
    // the record's own flag, which tells whether its link was shortened).
    bool shortenerEnabled = false;
    // The same read from the settings now.
    static bool shortenerChosen();
};

class RowActions {
public:
    explicit RowActions(RowTarget target,
                        RowActionServices services = RowActionServices::standard());

    // The row's menu; none for a running or queued row.
    QList<RowMenuItem> menu() const;
    // Runs the named action ("pbCopy", "copyEncKey", "removeFromQueue", "retry", …). False for
    // a name that is no action of this row.
    bool perform(const QString& action);

    // Everything after the first "#dec=" of a link; none without one.
    static std::optional<QString> decryptionKey(const QString& url);
    static QString markdownFor(const Upload& entry);
    // The entry's link as the share services get it: percent-escaped UTF-8, URL punctuation kept.
    static QUrl shareLink(const QString& url);
    // The action name of a share service's entry.
    static QString shareAction(const QString& service);
    // What the user is told when the picture of `name` was refused for Copy Image or Annotate
    // (a FIFO, a link, a device, a folder, a file too large): none when the file is missing or
    // holds no picture, where the action does nothing as it always did.
    static std::optional<Alert> pictureRefused(const QString& name, bool annotate,
                                               const Error& error);
    // The standard loadPicture, or `services`' own.
    static void loadPicture(const RowActionServices& services, const QString& localUrl,
                            localimage::Done done);

private:
    void copied(const QString& status, const QString& notification, const QString& body = {});
    // Copies or annotates the record's picture once it is read.
    void workOnPicture(const Upload& entry, bool annotate);
    void info(const QString& identifier, const QString& message, const QString& button);
    void copyLink(const QString& link, bool direct);
    void removeFromRetries();

    RowTarget m_target;
    RowActionServices m_services;
};

} // namespace sv
