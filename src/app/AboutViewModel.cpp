#include "app/AboutViewModel.h"

#include "app/AppVersion.h"
#include "app/DiagnosticsViewModel.h"
#include "app/MakerAddresses.h"
#include "app/ShellTexts.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QUrl>

namespace sv {

namespace {

const QString kCredits = QStringLiteral(":/app/about/Credits.html");
const QString kAcknowledgements = QStringLiteral(":/app/about/Acknowledgements.txt");

// A resource opened by an outside program needs a real file: a copy in the private temporary
// folder, readable by the user only.
QString resourceFile(const QString& resource, const QString& name) {
    if (!QFile::exists(resource))
        return {};
    const auto folder = paths::temporaryFolder();
    if (!folder)
        return {};
    const QString target = *folder + name;
    QFile::remove(target);
    if (!QFile::copy(resource, target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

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

AboutViewModel::AboutViewModel(ShellServices services, QObject* parent)
    : WindowModel(shelltexts::aboutTitle(), QSize(420, 440), parent)
    , m_services(std::move(services))
    , m_supportPanel(new WindowModel(shelltexts::supportProfile(), QSize(480, 280), this)) {}

QString AboutViewModel::appName() {
    return QStringLiteral("Skyvessel for Linux");
}

QString AboutViewModel::versionLine(const QString& shortVersion, const QString& build) {
    return QStringLiteral("Version %1 (Build %2)").arg(shortVersion, build);
}

QString AboutViewModel::versionLabel(const QString& shortVersion, const QString& build) {
    return QStringLiteral("Version %1 (%2)").arg(shortVersion, build);
}

QString AboutViewModel::appVersion() {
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

QString AboutViewModel::acknowledgementsTitle() const {
    return shelltexts::acknowledgements();
}

QString AboutViewModel::logFilesTitle() const {
    return shelltexts::logFiles();
}

QString AboutViewModel::supportProfileTitle() const {
    return shelltexts::supportProfile();
}

QString AboutViewModel::closeTitle() const {
    return shelltexts::close();
}

QString AboutViewModel::copyTitle() const {
    return shelltexts::copyToClipboard();
}

QString AboutViewModel::copiedText() const {
    return shelltexts::copiedToClipboard();
}

void AboutViewModel::showAcknowledgements() {
    const QString file = acknowledgementsFile();
    if (file.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Error: couldn't load the acknowledgements file"));
        return;
    }
    if (m_services.urls)
        m_services.urls->open(QUrl::fromLocalFile(file));
}

void AboutViewModel::supportProfile() {
    if (m_services.showLogFiles)
        m_services.showLogFiles();
}

void AboutViewModel::openSupportProfile() {
    const QString text = DiagnosticsViewModel::systemLines().join(QLatin1Char('\n'));
    if (text != m_supportProfileText) {
        m_supportProfileText = text;
        Q_EMIT supportProfileTextChanged();
    }
    Q_EMIT supportProfileRequested();
}

void AboutViewModel::supportProfileCopyToClipboard(const QString& text) {
    if (m_services.clipboard) {
        m_services.clipboard->clear();
        m_services.clipboard->setText(text);
    }
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedVisibleChanged();
    }
}

QString AboutViewModel::licenceTitle() const {
    return shelltexts::licence();
}

QString AboutViewModel::agreementTitle() const {
    return shelltexts::agreement();
}

QStringList AboutViewModel::linkTitles() {
    return shelltexts::aboutLinkTitles();
}

QString AboutViewModel::linkAddress(int link) {
    switch (link) {
    case 0:
        return makeraddresses::website();
    case 1:
        return makeraddresses::twitter();
    case 2:
        return makeraddresses::supportTicket();
    case 3:
        return makeraddresses::newsletter();
    case 4:
        return makeraddresses::community();
    case 5:
        return makeraddresses::reddit();
    default:
        return {};
    }
}

void AboutViewModel::licenseAction() {
    const QString file = resourceFile(kCredits, QStringLiteral("Credits.html"));
    if (file.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Error: couldn't load the credits file"));
        return;
    }
    if (m_services.urls)
        m_services.urls->open(QUrl::fromLocalFile(file));
}

void AboutViewModel::openLink(int link) {
    const QString address = linkAddress(link);
    if (!address.isEmpty() && m_services.urls)
        m_services.urls->open(address);
}

} // namespace sv
