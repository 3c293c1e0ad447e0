#pragma once

// One change-set file of the history synchronisation: a binary property list that a device
// writes into its own folder and every other device reads. Its top level is a dictionary:
//   format   1
//   device   the writing device's identifier (32 lower-case hexadecimal digits, its folder name)
//   number   the file's number (its name without ".plist")
//   baseline true for a device's whole store (written when it joins and when it compacts)
//   created  the date it was written
//   changes  an array of dictionaries, each
//              entity      "Upload", "Tag" or "TagRule"
//              identifier  the record's identifier
//              op          "insert", "update" or "delete"
//              time        the time of the change, Unix seconds (real)
//              device      the device that made the change
//              values      (not for "delete") the attributes, each of one kind; an unset
//                          attribute is left out. An upload's "tags" is an array of tag
//                          identifiers, a rule's "tag" its tag's identifier.
// The files come from outside: decode() checks every key it reads, its kind and its size, and a
// file that fails anywhere is refused whole. Attributes it does not know are left out, and so are
// links other than http(s) links of at most 2,048 bytes, a local file that is named by no
// absolute path, and texts holding a NUL; an upload's file name is cleaned as every outside
// name is (OutsideName.h). A local file that is named is still outside input when it is read
// (LocalImageFile.h).

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace sv::ensemble {

inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.HistorySync");
// FolderRefused: a folder on the way to the device's own folder is a link or no folder.
enum ErrorCode { DamagedFile = 1, NoFolder = 2, NotJoined = 3, Storage = 4, FolderRefused = 5 };

// The largest file read; baselines are split into files well below it.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

enum class Entity { Upload, Tag, TagRule };
enum class Kind { String, Bool, Integer, Date, Data, Identifiers };
enum class Op { Insert, Update, Delete };

struct Attribute {
    const char* key; // also the column, except an upload's "tags"
    Kind kind;
    qint64 fallback = 0; // of booleans and integers left out
};

std::span<const Attribute> attributes(Entity entity);
QString entityName(Entity entity);
const char* tableName(Entity entity);
std::optional<Entity> entityNamed(const QString& name);

// A record's identifier: 1 to 256 characters, none of them a control character.
bool isIdentifier(const QString& text);
// 32 lower-case hexadecimal digits.
bool isDeviceIdentifier(const QString& text);
QString newDeviceIdentifier();

struct Change {
    Entity entity = Entity::Upload;
    QString identifier;
    Op op = Op::Update;
    double time = 0;
    QString device;
    Dict values; // attribute key → QString, bool, qint64, QDateTime, QByteArray or QStringList
};

struct ChangeSet {
    QString device;
    qint64 number = 0;
    bool baseline = false;
    QDateTime created;
    std::vector<Change> changes;
};

QByteArray encode(const ChangeSet& set);
// The file `number` of the folder `device`: an Error (DamagedFile) saying what is wrong unless
// every part of it is as described above and it names that device and number.
Result<ChangeSet> decode(const QByteArray& bytes, const QString& device, qint64 number);

// "0000000042.plist"; and back (nullopt for any other name, a sync tool's conflict copy too).
QString fileName(qint64 number);
std::optional<qint64> fileNumber(const QString& name);

} // namespace sv::ensemble
