#pragma once

// Writing a preferences export (`.svpref`, format version 1): {"version": 1, "data": the
// synchronised settings}. The settings the encrypted store holds travel as their plain values
// (they are encrypted with this installation's own secret, which no other installation has); a
// folder's address travels as its text. Values a reader cannot take (lists, empty values) are
// left out, so that one of them never makes the whole file unreadable.
//
// The Sync page's export asks for the passphrase twice, offers the save panel in the documents
// folder, writes the file for the user alone and shows it in the file manager.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace sv {

class SecureDefaults;

class PreferencesExport {
public:
    PreferencesExport() = delete;

    static constexpr qint64 kVersion = 1;
    static QString suggestedFileName() { return QStringLiteral("Skyvessel.svpref"); }

    static Dict data(SecureDefaults& settings);
    static Dict payload(SecureDefaults& settings);
    // The file's bytes (an empty passphrase is an Error).
    static Result<QByteArray> fileBytes(SecureDefaults& settings, const QString& passphrase);
    // The file written to `path` (mode 0600, no symbolic link followed); no alert.
    static Status write(SecureDefaults& settings, const QString& passphrase, const QString& path);

    // The whole export of the Sync page: passphrase, save panel, write, reveal, alert. The save
    // panel belongs to the window holding `owner` (a model in it). `done` gets the outcome (an
    // Error also when the user cancelled, or when no panel could be shown, which an alert says).
    static void run(SecureDefaults& settings, const QString& window,
                    std::function<void(const Status&)> done = {}, QObject* owner = nullptr);
};

} // namespace sv
