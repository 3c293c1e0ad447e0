#include "platform/Log.h"
#include "platform/ProcessRunner.h"
#include "store/services/AtomicFileWriter.h"
#include "upload/UploadConversions.h"

#include <QFileInfo>
#include <QStringList>
#include <cstring>

namespace sv::conversions {

namespace {

const QString kPathVariable = QStringLiteral("PATH");
// A login shell whose profile waits for something must not hold the upload for ever.
constexpr std::chrono::seconds kLoginShellTimeout{10};
// Markdown of an office document is far smaller than this; more is refused, not cut short.
constexpr qsizetype kMaximumMarkdownBytes = 512LL * 1024 * 1024;

// Only absolute folders: an empty or relative entry would search the current folder.
QString absoluteEntries(const QString& path) {
    QStringList kept;
    for (const QString& entry : path.split(QLatin1Char(':')))
        if (entry.startsWith(QLatin1Char('/')))
            kept.append(entry);
    return kept.join(QLatin1Char(':'));
}

QString processPath() {
    const QString path = absoluteEntries(QString::fromLocal8Bit(qgetenv("PATH")));
    return path.isEmpty() ? QStringLiteral("/usr/local/bin:/usr/bin:/bin") : path;
}

} // namespace

QString pathFromLoginShellOutput(const QByteArray& output, const QString& fallback) {
    // Profiles may print banners or messages before the echo: its line is the last one.
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (line.isEmpty())
            continue;
        const QString path = absoluteEntries(line);
        if (!path.isEmpty())
            return path;
        break;
    }
    return absoluteEntries(fallback);
}

QString shellPathFromLoginShell() {
    const QString override = QString::fromLocal8Bit(qgetenv("SV_LOGIN_SHELL_PATH"));
    if (!override.trimmed().isEmpty())
        return pathFromLoginShellOutput(override.toUtf8(), processPath());

    ProcessRequest request;
    request.program = QStringLiteral("/bin/bash");
    request.arguments = {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("echo $PATH")};
    request.timeout = kLoginShellTimeout;
    const Result<ProcessResult> result = ProcessRunner::run(request);
    if (!result) {
        SV_LOG_WARNING(QStringLiteral("The login shell could not be asked for its PATH: %1")
                           .arg(result.error().message));
        return processPath();
    }
    if (!result->succeeded()) {
        SV_LOG_WARNING(QStringLiteral("The login shell did not report its PATH (exit code %1)")
                           .arg(result->exitCode));
        return processPath();
    }
    return pathFromLoginShellOutput(result->standardOutput, processPath());
}

bool isCommandAvailable(const QString& command) {
    ProcessRequest request;
    request.program = QStringLiteral("/usr/bin/which");
    request.arguments = {command};
    request.environment.insert(kPathVariable, shellPathFromLoginShell());
    const Result<ProcessResult> result = ProcessRunner::run(request);
    if (!result)
        return false;
    return result->succeeded() && !result->standardOutput.trimmed().isEmpty();
}

Result<int> runMarkitdown(const QString& input, const QString& output) {
    ProcessRequest request;
    request.program = QStringLiteral("/usr/bin/env");
    // A name starting with "-" would be read as an option.
    const QString argument =
        input.startsWith(QLatin1Char('-')) ? QFileInfo(input).absoluteFilePath() : input;
    request.arguments = {QStringLiteral("markitdown"), argument};
    request.environment.insert(kPathVariable, shellPathFromLoginShell());
    request.maximumOutputBytes = kMaximumMarkdownBytes;
    const Result<ProcessResult> result = ProcessRunner::run(request);
    if (!result)
        return result.error();
    if (result->outputTruncated)
        return makeError(kErrorDomain, kConversionFailed,
                         QStringLiteral("markitdown produced more text than can be uploaded."));

    if (result->exitCode != 0 && !result->standardError.trimmed().isEmpty())
        SV_LOG_INFO(QStringLiteral("markitdown said: %1")
                        .arg(QString::fromUtf8(result->standardError.trimmed().right(2000))));

    // The output replaces an earlier file as a whole, so no tail of a longer earlier
    // conversion remains after it.
    AtomicFileWriter writer(output);
    const QByteArray& markdown = result->standardOutput;
    if (!writer.isOpen() || !writer.write(markdown.constData(), markdown.size()) ||
        !writer.commit())
        return makeError(kErrorDomain, kWriteFailed,
                         QStringLiteral("The converted document could not be saved to \"%1\": %2")
                             .arg(output, QString::fromLocal8Bit(std::strerror(writer.error()))),
                         {{QStringLiteral("path"), output}});
    return result->exitCode;
}

} // namespace sv::conversions
