#include "app/entry/ControlGrants.h"

#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace sv::controlgrants {

namespace {

const QString kSwitchKey = QStringLiteral("externalAppIsAllowedToControlSkyvessel");
const QString kEarlierKey =
    QStringLiteral("externalAppIsAllowedToControlSkyvessel_allowedBundleIdentifiers");
const QString kGrantsKey = QStringLiteral("externalAppIsAllowedToControlSkyvessel_allowedActions");

const QString kCaller = QStringLiteral("caller");
const QString kAction = QStringLiteral("action");
const QString kFolder = QStringLiteral("folder");
const QString kUpload = QStringLiteral("upload");

const QStringList kActions = {
    QStringLiteral("capture-fullscreen"), QStringLiteral("capture-selection"),
    QStringLiteral("capture-pretty"),     QStringLiteral("capture-recording"),
    QStringLiteral("shorten-url"),        kUpload,
};

bool isOwnCaller(const CallerIdentity& caller) {
    return CallerIdentification::isOwnProgram(caller.name) ||
           CallerIdentification::isOwnProgram(caller.bundleIdentifier);
}

bool grantable(const ControlRequest& r) {
    return r.caller.identified() && kActions.contains(r.action) && !isOwnCaller(r.caller);
}

bool switchedOn() {
    return SecureDefaults::standard().boolForKey(kSwitchKey);
}

// The folder a grant for the upload of `file` names: the real folder of a regular file.
QString folderOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.isAbsolute() || !info.isFile())
        return {};
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QString() : QFileInfo(real).absolutePath();
}

Dict grantOf(const ControlRequest& r, const QString& folder) {
    Dict grant{{kCaller, r.caller.bundleIdentifier}, {kAction, r.action}};
    if (r.action == kUpload)
        grant.insert(kFolder, folder);
    return grant;
}

} // namespace

QString actionOf(const QString& path) {
    if (path.startsWith(QLatin1String("/action/upload")))
        return kUpload;
    const QString action = path.startsWith(QLatin1String("/action/")) ? path.mid(8) : QString();
    return action != kUpload && kActions.contains(action) ? action : QString();
}

QString uploadFolder(const QString& file) {
    const QString folder = folderOf(file);
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return {};
    // Home itself and every folder above it hold far more than what one upload showed.
    const QString home = QFileInfo(paths::home()).canonicalFilePath();
    if (!home.isEmpty() && (folder == home || home.startsWith(folder + QLatin1Char('/'))))
        return {};
    // Hidden folders hold settings, keys and caches, not what is shared.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('.')))
            return {};
    return folder;
}

bool allows(const ControlRequest& r) {
    if (!grantable(r) || !switchedOn())
        return false;
    const QString folder = r.action == kUpload ? uploadFolder(r.file) : QString();
    if (r.action == kUpload && folder.isEmpty())
        return false;
    const Dict wanted = grantOf(r, folder);
    for (const QVariant& v : UserDefaults::standard().arrayForKey(kGrantsKey))
        if (v.toMap() == wanted)
            return true;
    if (r.action == kUpload)
        return false;
    for (const QVariant& v : UserDefaults::standard().arrayForKey(kEarlierKey))
        if (v.typeId() == QMetaType::QString && v.toString() == r.caller.bundleIdentifier)
            return true;
    return false;
}

bool offeredOnceSwitchedOn(const ControlRequest& r) {
    return grantable(r) && (r.action != kUpload || !uploadFolder(r.file).isEmpty());
}

bool mayAllowAlways(const ControlRequest& r) {
    return switchedOn() && offeredOnceSwitchedOn(r);
}

void allowAlways(const ControlRequest& r) {
    if (!mayAllowAlways(r))
        return;
    const Dict grant = grantOf(r, r.action == kUpload ? uploadFolder(r.file) : QString());
    UserDefaults::standard().update([&grant](Dict& values) {
        List grants = values.value(kGrantsKey).toList();
        if (!grants.contains(grant))
            grants << grant;
        values.insert(kGrantsKey, grants);
        return Status{};
    });
}

void reset() {
    UserDefaults::standard().setObject(kEarlierKey, List{});
    UserDefaults::standard().remove(kGrantsKey);
}

} // namespace sv::controlgrants
