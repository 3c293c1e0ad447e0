#include "platform/MultipartForm.h"

namespace sv {

void MultipartForm::addField(const QString& name, const QByteArray& value,
                             const QByteArray& contentType) {
    Part part;
    part.name = name;
    part.value = value;
    part.contentType = contentType;
    m_parts.append(std::move(part));
}

void MultipartForm::addData(const QString& name, const QByteArray& data, const QString& filename,
                            const QByteArray& contentType) {
    Part part;
    part.name = name;
    part.value = data;
    part.filename = filename;
    part.contentType = contentType;
    m_parts.append(std::move(part));
}

void MultipartForm::addFile(const QString& name, const QString& path, const QString& filename,
                            const QByteArray& contentType, qint64 offset, qint64 length) {
    Part part;
    part.name = name;
    part.path = path;
    part.offset = offset;
    part.length = length;
    part.filename = filename;
    part.contentType = contentType;
    m_parts.append(std::move(part));
}

} // namespace sv
