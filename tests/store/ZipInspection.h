#pragma once

// Reads the central directory of a ZIP file, so tests can check what unzip tools rely on:
// entry names, the UTF-8 flag, the compression method and the Unix file type.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>

namespace sv::test {

struct ZipEntryInfo {
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 externalAttributes = 0;
    quint32 unixMode() const { return externalAttributes >> 16; }
    bool utf8Flag() const { return (flags & 0x0800) != 0; }
};

inline quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline QList<ZipEntryInfo> centralDirectory(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > bytes.size())
        return {};
    const quint32 count = littleEndian(bytes, end + 10, 2);
    qsizetype at = littleEndian(bytes, end + 16, 4);
    QList<ZipEntryInfo> entries;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || bytes.mid(at, 4) != QByteArray("PK\x01\x02", 4))
            return {};
        ZipEntryInfo entry;
        entry.flags = static_cast<quint16>(littleEndian(bytes, at + 8, 2));
        entry.method = static_cast<quint16>(littleEndian(bytes, at + 10, 2));
        const quint32 nameLength = littleEndian(bytes, at + 28, 2);
        const quint32 extraLength = littleEndian(bytes, at + 30, 2);
        const quint32 commentLength = littleEndian(bytes, at + 32, 2);
        entry.externalAttributes = littleEndian(bytes, at + 38, 4);
        entry.name = bytes.mid(at + 46, nameLength);
        entries.append(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

inline QStringList entryNames(const QString& path) {
    QStringList names;
    for (const ZipEntryInfo& entry : centralDirectory(path))
        names.append(QString::fromUtf8(entry.name));
    return names;
}

inline QString unzipProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("unzip"));
}

} // namespace sv::test
