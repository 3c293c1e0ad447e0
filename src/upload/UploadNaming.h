#pragma once

// The naming operations of an upload: the remote name from the connection's file-name template,
// random strings for identifiers and folder names, UUID strings, the date placeholders of remote
// folders and the MIME type of a local file.

#include <QDateTime>
#include <QString>
#include <optional>

namespace sv {

// The remote name of `name` under the connection's file-name template (its own, else the global
// one, else "%filename%"). With `isLandingPageName` the result has no extension: the caller adds
// it. A given extension replaces the name's own. With `ignoreFilenamePreference` the name is
// returned exactly as it comes. An empty connection key means the global template.
QString prepareFilename(const QString& name, bool isLandingPageName = false,
                        const QString& connection = {},
                        const std::optional<QString>& extension = std::nullopt,
                        bool ignoreFilenamePreference = false);
// An extension as prepareFilename takes it: none when it is empty.
std::optional<QString> optionalExtension(const QString& extension);
// The template name without the landing-page form (a separate name: a string literal would
// otherwise pick the boolean overload).
QString prepareFilenameForConnection(const QString& name, const QString& connection,
                                     bool ignoreFilenamePreference = false);

// `count` random letters and digits (a-z, A-Z, 0-9) from the secure random source; "" for a
// count of 0 or less.
QString genRandStringLength(int count);

// A new random UUID in its 36-character upper-case form.
QString UUIDString();

// `path` with "%year%" (calendar year, four digits), "%month%" and "%day%" (two digits each) of
// `now` replaced; any other text, other "%" sequences included, stays as it is.
QString pathByReplacingPlaceholders(const QString& path,
                                    const QDateTime& now = QDateTime::currentDateTime());

// The MIME type of the file at `path` from its extension: a null string when no file exists
// there, "application/octet-stream" without an extension or for an unknown one.
QString mimeTypeForFileAtPath(const QString& path);

} // namespace sv
