#pragma once

// The content conversions of the upload preparation: HEIC to JPEG, Markdown to HTML, Office
// documents to Markdown through the markitdown program, and the image optimiser's client.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace sv::conversions {

inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.conversions");

// Decodes the HEIC image (orientation and other transformations applied) and writes it as JPEG
// to `output` through a temporary file in the same folder renamed into place, so a failed
// write never leaves a partial file under that name; a file already there is left as it was
// and is not the result (the caller stops on the error). An
// unreadable image is an Error with code kUnreadableImage (the caller uploads the original);
// a failed write is an Error with code kWriteFailed (the caller stops).
inline constexpr int kUnreadableImage = 1;
inline constexpr int kWriteFailed = 2;
// A text file that cannot be read, and a conversion or program that failed.
inline constexpr int kUnreadableFile = 3;
inline constexpr int kConversionFailed = 4;
Status heicToJpeg(const QString& source, const QString& output);

// Reads a text file, detecting its encoding: a UTF-8, UTF-16 or UTF-32 byte-order mark, else
// valid UTF-8, else Windows-1252 (Latin-1 with printable characters in 0x80-0x9F).
Result<QString> readTextDetectingEncoding(const QString& path);
// GitHub-flavoured Markdown to an HTML fragment; raw HTML in the source is not passed through.
Result<QString> markdownToHtml(const QString& markdown);

// The PATH of the user's login shell: the last non-empty line that "/bin/bash -l -c 'echo $PATH'"
// prints, with empty and relative entries dropped; the process's own PATH when that fails.
// $SV_LOGIN_SHELL_PATH, when set and not empty, is taken instead of asking the shell (for tests
// and diagnosis: a login shell of root resets PATH in /etc/profile).
QString shellPathFromLoginShell();
// The PATH read from the output of that shell, or `fallback` (cleaned the same way) when the
// output holds no absolute folder.
QString pathFromLoginShellOutput(const QByteArray& output, const QString& fallback);
// "/usr/bin/which COMMAND" with that PATH answers with a path and exit status 0.
bool isCommandAvailable(const QString& command);
// Runs "/usr/bin/env markitdown INPUT" with that PATH and writes its standard output to
// `output` (replacing an earlier file). The exit status, or an Error when it could not run or
// the output could not be written.
Result<int> runMarkitdown(const QString& input, const QString& output);

// The image optimiser. On Linux there is none unless one is registered, so uploads take the
// not-available road. The default client answers false at once instead of waiting: nothing
// could answer in the meantime.
struct ClopResult {
    QString path;
    qint64 sizeBefore = 0;
    qint64 sizeAfter = 0;
};

class ClopClient {
public:
    virtual ~ClopClient() = default;
    // Waits at most `seconds` for the optimiser to answer.
    virtual bool waitUntilAvailable(int seconds);
    virtual Result<ClopResult> optimise(const QString& path);

    // The registered client (the default one until setShared is called; nullptr restores it).
    // Safe to call from any thread.
    static std::shared_ptr<ClopClient> shared();
    static void setShared(std::shared_ptr<ClopClient> client);
};

} // namespace sv::conversions
