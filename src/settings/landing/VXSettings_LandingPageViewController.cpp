#include "settings/landing/VXSettings_LandingPageViewController.h"

#include "links/VXLandingPageService.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/landing/LandingPageAddresses.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/legacy/OlderSettingsNotes.h"
#include "settings/legacy/OlderSettingsTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sv {

namespace {
namespace texts = landingpagetexts;
const QString kLandingPage = QStringLiteral("landingPage");
const QString kDefaultDesign = QStringLiteral("landingPageDefaultDesign");
const QString kLegacyName = QStringLiteral("Skyvessel-LandingPage.html");
} // namespace

VXSettings_LandingPageViewController::VXSettings_LandingPageViewController(
    std::shared_ptr<UrlOpener> urls, QString legacyFolder, QObject* parent)
    : WindowModel(oldersettingstexts::paneTitle(4), QSize(560, 300), parent)
    , m_urls(std::move(urls))
    , m_legacyFolder(std::move(legacyFolder))
    , m_editor(new LandingPageEditorModel(LandingPageEditorModel::Kind::Older, this))
    , m_reveal([](const QString& path) { filemanager::revealFile(path); }) {
    m_editorObserver = std::make_unique<ScopedObserver>(
        notes::showLandingPageEditor, [this](const Notification&) { openEditPanel(); });
    // awakeFromNib.
    const bool on = landingPageSwitch();
    m_previewEnabled = on;
    m_matrixEnabled = on;
    m_opacity = on ? 1.0 : 0.0;
    m_origin = on ? QPointF(20, 4) : QPointF(20, -2);
    const bool custom = SecureDefaults::standard().boolForKey(kDefaultDesign);
    m_editEnabled = custom;
    m_tag = custom ? 0 : 1;
}

VXSettings_LandingPageViewController::~VXSettings_LandingPageViewController() = default;

std::shared_ptr<UrlOpener> VXSettings_LandingPageViewController::urls() const {
    return m_urls ? m_urls : UrlOpener::shared();
}

bool VXSettings_LandingPageViewController::landingPageSwitch() const {
    return SecureDefaults::standard().boolForKey(kLandingPage);
}

QString VXSettings_LandingPageViewController::switchLabel() const {
    return texts::enableSwitch();
}

QString VXSettings_LandingPageViewController::designLabel() const {
    return texts::designChoiceLabel();
}

void VXSettings_LandingPageViewController::saveMultiSelect() {
    m_editEnabled = m_tag != 1;
    SecureDefaults::standard().setBool(kDefaultDesign, m_tag != 1);
    UserDefaults::standard().synchronize();
    NotificationCenter::defaultCenter().post(notes::closeLandingPagePreviewPopover);
}

void VXSettings_LandingPageViewController::setLandingPageSwitch(bool on) {
    saveMultiSelect();
    m_matrixEnabled = on;
    m_previewEnabled = on;
    m_editEnabled = on;
    m_opacity = on ? 1.0 : 0.0;
    m_origin = on ? QPointF(20, 4) : QPointF(20, -2);
    SecureDefaults::standard().setBool(kLandingPage, on);
    UserDefaults::standard().synchronize();
    Q_EMIT stateChanged();
}

void VXSettings_LandingPageViewController::setLandingPageDesign(int tag) {
    if (tag != 0 && tag != 1)
        return;
    m_tag = tag;
    saveMultiSelect();
    Q_EMIT stateChanged();
}

void VXSettings_LandingPageViewController::openEditPanel() {
    m_editor->open(0);
}

QString VXSettings_LandingPageViewController::legacyFilePath() const {
    const QString folder = m_legacyFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : m_legacyFolder;
    return folder + QLatin1Char('/') + kLegacyName;
}

void VXSettings_LandingPageViewController::editHTMLfile() {
    const QString file = legacyFilePath();
    if (!QFileInfo::exists(file)) {
        // Made only when no file is there, so that a design the user keeps there is never
        // replaced, even by a second pane racing this one.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile made(file);
        const QByteArray blank = VXLandingPageService::blankTemplate().toUtf8();
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            made.write(blank) != blank.size() || !made.flush()) {
            SV_LOG_WARNING(QStringLiteral("The landing page file %1 could not be made: %2")
                               .arg(file, made.errorString()));
            if (made.isOpen() && made.size() != blank.size())
                made.remove();
        }
    }
    if (m_reveal)
        m_reveal(file);
}

void VXSettings_LandingPageViewController::helpAction() {
    urls()->open(landingpageaddresses::help());
}

void VXSettings_LandingPageViewController::themesWebsite() {
    urls()->open(landingpageaddresses::themes());
}

void VXSettings_LandingPageViewController::openLandingPageGeneratorAction() {
    urls()->open(landingpageaddresses::generator());
}

} // namespace sv
