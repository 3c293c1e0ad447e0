#pragma once

// What is left of the first Google Drive connection kind ("drive"): such connections can still
// be stored, but they no longer sign in, upload or delete. Every operation on one fails at once
// with unsupportedText().

#include <QString>

namespace sv::legacydrive {

inline const QString kUploadMethod = QStringLiteral("drive");

QString unsupportedText();
// "https://drive.google.com/open?id=<file id>"
QString publicUrlWithFileId(const QString& fileId);
// The MIME type the system's type registry gives the name's extension, else `defaultType`.
QString mimeTypeFileName(const QString& fileName, const QString& defaultType);
// The name of the kind's keyring item for a connection.
QString keychainItem(const QString& connectionKey);

} // namespace sv::legacydrive
