#include "settings/landing/SettingsLandingPageViewController.h"

#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/DateText.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/landing/LandingPageAddresses.h"
#include "settings/landing/LandingPageEditorModel.h"
#include "settings/landing/LandingPageTexts.h"
#include "settings/landing/LandingPreviewHtml.h"
#include "store/services/AppLogging.h"

#include <QLocale>
#include <QPointer>

namespace sv {

namespace {

namespace texts = landingpagetexts;

const QString kLandingPage = QStringLiteral("landingPage");
const QString kDefaultDesign = QStringLiteral("landingPageDefaultDesign");
const QString kCodePreview = QStringLiteral("codeHighlightPreview");
const QString kSegment = QStringLiteral("landingPageSelectedSegment");
constexpr int kNameLimit = 50;
constexpr int kEscape = 0x01000000; // Qt::Key_Escape

QString syncTimeKey(qint64 index) {
    return index == 0 ? QStringLiteral("sv_sync_lp_ts")
                      : QStringLiteral("sv_sync_lp_ts%1").arg(index);
}

} // namespace

LandingPageServices LandingPageServices::standard() {
    LandingPageServices services;
    services.urls = UrlOpener::shared();
    services.track = [](const QString& event, const QMap<QString, QString>& properties) {
        AppLogging::shared().track(event, properties);
    };
    services.syncAvailable = [] { return SyncFolder::shared().isSignedIn(); };
    services.lastSynced = [](qint64 index) -> std::optional<QDateTime> {
        const Result<Dict> values = SyncFolder::shared().values();
        if (!values)
            return std::nullopt;
        const QVariant when = values->value(syncTimeKey(index));
        if (!when.canConvert<QDateTime>() || !when.toDateTime().isValid())
            return std::nullopt;
        return when.toDateTime();
    };
    return services;
}

SettingsLandingPageViewController::SettingsLandingPageViewController(LandingPageServices services,
                                                                     QObject* parent)
    : WindowModel(texts::pageTitle(), QSize(640, 560), parent)
    , m_services(std::move(services))
    , m_editor(new LandingPageEditorModel(LandingPageEditorModel::Kind::Current, this)) {
    m_editorObserver =
        std::make_unique<ScopedObserver>(notes::showLandingPageEditor, [this](const Notification&) {
            // The design in use when it is a custom one, else the first.
            const qint64 chosen = VXLandingPageService::getCustomLandingPageType();
            customize(VXLandingPageService::getLandingPageType() == 0 && chosen >= 0 &&
                              chosen < kCustomCount
                          ? int(chosen)
                          : 0);
        });
    connect(m_editor, &LandingPageEditorModel::saved, this,
            &SettingsLandingPageViewController::updateStatus);
    const qint64 stored = UserDefaults::standard().integerForKey(kSegment);
    m_segment = stored == 1 ? 1 : 0;
    updateStatus();
    updateSegment();
}

SettingsLandingPageViewController::~SettingsLandingPageViewController() = default;

bool SettingsLandingPageViewController::landingPage() const {
    return SecureDefaults::standard().boolForKey(kLandingPage);
}

void SettingsLandingPageViewController::setLandingPage(bool on) {
    SecureDefaults::standard().setBool(kLandingPage, on);
    UserDefaults::standard().synchronize();
    updateStatus();
}

bool SettingsLandingPageViewController::codePreview() const {
    return UserDefaults::standard().boolForKey(kCodePreview);
}

void SettingsLandingPageViewController::setCodePreview(bool on) {
    UserDefaults::standard().setBool(kCodePreview, on);
    UserDefaults::standard().synchronize();
    updateStatus();
}

int SettingsLandingPageViewController::popupTemplate() const {
    return SecureDefaults::standard().boolForKey(kDefaultDesign) ? 1 : 0;
}

void SettingsLandingPageViewController::setPopupTemplate(int index) {
    SecureDefaults::standard().setBool(kDefaultDesign, index == 1);
    UserDefaults::standard().synchronize();
    updateStatus();
}

QStringList SettingsLandingPageViewController::popupTemplateItems() const {
    return {texts::defaultItem(), texts::customItem()};
}

bool SettingsLandingPageViewController::customizeEnabled() const {
    return landingPage() && popupTemplate() == 1;
}

QString SettingsLandingPageViewController::templateName(int number) {
    return texts::templateName(number);
}

void SettingsLandingPageViewController::updateStatus() {
    m_customNames.clear();
    m_customPictures.clear();
    for (int i = 0; i < kCustomCount; ++i) {
        m_customNames << VXLandingPageService::nameForCustomLandingPageType(i);
        m_customPictures << VXLandingPageService::previewImageForCustomLandingPage(i);
    }
    m_checkedTemplate = 0;
    m_checkedCustom = -1;
    const qint64 type = VXLandingPageService::getLandingPageType();
    if (type >= 1 && type <= kTemplateCount) {
        m_checkedTemplate = int(type);
    } else if (type == 0) {
        const qint64 custom = VXLandingPageService::getCustomLandingPageType();
        m_checkedCustom = custom >= 1 && custom < kCustomCount ? int(custom) : 0;
    }
    Q_EMIT statusChanged();
}

void SettingsLandingPageViewController::chooseTemplate(int number) {
    if (number < 1 || number > kTemplateCount)
        return;
    VXLandingPageService::setLandingPageType(number);
    updateStatus();
}

void SettingsLandingPageViewController::chooseCustom(int index) {
    if (index < 0 || index >= kCustomCount)
        return;
    VXLandingPageService::setLandingPageType(0);
    VXLandingPageService::setCustomLandingPageType(index);
    updateStatus();
}

void SettingsLandingPageViewController::selectedTypeChanged(int segment) {
    if (segment != 0 && segment != 1)
        return;
    UserDefaults::standard().setInteger(kSegment, segment);
    m_segment = segment;
    updateSegment();
}

void SettingsLandingPageViewController::setAvailableScreenHeight(int height) {
    m_screenHeight = height;
    updateSegment();
}

void SettingsLandingPageViewController::updateSegment() {
    hidePopover();
    const int wanted = m_segment == 0 ? kBuiltInHeight : kCustomHeight;
    const int limit = m_screenHeight > 0 ? int(m_screenHeight * 0.85) : 0;
    m_scrollViewElastic = limit > 0 && wanted > limit;
    m_scrollViewHeight = m_scrollViewElastic ? limit : wanted;
    Q_EMIT segmentChanged();
}

void SettingsLandingPageViewController::preview(int number) {
    const QString html = VXLandingPageService::htmlForTemplate(number);
    if (html.isEmpty())
        return;
    const bool same = m_previewTemplate == number;
    hidePopover();
    if (same)
        return;
    m_previewTemplate = number;
    m_popoverHtml = landingpreview::preparePreviewHTML(html);
    Q_EMIT popoverChanged();
}

void SettingsLandingPageViewController::hidePopover() {
    if (m_previewTemplate == 0)
        return;
    m_previewTemplate = 0;
    m_popoverHtml.clear();
    Q_EMIT popoverChanged();
}

bool SettingsLandingPageViewController::keyDown(int key) {
    if (!m_visible || key != kEscape || m_previewTemplate == 0)
        return false;
    hidePopover();
    return true;
}

void SettingsLandingPageViewController::viewWillAppear() {
    m_visible = true;
}

void SettingsLandingPageViewController::viewWillDisappear() {
    m_visible = false;
    if (m_editor->isOpen())
        m_editor->cancel();
    hidePopover();
}

void SettingsLandingPageViewController::viewSource(int number) {
    if (number >= 1 && number <= kTemplateCount && m_services.urls)
        m_services.urls->open(landingpageaddresses::templateSource(number));
}

void SettingsLandingPageViewController::helpAction() {
    if (m_services.urls)
        m_services.urls->open(landingpageaddresses::help());
}

void SettingsLandingPageViewController::communityAction() {
    if (m_services.urls)
        m_services.urls->open(landingpageaddresses::community());
}

void SettingsLandingPageViewController::customize(int index) {
    if (index < 0 || index >= kCustomCount)
        return;
    hidePopover();
    m_editingCustomType = index;
    Q_EMIT editingChanged();
    m_editor->open(index);
}

void SettingsLandingPageViewController::renameCustom(int index) {
    if (index < 0 || index >= kCustomCount)
        return;
    m_editingCustomType = index;
    Q_EMIT editingChanged();
    Alert alert;
    alert.identifier = QStringLiteral("landingPageRename");
    alert.title = texts::renameQuestion();
    alert.buttons = {texts::save(), texts::cancel()};
    alert.style = AlertStyle::Informational;
    alert.window = m_window;
    alert.textFieldPlaceholder = texts::defaultCustomName(index);
    alert.textFieldValue = VXLandingPageService::nameForCustomLandingPageType(index);
    // Headless, nobody typed: Cancel.
    alert.defaultButton = 1;
    QPointer<SettingsLandingPageViewController> self(this);
    AlertService::shared()->show(alert, [self, index](const AlertResponse& response) {
        if (self && response.buttonIndex == 0)
            self->applyRename(index, response.fieldText);
    });
}

void SettingsLandingPageViewController::applyRename(int index, const QString& name) {
    if (index < 0 || index >= kCustomCount)
        return;
    VXLandingPageService::setName(name.left(kNameLimit), index);
    updateStatus();
}

void SettingsLandingPageViewController::syncAction(int index) {
    if (index < 0 || index >= kCustomCount)
        return;
    if (!m_services.syncAvailable || !m_services.syncAvailable()) {
        Alert alert;
        alert.identifier = QStringLiteral("landingPageSyncUnavailable");
        alert.title = texts::notSignedIn();
        alert.buttons = {texts::close()};
        alert.window = m_window;
        AlertService::shared()->show(alert);
        return;
    }
    m_editingCustomType = index;
    Q_EMIT editingChanged();
    m_syncStatus = texts::lastSyncedPending();
    m_syncLoadEnabled = false;
    Q_EMIT syncMenuChanged();
    Q_EMIT syncMenuRequested(index);
    // The sync folder is outside input: its store is read off the main thread, and the menu
    // says "pending" until the answer is in.
    const QPointer<SettingsLandingPageViewController> self(this);
    const auto lastSynced = m_services.lastSynced;
    const quint64 generation = ++m_syncReadGeneration;
    dispatch::global(dispatch::QoS::Default, [self, lastSynced, index, generation] {
        const std::optional<QDateTime> when = lastSynced ? lastSynced(index) : std::nullopt;
        dispatch::main([self, when, generation] {
            if (!self || generation != self->m_syncReadGeneration)
                return;
            self->m_syncLoadEnabled = when.has_value();
            self->m_syncStatus =
                when ? texts::lastSynced(datetext::dateTime(*when)) : texts::lastSyncedNever();
            Q_EMIT self->syncMenuChanged();
        });
    });
}

void SettingsLandingPageViewController::openSheet(const QString& name) {
    bool ok = false;
    const int n = name.section(QLatin1Char('-'), 1).toInt(&ok);
    if (!ok)
        return;
    if (name.startsWith(QLatin1String("editor-")))
        customize(n);
    else if (name.startsWith(QLatin1String("preview-")))
        preview(n);
    else if (name.startsWith(QLatin1String("tab-")))
        selectedTypeChanged(n);
}

void SettingsLandingPageViewController::loadFromSync() {
    if (!m_services.loadDesign)
        return;
    QPointer<SettingsLandingPageViewController> self(this);
    m_services.loadDesign(m_editingCustomType, [self] {
        if (self)
            self->updateStatus();
    });
    trackSync(QStringLiteral("receive"));
}

void SettingsLandingPageViewController::saveToSync() {
    // The push writes the folder on a worker; until it has answered the menu offers no second.
    if (!m_services.pushDesign || m_pushing)
        return;
    m_pushing = true;
    Q_EMIT syncMenuChanged();
    const QPointer<SettingsLandingPageViewController> self(this);
    m_services.pushDesign(m_editingCustomType, [self] {
        if (!self)
            return;
        self->m_pushing = false;
        Q_EMIT self->syncMenuChanged();
    });
    trackSync(QStringLiteral("send"));
}

void SettingsLandingPageViewController::trackSync(const QString& type) {
    if (m_services.track)
        m_services.track(QStringLiteral("sync_landingpage"), {{QStringLiteral("type"), type}});
}

} // namespace sv
