#include "app/AboutViewModel.h"

#include "app/AppVersion.h"
#include "app/DiagnosticsViewModel.h"
#include "app/VXAppDelegate.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QFile>
#include <QUrl>

namespace sv {

namespace {

const QString kCredits = QStringLiteral(":/app/about/Credits.html");
const QString kAcknowledgements = QStringLiteral(":/app/about/Acknowledgements.txt");

// The acknowledgements are opened by an outside program, so they need a real file.
QString acknowledgementsFile() {
    if (!QFile::exists(kAcknowledgements))
        return {};
    const auto folder = paths::temporaryFolder();
    if (!folder)
        return {};
    const QString target = *folder + QStringLiteral("Acknowledgements.txt");
    QFile::remove(target);
    if (!QFile::copy(kAcknowledgements, target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace

AboutViewModel::AboutViewModel(QObject* parent) : QObject(parent) {}

QString AboutViewModel::appName() const {
    return QStringLiteral("Skyvessel for Linux");
}

QString AboutViewModel::versionLine(const QString& shortVersion, const QString& build) {
    return QStringLiteral("Version %1 (Build %2)").arg(shortVersion, build);
}

QString AboutViewModel::versionLabel(const QString& shortVersion, const QString& build) {
    return QStringLiteral("Version %1 (%2)").arg(shortVersion, build);
}

QString AboutViewModel::appVersion() const {
    return versionLine(appversion::shortVersion(), appversion::buildNumber());
}

QString AboutViewModel::versionLabel() const {
    return versionLabel(appversion::shortVersion(), appversion::buildNumber());
}

QString AboutViewModel::appCopyright() const {
    return appversion::copyright();
}

QString AboutViewModel::appCredits() const {
    QFile file(kCredits);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString AboutViewModel::acknowledgementsPath() const {
    return QFile::exists(kAcknowledgements) ? kAcknowledgements : QString();
}

QString AboutViewModel::supportProfileText() const {
    return DiagnosticsViewModel::systemLines().join(QLatin1Char('\n'));
}

void AboutViewModel::showAcknowledgements() {
    const QString file = acknowledgementsFile();
    if (file.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Error: couldn't load the acknowledgements file"));
        return;
    }
    if (VXAppDelegate* delegate = VXAppDelegate::shared())
        delegate->openUrl(QUrl::fromLocalFile(file).toString());
}

void AboutViewModel::supportProfile() {
    if (VXAppDelegate* delegate = VXAppDelegate::shared())
        delegate->openLogFileDirectoryInFinder();
}

void AboutViewModel::supportProfileCopyToClipboard(const QString& text) {
    auto clipboard = Clipboard::shared();
    clipboard->clear();
    clipboard->setText(text);
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedVisibleChanged();
    }
}

} // namespace sv
