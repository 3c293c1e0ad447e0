#include "settings/legacy/VXSettings_UploadsViewController.h"

#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/legacy/OlderMediaPanesTexts.h"
#include "settings/legacy/OlderSettingsTexts.h"

namespace sv {

namespace {

namespace texts = oldermediatexts;

// Encrypted keys.
const QString kMarkdown = QStringLiteral("markdown");
const QString kCopyBeforeComplete = QStringLiteral("copyBeforeComplete");
const QString kAskForConnection = QStringLiteral("alwaysAskForConnection");
const QString kRandomize = QStringLiteral("randomizeFilenames");
const QString kRandomLength = QStringLiteral("randomizeFilenamesLength");
const QString kShortener = QStringLiteral("shortener");
const QString kShortenerCustom = QStringLiteral("shortenerCustom");
const QString kShortenerTezlo = QStringLiteral("shortenerTezlo");
const QString kEndpoint = QStringLiteral("shortenerEndpoint");
const QString kParameter = QStringLiteral("shortenerParameter");
const QString kMethod = QStringLiteral("shortenerMethod");
// Plain keys.
const QString kZone = QStringLiteral("zone");
const QString kHash = QStringLiteral("appendFilehash");
const QString kZoneSize = QStringLiteral("zoneSize");
const QString kZonePosition = QStringLiteral("zonePosition");

// Help articles of the user guide.
const QString kZoneHelp = QStringLiteral("/how-to/how-to-use-the-drop-zone.html");
const QString kHashHelp = QStringLiteral("/how-to/how-to-use-integrity-hashes.html");
const QString kShortenerHelp = QStringLiteral("/how-to/how-to-set-up-a-custom-url-shortener.html");

// The item a stored value shows: the value when the pop-up has that item, else `fallback`.
int shownItem(qint64 stored, qsizetype count, int fallback = 0) {
    return stored >= 0 && stored < count ? int(stored) : fallback;
}

bool storableLength(qint64 length) {
    return length >= 1 && length <= VXSettings_UploadsViewController::kShortLengthMax;
}

} // namespace

VXSettings_UploadsViewController::VXSettings_UploadsViewController(SettingsPageServices services,
                                                                   QObject* parent)
    : WindowModel(oldersettingstexts::paneTitle(2), QSize(560, 460), parent)
    , m_services(std::move(services)) {
    awakeFromNib();
}

VXSettings_UploadsViewController::~VXSettings_UploadsViewController() = default;

QStringList VXSettings_UploadsViewController::randomizeSelectItems() {
    return texts::randomizeItems();
}
QStringList VXSettings_UploadsViewController::shortenerSelectItems() {
    return texts::shortenerItems();
}
QStringList VXSettings_UploadsViewController::shortenerMethodItems() {
    return texts::methodItems();
}
QStringList VXSettings_UploadsViewController::zoneSizeSelectItems() {
    return texts::zoneSizeItems();
}
QStringList VXSettings_UploadsViewController::zonePositionSelectItems() {
    return texts::zonePositionItems();
}

QString VXSettings_UploadsViewController::randomPartLength() const {
    return texts::randomPartLength(m_shownLength);
}

void VXSettings_UploadsViewController::awakeFromNib() {
    const SecureDefaults& secure = m_services.stores.secure;
    const UserDefaults& plain = m_services.stores.plain;
    // Stored 5 ("Mnemonic") and 6 ("UUID") have no item here: they show the first one and stay
    // stored until another item is chosen.
    const qint64 randomize = secure.integerForKey(kRandomize);
    m_randomize = randomize >= 1 && randomize <= 4 ? int(randomize) : 0;
    m_zonePosition =
        shownItem(plain.integerForKey(kZonePosition), texts::zonePositionItems().size());
    m_zoneSize = shownItem(plain.integerForKey(kZoneSize), texts::zoneSizeItems().size());
    m_markdown = secure.boolForKey(kMarkdown);
    m_copyBeforeComplete = secure.boolForKey(kCopyBeforeComplete);
    m_askForConnection = secure.boolForKey(kAskForConnection);
    m_zone = plain.boolForKey(kZone);
    m_hash = plain.boolForKey(kHash);
    m_method = shownItem(secure.integerForKey(kMethod), texts::methodItems().size(), -1);
    if (secure.boolForKey(kShortener))
        m_shortener = secure.boolForKey(kShortenerCustom)  ? 3
                      : secure.boolForKey(kShortenerTezlo) ? 2
                                                           : 1;
    else
        m_shortener = 0;
    m_endpoint = secure.stringForKey(kEndpoint);
    m_parameter = secure.stringForKey(kParameter);
    // The label shows the stored length as it is (0 too); the slider only a length it can store.
    m_shownLength = secure.integerForKey(kRandomLength);
    m_slider = storableLength(m_shownLength) ? int(m_shownLength) : kShownLengthFallback;
    Q_EMIT valuesChanged();
}

void VXSettings_UploadsViewController::storeSecure(const QString& key, const QVariant& value) {
    if (const Status stored = m_services.stores.secure.setObject(key, value); !stored)
        SV_LOG_ERROR(QStringLiteral("Could not store %1: %2").arg(key, stored.error().message));
}

void VXSettings_UploadsViewController::storeSecureBool(const QString& key, bool value) {
    storeSecure(key, value);
}

void VXSettings_UploadsViewController::synchronize() {
    if (const Status synced = m_services.stores.plain.synchronize(); !synced)
        SV_LOG_ERROR(synced.error().message);
    Q_EMIT valuesChanged();
}

void VXSettings_UploadsViewController::saveMarkdown(bool on) {
    m_markdown = on;
    storeSecureBool(kMarkdown, on);
    synchronize();
}

void VXSettings_UploadsViewController::hashAction(bool on) {
    m_hash = on;
    m_services.stores.plain.setBool(kHash, on);
    synchronize();
}

void VXSettings_UploadsViewController::copyBeforeCompleteAction(bool on) {
    m_copyBeforeComplete = on;
    storeSecureBool(kCopyBeforeComplete, on);
    synchronize();
}

void VXSettings_UploadsViewController::askForConnectionAction(bool on) {
    m_askForConnection = on;
    storeSecureBool(kAskForConnection, on);
    synchronize();
}

void VXSettings_UploadsViewController::zoneAction(bool on) {
    // The desktop has no accessibility trust to ask for: the zone reads drags through X11.
    m_zone = on;
    m_services.stores.plain.setBool(kZone, on);
    synchronize();
}

void VXSettings_UploadsViewController::saveZoneSize(int item) {
    if (item < 0 || item >= texts::zoneSizeItems().size())
        return;
    m_zoneSize = item;
    m_services.stores.plain.setInteger(kZoneSize, item);
    synchronize();
    if (m_services.invalidateDraggingWindow)
        m_services.invalidateDraggingWindow();
}

void VXSettings_UploadsViewController::saveZonePosition(int item) {
    if (item < 0 || item >= texts::zonePositionItems().size())
        return;
    m_zonePosition = item;
    m_services.stores.plain.setInteger(kZonePosition, item);
    synchronize();
    if (m_services.invalidateDraggingWindow)
        m_services.invalidateDraggingWindow();
}

void VXSettings_UploadsViewController::saveRandomizeSelect(int item) {
    m_randomize = item >= 1 && item <= 4 ? item : 0;
    storeSecure(kRandomize, qint64(m_randomize));
    synchronize();
}

void VXSettings_UploadsViewController::saveRandomPartSlider(int length) {
    // Any position shows; only 1 to 42 is stored.
    m_shownLength = length;
    m_slider = length;
    if (storableLength(length))
        storeSecure(kRandomLength, qint64(length));
    synchronize();
}

void VXSettings_UploadsViewController::saveUrlShortenerMatrix(int item) {
    if (item < 0 || item >= texts::shortenerItems().size())
        return;
    m_shortener = item;
    storeSecureBool(kShortener, item != 0);
    storeSecureBool(kShortenerCustom, item == 3);
    storeSecureBool(kShortenerTezlo, item == 2);
    synchronize();
}

void VXSettings_UploadsViewController::saveEndpoint(const QString& text) {
    if (text == m_endpoint)
        return;
    m_endpoint = text;
    storeSecure(kEndpoint, text);
    synchronize();
}

void VXSettings_UploadsViewController::saveParameter(const QString& text) {
    if (text == m_parameter)
        return;
    m_parameter = text;
    storeSecure(kParameter, text);
    synchronize();
}

void VXSettings_UploadsViewController::saveMethod(int item) {
    if (item < 0 || item >= texts::methodItems().size())
        return;
    m_method = item;
    storeSecure(kMethod, qint64(item));
    synchronize();
}

void VXSettings_UploadsViewController::setSheet(const QString& sheet) {
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

void VXSettings_UploadsViewController::openRandomPanel() {
    setSheet(kRandomizePanel);
    Q_EMIT sheetRequested(kRandomizePanel);
}

void VXSettings_UploadsViewController::openShortenerPanel() {
    setSheet(kShortenerPanel);
    Q_EMIT sheetRequested(kShortenerPanel);
}

void VXSettings_UploadsViewController::closeRandomPanel() {
    setSheet({});
    Q_EMIT endSheetRequested();
}

void VXSettings_UploadsViewController::closeShortenerPanel() {
    setSheet({});
    Q_EMIT endSheetRequested();
}

void VXSettings_UploadsViewController::openHelp(const QString& path) {
    if (m_services.urls)
        m_services.urls->open(knowledgeBaseUrl(path));
}

void VXSettings_UploadsViewController::zoneHelpAction() {
    openHelp(kZoneHelp);
}
void VXSettings_UploadsViewController::hashHelpAction() {
    openHelp(kHashHelp);
}
void VXSettings_UploadsViewController::userGuide() {
    openHelp(kShortenerHelp);
}

} // namespace sv
