#include "app/entry/EntryArguments.h"

#include "app/CommandLineImports.h"
#include "app/entry/OpenedFiles.h"
#include "app/entry/UrlSchemeHandler.h"
#include "platform/AlertService.h"
#include "platform/HandedFile.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <string>

namespace sv::entryarguments {

namespace {

const QStringList kImportSwitches = {QStringLiteral("-importConnection"),
                                     QStringLiteral("-importPrefs"), QStringLiteral("-importLp")};
const QStringList kPassphraseSwitches = {QStringLiteral("-importPassphrase"),
                                         QStringLiteral("-importPrefsPassphrase")};

// An opened file: a path (relative to the start's folder) or a file: URL of an existing file,
// absolute; empty for anything else. Whether it may be uploaded is checked after.
QString openedFile(const QString& argument, const QDir& base) {
    if (argument.startsWith(QLatin1Char('-')))
        return {};
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    const QFileInfo info(base, path);
    if (!info.exists() || info.isDir())
        return {};
    return info.absoluteFilePath();
}

} // namespace

qsizetype handle(const QStringList& arguments, qsizetype index, const QDir& base) {
    const QString& a = arguments[index];
    if (kImportSwitches.contains(a)) {
        // "SWITCH path SECOND value": run it now, as the first start would a second later.
        const QStringList slice = arguments.mid(index, 4);
        for (auto& task : CommandLineImports::tasks(slice, CommandLineImports::installed()))
            task();
        return slice.size();
    }
    if (UrlSchemeHandler::isOwnUrl(a)) {
        UrlSchemeHandler::shared().handleURL(a, UrlSchemeHandler::callerOfCurrentRequest());
        return 1;
    }
    QStringList files;
    qsizetype used = 0;
    for (qsizetype i = index; i < arguments.size(); ++i, ++used) {
        const QString path = openedFile(arguments[i], base);
        if (path.isEmpty())
            break;
        if (const Status taken = handedfile::check(path, handedfile::Folders::Refused); !taken) {
            SV_LOG_WARNING(QStringLiteral("Not opened: %1").arg(taken.error().message));
            AlertService::shared()->show(handedfile::refusalAlert(taken.error()));
            continue;
        }
        files << path;
    }
    if (!files.isEmpty())
        OpenedFiles::applicationOpenFiles(files);
    return used;
}

QStringList withoutImports(const QStringList& arguments) {
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (kImportSwitches.contains(arguments[i])) {
            i += 3;
            continue;
        }
        out << arguments[i];
    }
    return out;
}

QStringList withPassphrasesFromStandardInput(const QStringList& arguments) {
    QStringList out = arguments;
    for (qsizetype i = 0; i + 1 < out.size(); ++i) {
        if (!kPassphraseSwitches.contains(out[i]) || out[i + 1] != QLatin1String("-"))
            continue;
        std::string line;
        for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
            line.push_back(static_cast<char>(c));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out[i + 1] = QString::fromStdString(line);
    }
    return out;
}

} // namespace sv::entryarguments
