#pragma once

// What an FTP upload does, worked out before anything is sent: the connection's settings, the
// remote folder, the remote names, the links and the remote location recorded in the history.
// A pure function of the connection record, the names and the clock.
//
// Names used: N and E the prepared name and extension, F the landing-page name, U the public
// base address (`ftp_url`) and R the remote folder (`ftp_path`), each with "%year%", "%month%"
// and "%day%" expanded (calendar year). Without a landing page the file is R/F.E and its link
// U/F.E; with one the folder R/F holds index.html and N.E, the link is U/F and the direct link
// U/F/N.E.

#include "platform/Dict.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sv {

struct FtpConnectionSettings {
    QString server;       // `ftp_server`: host, or host ":" port
    QString username;     // `ftp_username`
    QString path;         // `ftp_path`
    QString url;          // `ftp_url`
    bool tls = false;     // `ftp_tls`: explicit TLS
    bool passive = false; // `ftp_passive`
    bool chunks = false;  // `ftp_chunks`: small transfer chunks

    static FtpConnectionSettings fromRecord(const Dict& record);
};

struct FtpUploadPlan {
    static constexpr qint64 kSmallChunkSize = 10485760;
    static constexpr qint64 kLargeChunkSize = 1073741824;

    bool landingPage = false;
    QString remoteDirectory;          // R; empty: the login directory
    bool createMissingLevels = false; // `ftp_path` held placeholders
    QString publicBase;               // U
    QString baseName;                 // N, safe for the control connection
    QString extension;                // E, likewise
    QString folderName;               // F, likewise
    QString fileName;                 // N.E: the file inside the landing-page folder
    QString remoteFileName;           // what the file is stored as in its folder
    QString url;                      // the link, without any decryption key
    QString directUrl;
    QString uploadedTo;
    qint64 chunkSize = kLargeChunkSize;

    static FtpUploadPlan make(const FtpConnectionSettings& settings, const QString& baseName,
                              const QString& extension, const QString& folderName, bool landingPage,
                              const QDateTime& now = QDateTime::currentDateTime());

    // `name` and "." and the extension, or the name alone when the extension is empty.
    static QString withExtension(const QString& name, const QString& extension);
    // A remote name with every CR, LF and NUL replaced by "_": such characters would end the
    // FTP command that carries the name.
    static QString safeName(const QString& name);
    // The directories that hold R, outermost first, each as a path from the login directory
    // ending in "/": "a/b" gives "a/" and "a/b/"; "/srv/up" gives "/srv/" and "/srv/up/".
    static QStringList cumulativeLevels(const QString& remoteDirectory);
    // "The remote folder is fine": false when it holds a line break or NUL.
    static bool isSendable(const QString& text);
};

} // namespace sv
