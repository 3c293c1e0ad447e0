#pragma once

// Exporting connections to passphrase-protected files: the row action of the connection list
// ("Export…") and the steps that svtool drives headless. The list hands in the keys of the
// selected rows; the first of them is exported.
//
// The export asks for the passphrase twice (masked, both non-empty and equal), offers the save
// panel in the documents folder under the connection's name, writes the file for the user alone
// and shows it in the file manager. Every failure ends in an alert and no success alert.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

class Keyring;

class ConnectionTransfer {
public:
    // The file's bytes for a payload and a passphrase (the export file's encoding).
    using Encoder =
        std::function<Result<QByteArray>(const Dict& payload, const QString& passphrase)>;
    using Done = std::function<void(const Status&)>;

    ConnectionTransfer(Keyring& keyring, Encoder encode, QString window = {});

    // False, after the refusal alert, for the types whose sign-in stays on this computer.
    bool canExportConnection(const Dict& record) const;
    // The file's bytes; an empty passphrase is told to the user and gives an Error.
    Result<QByteArray> exportConnectionData(const Dict& record, const QString& passphrase) const;
    // The bytes written to `path` (mode 0600, no symbolic link followed); no alert.
    Status writeExport(const Dict& record, const QString& passphrase, const QString& path) const;

    // The whole row action for the selected rows: refusal, passphrase twice, save panel, write,
    // reveal, alert. `done` gets the outcome (an Error also when the user cancelled).
    void exportConnections(const QStringList& keys, Done done = {});

    // Asks for a passphrase twice until both are non-empty and equal; an empty string when the
    // user cancelled. Used by the sharing and preferences exports too.
    // The windows install a sheet with two masked fields; without one (headless) two alerts
    // with a masked field each ask.
    static void askPassphraseTwice(const QString& window, std::function<void(const QString&)> done);
    using PassphraseSheet =
        std::function<void(const QString& window, std::function<void(const QString&)> done)>;
    static void setPassphraseSheet(PassphraseSheet sheet);

    static inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Export");
    enum ErrorCode {
        Refused = 1,
        NoPassphrase = 2,
        NotEncoded = 3,
        Cancelled = 4,
        NotWritten = 5,
        NoConnection = 6
    };

private:
    Keyring& m_keyring;
    Encoder m_encode;
    QString m_window;
};

} // namespace sv
