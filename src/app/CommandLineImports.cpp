#include "app/CommandLineImports.h"

#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

const QString kImportConnection = QStringLiteral("-importConnection");
const QString kImportPassphrase = QStringLiteral("-importPassphrase");
const QString kImportPrefs = QStringLiteral("-importPrefs");
const QString kImportPrefsPassphrase = QStringLiteral("-importPrefsPassphrase");
const QString kImportLp = QStringLiteral("-importLp");
const QString kImportLpSlot = QStringLiteral("-importLpSlot");

void warn(const QString& identifier, const QString& text) {
    showWarning(identifier, text);
}

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

CommandLineImporters& CommandLineImports::installed() {
    static CommandLineImporters importers;
    return importers;
}

void CommandLineImports::importConnections(const QStringList& args, const CommandLineImporters& importers) {
    for (qsizetype i = 0; i + 3 < args.size(); ++i) {
        if (args[i] != kImportConnection || args[i + 2] != kImportPassphrase)
            continue;
        const QString& path = args[i + 1];
        SV_LOG_INFO(QStringLiteral("Attempting to import connection from file: %1").arg(path));
        if (!fileExists(path)) {
            SV_LOG_ERROR(QStringLiteral("The file does not exist: %1").arg(path));
            continue;
        }
        if (importers.importConnection)
            importers.importConnection(path, args[i + 3]);
        else
            SV_LOG_ERROR(QStringLiteral("Connection files cannot be imported by this build: %1").arg(path));
    }
}

void CommandLineImports::importPreferences(const QStringList& args, const CommandLineImporters& importers) {
    for (qsizetype i = 0; i + 3 < args.size(); ++i) {
        if (args[i] != kImportPrefs)
            continue;
        const QString& path = args[i + 1];
        if (!path.endsWith(QStringLiteral(".svpref"))) {
            SV_LOG_ERROR(QStringLiteral("The file is not a .svpref file: %1").arg(path));
            warn(QStringLiteral("import.prefs.notSvpref"),
                 QStringLiteral("The preferences file is not a valid .svpref file, no preferences have been imported."));
            return;
        }
        SV_LOG_INFO(QStringLiteral("Attempting to import preferences from file: %1").arg(path));
        if (!fileExists(path)) {
            SV_LOG_ERROR(QStringLiteral("The file does not exist: %1").arg(path));
            warn(QStringLiteral("import.prefs.missing"),
                 QStringLiteral("The preferences file does not exist, no preferences have been imported."));
            continue;
        }
        if (importers.importPreferences)
            importers.importPreferences(path, args[i + 3]);
        else
            SV_LOG_ERROR(QStringLiteral("Preferences files cannot be imported by this build: %1").arg(path));
    }
}

void CommandLineImports::importLandingPages(const QStringList& args) {
    for (qsizetype i = 0; i + 3 < args.size(); ++i) {
        if (args[i] != kImportLp)
            continue;
        const QString& path = args[i + 1];
        const QString& slot = args[i + 3];
        if (!path.endsWith(QStringLiteral(".html"))) {
            SV_LOG_INFO(QStringLiteral("The file is not a .html file: %1").arg(path));
            warn(QStringLiteral("import.lp.notHtml"),
                 QStringLiteral("The landing page file is not a .html file, no landing page has been imported."));
            return;
        }
        SV_LOG_INFO(QStringLiteral("Attempting to import lp from file: %1 to slot: %2").arg(path, slot));
        if (!fileExists(path)) {
            SV_LOG_INFO(QStringLiteral("The file does not exist: %1").arg(path));
            warn(QStringLiteral("import.lp.missing"),
                 QStringLiteral("The landing page file does not exist, no landing page has been imported."));
            continue;
        }
        static const QStringList slots = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("4"), QStringLiteral("5")};
        const qsizetype index = slots.indexOf(slot);
        if (index < 0) {
            SV_LOG_INFO(QStringLiteral("Invalid slot: %1").arg(slot));
            warn(QStringLiteral("import.lp.invalidSlot"),
                 QStringLiteral("The given landing page slot is invalid, please use slot 1-5 to import a custom landing page."));
            return;
        }
        QFile file(path);
        QString text;
        bool readable = file.open(QIODevice::ReadOnly);
        if (readable) {
            const QByteArray bytes = file.readAll();
            text = QString::fromUtf8(bytes);
            // Bytes that are not UTF-8 do not survive the round trip: the file is refused.
            readable = file.error() == QFile::NoError && text.toUtf8() == bytes;
        }
        if (!readable) {
            const QString reason = file.error() == QFile::NoError
                                       ? QStringLiteral("The file is not valid UTF-8 text.")
                                       : file.errorString();
            SV_LOG_INFO(QStringLiteral("Invalid file: %1").arg(reason));
            warn(QStringLiteral("import.lp.unreadable"),
                 QStringLiteral("Unable to read data from the given landing page path: %1").arg(reason));
            return;
        }
        VXLandingPageService::saveCustomLandingPage(text, index);
        SV_LOG_INFO(QStringLiteral("Imported landing page %1 to slot %2").arg(path, slot));
    }
}

QList<std::function<void()>> CommandLineImports::tasks(const QStringList& args,
                                                       const CommandLineImporters& importers) {
    QList<std::function<void()>> out;
    if (args.contains(kImportConnection) && args.contains(kImportPassphrase))
        out << [args, importers] { importConnections(args, importers); };
    if (args.contains(kImportPrefs) && args.contains(kImportPrefsPassphrase))
        out << [args, importers] { importPreferences(args, importers); };
    if (args.contains(kImportLp) && args.contains(kImportLpSlot))
        out << [args] { importLandingPages(args); };
    return out;
}

} // namespace sv
