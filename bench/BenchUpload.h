#pragma once

// The harness the upload benchmark programs share: a headless start (a memory keyring and a
// fresh application secret), the context the preparation stages would hand a branch for a
// file sent unchanged, and one upload driven through its registered branch to its end.

#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>

namespace sv::bench {

// Secrets in memory and a new application secret: the program needs no desktop session.
inline std::shared_ptr<MemoryKeyring> startHeadless() {
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    return keyring;
}

// The context for `path`, neither converted nor encrypted, under the connection key "bench".
inline UploadContext fileContext(const QString& path, const QString& uploadMethod) {
    const QFileInfo file(path);
    UploadContext c;
    c.givenPath = file.absoluteFilePath();
    c.originalFilename = file.fileName();
    c.convertedPath = c.givenPath;
    c.pathToUpload = c.givenPath;
    c.preparedName = file.completeBaseName();
    c.extension = file.suffix();
    c.connectionKey = QStringLiteral("bench");
    c.uploadMethod = uploadMethod;
    c.fileSize = file.size();
    c.flags.shortener = false;
    return c;
}

struct UploadOutcome {
    bool ok = false;
    QString uploadedTo; // the payload's "uploadedTo"
    double seconds = 0; // from handing the file to the branch to the end of the upload
};

// Hands `context` to the branch registered for its method and runs the event loop until the
// upload ends: a recorded end is a success, the error icon a failure. Nothing when no branch
// is registered for the method.
inline std::optional<UploadOutcome> runUpload(const UploadContext& context) {
    auto branch = UploadBranchRegistry::shared().branchFor(context.uploadMethod);
    if (!branch)
        return std::nullopt;
    UploadOutcome outcome;
    bool ended = false;
    QElapsedTimer timer;
    UploadCompletion::setUploadEndHandler([&](const Dict& payload) {
        outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
        outcome.uploadedTo = payload.value(QStringLiteral("uploadedTo")).toString();
        ended = true;
        QCoreApplication::quit();
        return UploadCompletion::UploadEndHandler::result_type();
    });
    NotificationCenter::defaultCenter().addObserver(
        notes::setStatusMenubarIcon, [](const Notification& n) {
            if (n.userInfo.value(QStringLiteral("iconName")).toString() ==
                QLatin1String("menu-error"))
                QCoreApplication::exit(1);
        });
    timer.start();
    (*branch)(VXSSHUpload::create(), context);
    const int loop = QCoreApplication::exec();
    outcome.ok = ended && loop == 0;
    return outcome;
}

// runUpload, then on success the remote path and, with `withSeconds`, the seconds on a second
// line. The exit status: 0 after a success, 1 after a failure, 2 without a branch.
inline int uploadAndReport(const UploadContext& context, bool withSeconds = false) {
    const std::optional<UploadOutcome> outcome = runUpload(context);
    if (!outcome)
        return 2;
    if (!outcome->ok)
        return 1;
    if (withSeconds)
        std::printf("%s\n%.6f\n", qPrintable(outcome->uploadedTo), outcome->seconds);
    else
        std::printf("%s\n", qPrintable(outcome->uploadedTo));
    return 0;
}

} // namespace sv::bench
