#pragma once

// The user defaults: a registration domain kept in memory and a persistent domain stored as an
// XML property list ($XDG_CONFIG_HOME/Skyvessel 5/net.lumeno.Skyvessel.plist). Thread-safe.
// Every change is written through atomically (temporary file + fsync + rename, mode 0600) while
// an advisory lock on "<file>.lock" is held, and a file changed by another process (svtool, a
// second instance) is re-read before the next access, so changes made side by side merge.
// Each change, also one noticed on disk, posts notes::UserDefaultsDidChange with {"key": key} and
// this object on the default centre, outside the lock. Storing the value already stored is no
// change. A file that cannot be read counts as empty (and is logged, and kept for damage()); it
// is renamed to "<file>.damaged-<UTC time>" before the next write replaces it, so nothing is lost
// silently.
//
// One setObject() is one step under the lock. A change that reads a stored value and writes back
// an edited one (a list, a dictionary, several keys that belong together) goes through update(),
// so that a writer in another process cannot slip in between the read and the write.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class UserDefaults {
public:
    // The application's defaults, at the standard path (resolved on first use, so tests that set
    // XDG_CONFIG_HOME before that get their own file).
    static UserDefaults& standard();
    // The standard defaults when this process has asked for them, else nullptr (so that a
    // question about them makes no folder).
    static UserDefaults* standardIfUsed();
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const;

    // The persistent value when there is one, else the registered one, else an invalid QVariant.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    // An invalid QVariant removes the key.
    void setObject(const QString& key, const QVariant& value);
    void remove(const QString& key);

    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const; // strings and numbers; others give ""
    QByteArray dataForKey(const QString& key) const;
    Dict dictForKey(const QString& key) const;
    List arrayForKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);

    // Edits the persistent values as one step: under the cross-process lock the file is read
    // again when it changed, `change` edits the values (key → value; a removed key removes the
    // value), the result is written and the lock released. An Error from `change`, a value of an
    // unsupported kind or a failed write leaves the store and the file as they were, and is
    // returned. `change` runs with the store locked: it must not use this store, nor another one
    // over the same file.
    using Change = std::function<Status(Dict& values)>;
    Status update(const Change& change);

    // What this process found wrong with the file: the last read that could not use it, and the
    // copy it was renamed to before a write replaced it (keptAs stays empty until then).
    struct Damage {
        QString path;
        QString reason;
        QString keptAs;
    };
    std::optional<Damage> damage() const;

    void registerDefaults(const Dict& defaults);
    // Writes pending changes (nothing is pending with write-through, but a failed write is
    // retried and its error returned here).
    Status synchronize();
    Dict persistentDomain() const;
    Dict dictionaryRepresentation() const; // registration domain overlaid by the persistent one

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
