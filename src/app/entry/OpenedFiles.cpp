#include "app/entry/OpenedFiles.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"
#include "app/entry/ImportFlows.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QTimer>

namespace sv {

namespace {

struct ImportOffer {
    QString extension;
    QString identifier;
    QString question;
    void (*import)(const QString& path);
};

const ImportOffer kOffers[] = {
    {QStringLiteral("svconn"), QStringLiteral("openFiles.svconn"),
     QStringLiteral("Do you want to import the connection or upload the file?"),
     [](const QString& path) { ImportFlows::importConnectionWithFile(path); }},
    {QStringLiteral("svpref"), QStringLiteral("openFiles.svpref"),
     QStringLiteral("Do you want to import the preferences or upload the file?"),
     [](const QString& path) { ImportFlows::importPreferencesWithFile(path); }},
};

const ImportOffer* offerFor(const QString& path) {
    // The extension exactly as written: "SVPREF" is uploaded without a question.
    const QString extension = QFileInfo(path).suffix();
    for (const ImportOffer& offer : kOffers)
        if (offer.extension == extension)
            return &offer;
    return nullptr;
}

void upload(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    if (paths.size() > 1 &&
        UserDefaults::standard().boolForKey(QStringLiteral("zipMultipleFiles"))) {
        VXAppController::uploadZipped(paths, true);
        return;
    }
    VXAppController::uploadFiles(paths, true, true);
}

// Asks about the files from `index` on, one import offer at a time, then uploads what is left.
void walk(QStringList paths, qsizetype index) {
    for (; index < paths.size(); ++index) {
        const ImportOffer* offer = offerFor(paths[index]);
        if (!offer)
            continue;
        showWarning(offer->identifier, offer->question, {},
                    {QStringLiteral("Import"), QStringLiteral("Upload"), QStringLiteral("Cancel")},
                    [paths, index, offer](const AlertResponse& response) {
                        switch (response.buttonIndex) {
                        case 0:
                            offer->import(paths[index]);
                            return;
                        case 1:
                            walk(paths, index + 1);
                            return;
                        default:
                            return;
                        }
                    });
        return;
    }
    upload(paths);
}

} // namespace

void OpenedFiles::applicationOpenFiles(const QStringList& paths) {
    VXAppDelegate* delegate = VXAppDelegate::shared();
    if (delegate && !delegate->didFinishLaunching()) {
        SV_LOG_INFO(QStringLiteral("Application not yet launched, delaying action for 1s"));
        QTimer::singleShot(1000, delegate, [paths] { applicationOpenFiles(paths); });
        return;
    }
    walk(paths, 0);
}

} // namespace sv
