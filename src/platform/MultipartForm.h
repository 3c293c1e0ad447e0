#pragma once

// A multipart/form-data body. File parts are streamed from disk when the request is sent (a
// byte range of a file can be one part), so forms with large files need no memory for them.

#include "platform/HttpHeaders.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sv {

class MultipartForm {
public:
    struct Part {
        QString name;
        QByteArray value;       // for fields and in-memory data parts
        QString path;           // for file parts; empty otherwise
        qint64 offset = 0;      // file parts: first byte sent
        qint64 length = -1;     // file parts: bytes sent, -1 = to the end of the file
        QString filename;       // sent as filename="…" when not empty
        QByteArray contentType; // empty: none for fields, guessed or octet-stream for files
        HttpHeaders headers;    // extra part headers, sent as given

        bool isFile() const { return !path.isEmpty(); }
    };

    void addField(const QString& name, const QByteArray& value, const QByteArray& contentType = {});
    // An in-memory part that looks like a file to the server.
    void addData(const QString& name, const QByteArray& data, const QString& filename,
                 const QByteArray& contentType = {});
    void addFile(const QString& name, const QString& path, const QString& filename,
                 const QByteArray& contentType = {}, qint64 offset = 0, qint64 length = -1);
    void addPart(Part part) { m_parts.append(std::move(part)); }

    const QList<Part>& parts() const { return m_parts; }
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    QList<Part> m_parts;
};

} // namespace sv
