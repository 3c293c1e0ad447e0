#include "connections/wizard/WizardWindowController.h"

#include "connections/wizard/WizardChooserModel.h"
#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "connections/wizard/WizardPageFactory.h"
#include "connections/wizard/WizardTexts.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

namespace sv {

namespace {

struct TagPage {
    const char* tag;
    const char* page;
};

// Provider tag → page, looked up top to bottom.
constexpr TagPage kTags[] = {
    {"s3", "WizardS3"},
    {"b2", "WizardB2"},
    {"ftp", "WizardFTP"},
    {"webdav", "WizardWebdav"},
    {"fastmail", "WizardFastmail"},
    {"nextcloud", "WizardNextcloud"},
    {"rackspace", "WizardRackspace"},
    {"azure", "WizardAzure"},
    {"dropbox", "WizardDropbox"},
    {"onedrive", "WizardOneDrive"},
    {"box", "WizardBox"},
    {"we", "WizardWetransfer"},
    {"pcloud", "WizardPcloud"},
    {"icloud", "WizardiCloud"},
    {"scp", "WizardSCP"},
    {"api", "WizardAPI"},
    {"scp-new", "WizardSCPNew"},
    {"sftp", "WizardSFTP"},
    {"minio", "WizardMinio"},
    {"googlecloud", "WizardGoogleCloud"},
    {"alibaba", "WizardAlibaba"},
    {"idrivee2", "WizardIDrive"},
    {"spaces", "WizardSpaces"},
    {"contabo", "WizardContabo"},
    {"scaleway", "WizardScaleway"},
    {"hetzner", "WizardHetzner"},
    {"mega", "WizardMega"},
    {"bunny", "WizardBunny"},
    {"linode", "WizardLinode"},
    {"customs3", "WizardCustomS3"},
    {"drive2", "WizardDrive2"},
    {"filebase", "WizardFilebase"},
    {"imgbb", "WizardImgbb"},
    {"vgy", "WizardVgy"},
    {"horizon", "WizardHorizon"},
    {"koofr", "WizardKoofr"},
    {"kdrive", "WizardKDrive"},
    {"zoho", "WizardZoho"},
    {"lensdump", "WizardLensdump"},
    {"flickr", "WizardFlickr"},
    {"imgur", "WizardImgur"},
};

const QString kImport = QStringLiteral("import");

} // namespace

std::optional<QString> WizardWindowController::pageForTag(const QString& tag) {
    for (const TagPage& row : kTags)
        if (tag == QLatin1String(row.tag))
            return QString::fromLatin1(row.page);
    return std::nullopt;
}

QStringList WizardWindowController::tags() {
    QStringList out;
    for (const TagPage& row : kTags)
        out << QString::fromLatin1(row.tag);
    out << kImport;
    return out;
}

WizardWindowController::WizardWindowController(QObject* parent)
    : WindowModel(wizardtexts::windowTitle(), QSize(860, 600), parent) {
    const auto observe = [this](const QString& name,
                                std::function<void(const Notification&)> handler) {
        m_observers.push_back(std::make_unique<ScopedObserver>(name, std::move(handler)));
    };
    observe(notes::kWizardSegueCloudLogin,
            [this](const Notification&) { showPage(wizardpages::cloudLogin); });
    observe(notes::kWizardSegueCustomCloudSelection,
            [this](const Notification&) { showChooser(true); });
    observe(notes::kWizardSegueIntro, [this](const Notification&) { showChooser(false); });
    observe(notes::kWizardSegueSuccess, [this](const Notification&) { finish(); });
    observe(notes::kWizardClose, [this](const Notification&) {
        NotificationCenter::defaultCenter().post(notes::ShowPopover);
        closeWizard();
    });
    observe(notes::kWizardSegueCustomCloudSelectionPerform, [this](const Notification& n) {
        perform(dict::getString(n.userInfo, QStringLiteral("tag")));
    });
    observe(notes::kWizardSegueCreateConnection, [this](const Notification& n) {
        showPage(dict::getString(n.userInfo, QStringLiteral("id")));
    });
    showChooser(false);
}

WizardWindowController::~WizardWindowController() = default;

void WizardWindowController::reset() {
    showChooser(false);
}

void WizardWindowController::setContent(const QString& identifier, QObject* model) {
    QObject* previous = m_content;
    m_content = model;
    m_pageIdentifier = identifier;
    m_page = qobject_cast<WizardManageConnectionViewController*>(model);
    m_chooser = qobject_cast<WizardChooserModel*>(model);
    m_success = qobject_cast<WizardSuccessViewController*>(model);
    Q_EMIT pageChanged();
    // Replacing the content lets the previous page go (once its widget let go of it).
    if (previous)
        previous->deleteLater();
}

void WizardWindowController::showChooser(bool centre) {
    auto* chooser = new WizardChooserModel(this);
    connect(chooser->sidebar(), &WizardIntroSidebarViewController::closeWindowRequested, this,
            &WizardWindowController::closeWizard);
    SV_LOG_INFO(QStringLiteral("The wizard shows the chooser"));
    setContent(wizardpages::chooser, chooser);
    if (centre)
        Q_EMIT centreRequested();
}

void WizardWindowController::showPage(const QString& identifier) {
    WizardManageConnectionViewController* page = WizardPageFactory::create(identifier, this);
    if (!page) {
        SV_LOG_INFO(QStringLiteral("The wizard has no page %1").arg(identifier));
        return;
    }
    SV_LOG_INFO(QStringLiteral("The wizard shows the page %1").arg(identifier));
    setContent(identifier, page);
    Q_EMIT centreRequested();
}

void WizardWindowController::perform(const QString& tag) {
    if (tag == kImport) {
        wizardhooks::importConnection();
        closeWizard();
        return;
    }
    if (const auto page = pageForTag(tag))
        NotificationCenter::defaultCenter().post(notes::kWizardSegueCreateConnection,
                                                 {{QStringLiteral("id"), *page}});
}

void WizardWindowController::finish() {
    auto& center = NotificationCenter::defaultCenter();
    center.post(notes::ReloadConnectionsTable);
    center.post(notes::ScrollConnectionsTableToBottom);
    if (wizardhooks::flags().skipSuccess) {
        closeWizard();
        return;
    }
    setContent(wizardpages::success, new WizardSuccessViewController(this));
}

void WizardWindowController::closeWizard() {
    close();
}

} // namespace sv
