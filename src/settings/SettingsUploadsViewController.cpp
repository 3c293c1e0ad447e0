#include "settings/SettingsUploadsViewController.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/ShortenerSheetsModel.h"
#include "settings/UploadPreferenceTables.h"
#include "settings/UploadsTexts.h"
#include "store/services/ManageFilenameViewModel.h"

#include <QPointer>
#include <algorithm>

namespace sv {

namespace {

Alert makeAlert(const QString& title, const QString& text, const QStringList& buttons,
                AlertStyle style) {
    Alert alert;
    alert.title = title;
    alert.text = text;
    alert.buttons = buttons;
    alert.style = style;
    return alert;
}

using Kind = SettingsUploadsViewController::Kind;

const QString kRandomLengthKey = QStringLiteral("randomizeFilenamesLength");
const QString kEncryptKey = QStringLiteral("encryptUploads");
const QString kExpertKey = QStringLiteral("settingsExpertMode");
const QString kMarkitdown = QStringLiteral("markitdown");

// Help articles of the user guide.
const QString kHashHelp = QStringLiteral("/how-to/how-to-use-integrity-hashes.html");
const QString kOverrideHelp =
    QStringLiteral("/how-to/how-to-set-upload-preferences-per-connection.html");
const QString kEncryptionHelp = QStringLiteral("/how-to/how-to-use-upload-encryption.html");
const QString kZoneHelp = QStringLiteral("/how-to/how-to-use-the-drop-zone.html");
const QString kMarkitdownHelp = QStringLiteral("/how-to/how-to-convert-office-files-to-html.html");

} // namespace

const QList<SettingsUploadsViewController::Control>& SettingsUploadsViewController::controls() {
    static const QList<Control> table{
        {QStringLiteral("randomize"), Kind::PopUp, QStringLiteral("randomizeFilenames"), true},
        {QStringLiteral("replacement"), Kind::PopUp, QStringLiteral("filenameSpaceReplacement"),
         false},
        {QStringLiteral("zip"), Kind::Check, QStringLiteral("zipMultipleFiles"), false},
        {QStringLiteral("markdown"), Kind::Check, QStringLiteral("markdown"), true},
        {QStringLiteral("email"), Kind::Check, QStringLiteral("convertEml"), false},
        {QStringLiteral("markitdown"), Kind::Check, QStringLiteral("useMarkitdown"), false},
        {QStringLiteral("heic"), Kind::Check, QStringLiteral("convertHeic"), false},
        {QStringLiteral("connection"), Kind::Check, QStringLiteral("alwaysAskForConnection"), true},
        {QStringLiteral("clipboard"), Kind::Check, QStringLiteral("copyBeforeComplete"), true},
        {QStringLiteral("earlyCopyForm"), Kind::PopUp,
         QStringLiteral("copyBeforeFinishURLorMarkdown"), false},
        {QStringLiteral("open"), Kind::Check, QStringLiteral("openAfterUpload"), false},
        {QStringLiteral("doNotCopy"), Kind::Check, QStringLiteral("doNotCopyURLAfterUpload"),
         false},
        {QStringLiteral("hash"), Kind::Check, QStringLiteral("appendFilehash"), false},
        {QStringLiteral("dnd"), Kind::Check, QStringLiteral("enableDNDForRecording"), false},
        {QStringLiteral("automaticDeletionType"), Kind::PopUp,
         QStringLiteral("automaticFileDeletionType"), false},
        {QStringLiteral("automaticDeletion"), Kind::PopUp,
         QStringLiteral("automaticFileDeletionDays"), false},
        {QStringLiteral("zone"), Kind::Check, QStringLiteral("zone"), false},
        {QStringLiteral("zoneSize"), Kind::PopUp, QStringLiteral("zoneSize"), false},
        {QStringLiteral("zonePosition"), Kind::PopUp, QStringLiteral("zonePosition"), false},
        {QStringLiteral("zoneAboveMenuBar"), Kind::Check, QStringLiteral("zoneAboveMenubar"),
         false},
        {QStringLiteral("wiggle"), Kind::Check, QStringLiteral("wiggleZone"), false},
        {QStringLiteral("shortener"), Kind::PopUp, QStringLiteral("shortener_5"), false},
    };
    return table;
}

const SettingsUploadsViewController::Control*
SettingsUploadsViewController::control(const QString& name) {
    for (const Control& c : controls())
        if (c.name == name)
            return &c;
    return nullptr;
}

int SettingsUploadsViewController::shortenerSheetNamed(const QString& name) {
    const QString prefix = QStringLiteral("shortener-");
    if (!name.startsWith(prefix))
        return 0;
    bool ok = false;
    const int value = name.mid(prefix.size()).toInt(&ok);
    return ok && value >= 1 && value <= 10 ? value : 0;
}

SettingsUploadsViewController::SettingsUploadsViewController(QObject* parent)
    : SettingsUploadsViewController(SettingsPageServices::standard(), parent) {}

SettingsUploadsViewController::SettingsUploadsViewController(SettingsPageServices services,
                                                             QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {
    m_zoneAvailable = !m_services.dragsVisible || m_services.dragsVisible();
    m_shortener = new ShortenerSheetsModel(m_services, this);
    updateSettings();
    QPointer<SettingsUploadsViewController> self(this);
    m_observers.push_back(std::make_unique<ScopedObserver>(
        ManageFilenameViewModel::kCloseNotification, [self](const Notification&) {
            dispatch::main([self] {
                if (self)
                    Q_EMIT self->endSheetRequested();
            });
        }));
    m_observers.push_back(
        std::make_unique<ScopedObserver>(notes::DUB_REGISTER_OAUTH, [self](const Notification& n) {
            const Dict info = n.userInfo;
            dispatch::main([self, info] {
                if (self)
                    self->m_shortener->dubRegisterOauth(info);
            });
        }));
}

SettingsUploadsViewController::~SettingsUploadsViewController() = default;

qint64 SettingsUploadsViewController::read(const Control& c) const {
    return c.encrypted ? m_services.stores.secure.integerForKey(c.key)
                       : m_services.stores.plain.integerForKey(c.key);
}

void SettingsUploadsViewController::write(const Control& c, qint64 value) {
    if (c.kind == Kind::Check) {
        if (c.encrypted)
            m_services.stores.secure.setBool(c.key, value != 0);
        else
            m_services.stores.plain.setBool(c.key, value != 0);
    } else if (c.encrypted) {
        m_services.stores.secure.setInteger(c.key, value);
    } else {
        m_services.stores.plain.setInteger(c.key, value);
    }
}

void SettingsUploadsViewController::updateSettings() {
    for (const Control& c : controls()) {
        if (c.kind == Kind::Check) {
            const bool on = c.encrypted ? m_services.stores.secure.boolForKey(c.key)
                                        : m_services.stores.plain.boolForKey(c.key);
            m_values.insert(c.name, on ? 1 : 0);
        }
    }
    const auto inRange = [](qint64 value, qint64 last) {
        return value >= 0 && value <= last ? value : 0;
    };
    m_values.insert(QStringLiteral("randomize"),
                    inRange(read(*control(QStringLiteral("randomize"))), 6));
    m_values.insert(QStringLiteral("replacement"),
                    read(*control(QStringLiteral("replacement"))) == 1 ? 1 : 0);
    m_values.insert(QStringLiteral("earlyCopyForm"),
                    read(*control(QStringLiteral("earlyCopyForm"))) != 0 ? 1 : 0);
    m_values.insert(QStringLiteral("zonePosition"),
                    inRange(read(*control(QStringLiteral("zonePosition"))), 9));
    m_values.insert(QStringLiteral("zoneSize"),
                    inRange(read(*control(QStringLiteral("zoneSize"))), 1));
    m_values.insert(QStringLiteral("automaticDeletionType"),
                    inRange(read(*control(QStringLiteral("automaticDeletionType"))), 2));
    m_values.insert(QStringLiteral("automaticDeletion"),
                    uploadtables::automaticDeletionDaysToIndex(
                        read(*control(QStringLiteral("automaticDeletion")))));
    const qint64 shortener = read(*control(QStringLiteral("shortener")));
    m_values.insert(QStringLiteral("shortener"), shortener >= 0 && shortener <= 10
                                                     ? uploadtables::shortenerValueToItem(shortener)
                                                     : 0);
    m_encryptionOn = m_services.stores.plain.boolForKey(kEncryptKey);
    Q_EMIT valuesChanged();
    for (const Control& c : controls())
        Q_EMIT controlChanged(c.name);
}

QVariant SettingsUploadsViewController::value(const QString& name) const {
    const Control* c = control(name);
    if (!c)
        return {};
    const qint64 v = m_values.value(name);
    return c->kind == Kind::Check ? QVariant(v != 0) : QVariant(int(v));
}

QVariant SettingsUploadsViewController::displayValue(const QString& name) const {
    const Control* c = control(name);
    if (!c)
        return {};
    if (c->kind == Kind::Check)
        return m_values.value(name) != 0;
    return items(name).value(int(m_values.value(name)));
}

QStringList SettingsUploadsViewController::items(const QString& name) const {
    using namespace uploadtables;
    if (name == QLatin1String("randomize"))
        return randomizeItems();
    if (name == QLatin1String("replacement"))
        return replacementItems();
    if (name == QLatin1String("earlyCopyForm"))
        return earlyCopyFormItems();
    if (name == QLatin1String("automaticDeletionType"))
        return automaticDeletionTypeItems();
    if (name == QLatin1String("automaticDeletion"))
        return automaticDeletionItems();
    if (name == QLatin1String("zoneSize"))
        return zoneSizeItems();
    if (name == QLatin1String("zonePosition"))
        return zonePositionItems();
    if (name == QLatin1String("shortener"))
        return shortenerItems();
    return {};
}

QString SettingsUploadsViewController::title(const QString& name) const {
    using namespace uploadstexts;
    static const QHash<QString, QString (*)()> titles{
        {QStringLiteral("randomize"), randomizeLabel},
        {QStringLiteral("replacement"), replacementLabel},
        {QStringLiteral("zip"), check_zip},
        {QStringLiteral("markdown"), check_markdown},
        {QStringLiteral("email"), check_email},
        {QStringLiteral("markitdown"), check_markitdown},
        {QStringLiteral("heic"), check_heic},
        {QStringLiteral("connection"), check_connection},
        {QStringLiteral("clipboard"), check_clipboard},
        {QStringLiteral("earlyCopyForm"), earlyCopyLabel},
        {QStringLiteral("open"), check_open},
        {QStringLiteral("doNotCopy"), check_doNotCopy},
        {QStringLiteral("hash"), check_hash},
        {QStringLiteral("dnd"), check_dnd},
        {QStringLiteral("automaticDeletionType"), deletionTypeLabel},
        {QStringLiteral("automaticDeletion"), deletionDelayLabel},
        {QStringLiteral("zone"), check_zone},
        {QStringLiteral("zoneSize"), zoneSizeLabel},
        {QStringLiteral("zonePosition"), zonePositionLabel},
        {QStringLiteral("zoneAboveMenuBar"), check_zoneAboveMenuBar},
        {QStringLiteral("wiggle"), check_wiggle},
        {QStringLiteral("shortener"), shortenerLabel},
    };
    const auto found = titles.constFind(name);
    return found == titles.cend() ? QString() : (*found)();
}

QString SettingsUploadsViewController::toolTip(const QString& name) const {
    using namespace uploadstexts;
    static const QHash<QString, QString (*)()> tips{
        {QStringLiteral("markdown"), tip_markdown},
        {QStringLiteral("randomize"), tip_randomize},
        {QStringLiteral("shortener"), tip_shortener},
        {QStringLiteral("automaticDeletionType"), tip_deletionType},
        {QStringLiteral("automaticDeletion"), tip_deletion},
        {QStringLiteral("clipboard"), tip_clipboard},
        {QStringLiteral("open"), tip_open},
        {QStringLiteral("doNotCopy"), tip_doNotCopy},
        {QStringLiteral("dnd"), tip_dnd},
        {QStringLiteral("zip"), tip_zip},
        {QStringLiteral("connection"), tip_connection},
        {QStringLiteral("zone"), tip_zone},
        {QStringLiteral("zoneSize"), tip_zoneSize},
        {QStringLiteral("zonePosition"), tip_zonePosition},
        {QStringLiteral("email"), tip_email},
    };
    const auto found = tips.constFind(name);
    return found == tips.cend() ? QString() : (*found)();
}

QString SettingsUploadsViewController::zoneUnavailableReason() const {
    return m_zoneAvailable ? QString() : uploadstexts::zoneUnavailable();
}

bool SettingsUploadsViewController::isEnabled(const QString& name) const {
    if (name == QLatin1String("earlyCopyForm"))
        return m_values.value(QStringLiteral("clipboard")) != 0;
    if (name == QLatin1String("automaticDeletion"))
        return m_values.value(QStringLiteral("automaticDeletionType")) != 0;
    if (name == QLatin1String("markitdown"))
        return !m_checkingMarkitdown;
    return control(name) != nullptr;
}

bool SettingsUploadsViewController::setValue(const QString& name, const QVariant& value) {
    const Control* c = control(name);
    if (!c)
        return false;
    qint64 v = 0;
    if (c->kind == Kind::Check) {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().toLower();
            if (text != QLatin1String("true") && text != QLatin1String("false") &&
                text != QLatin1String("1") && text != QLatin1String("0") &&
                text != QLatin1String("on") && text != QLatin1String("off"))
                return false;
            v = (text == QLatin1String("true") || text == QLatin1String("1") ||
                 text == QLatin1String("on"))
                    ? 1
                    : 0;
        } else {
            v = value.toBool() ? 1 : 0;
        }
    } else {
        const QStringList list = items(name);
        bool isNumber = false;
        const qint64 index = value.toLongLong(&isNumber);
        if (isNumber && value.typeId() != QMetaType::QString) {
            v = index;
        } else {
            v = list.indexOf(value.toString());
            if (v < 0 && value.toString().toLongLong(&isNumber) >= 0 && isNumber)
                v = value.toString().toLongLong();
        }
        if (v < 0 || v >= list.size())
            return false;
    }
    if (name == kMarkitdown) {
        saveMarkitdown(v != 0);
        return true;
    }
    const bool zoneMoved =
        (name == QLatin1String("zonePosition") || name == QLatin1String("zoneSize")) &&
        m_values.value(name) != v;
    set(name, v);
    save();
    // The zone's window is built anew for its new place or size.
    if (zoneMoved)
        m_services.invalidateDraggingWindow();
    return true;
}

void SettingsUploadsViewController::set(const QString& name, qint64 value) {
    if (m_values.value(name) == value && m_values.contains(name))
        return;
    m_values.insert(name, value);
    Q_EMIT controlChanged(name);
}

void SettingsUploadsViewController::save() {
    UserDefaults& plain = m_services.stores.plain;
    // Switching the drop zone on asks for no accessibility trust: X11 has no such prompt.
    if (m_values.value(QStringLiteral("automaticDeletionType")) == 0)
        set(QStringLiteral("automaticDeletion"), 0);
    for (const Control& c : controls()) {
        if (c.name == kMarkitdown)
            continue;
        qint64 stored = m_values.value(c.name);
        if (c.name == QLatin1String("automaticDeletion"))
            stored = uploadtables::automaticDeletionIndexToDays(stored);
        else if (c.name == QLatin1String("shortener"))
            stored = uploadtables::shortenerItemToValue(stored);
        write(c, stored);
    }
    m_services.setUpWiggle();
    plain.synchronize();
    Q_EMIT valuesChanged();
    Q_EMIT controlChanged(QStringLiteral("earlyCopyForm"));
    Q_EMIT controlChanged(QStringLiteral("automaticDeletion"));
}

void SettingsUploadsViewController::saveMarkitdown(bool on) {
    const QString key = control(kMarkitdown)->key;
    if (!on) {
        set(kMarkitdown, 0);
        m_services.stores.plain.setBool(key, false);
        return;
    }
    set(kMarkitdown, 1);
    m_checkingMarkitdown = true;
    Q_EMIT valuesChanged();
    Q_EMIT controlChanged(kMarkitdown);
    QPointer<SettingsUploadsViewController> self(this);
    auto lookup = m_services.isCommandAvailable;
    dispatch::global(dispatch::QoS::Default, [self, lookup] {
        const bool found = lookup(QStringLiteral("markitdown"));
        dispatch::main([self, found] {
            if (!self)
                return;
            self->m_checkingMarkitdown = false;
            const QString markitdownKey = control(kMarkitdown)->key;
            if (found) {
                self->m_services.stores.plain.setBool(markitdownKey, true);
            } else {
                self->set(kMarkitdown, 0);
                Alert alert = makeAlert(
                    uploadstexts::markitdownMissingTitle(), uploadstexts::markitdownMissingText(),
                    {uploadstexts::openUserGuide(), uploadstexts::cancel()}, AlertStyle::Warning);
                alert.identifier = QStringLiteral("markitdownMissing");
                alert.window = QStringLiteral("SettingsWindow");
                auto urls = self->m_services.urls;
                self->m_services.alerts->show(alert, [urls](const AlertResponse& response) {
                    if (response.buttonIndex == 0 && urls)
                        urls->open(knowledgeBaseUrl(kMarkitdownHelp));
                });
            }
            Q_EMIT self->valuesChanged();
            Q_EMIT self->controlChanged(kMarkitdown);
        });
    });
}

QString SettingsUploadsViewController::randomizeSample() const {
    return uploadtables::randomizeSample(
        m_values.value(QStringLiteral("randomize")),
        uploadtables::separatorFor(
            m_services.stores.plain.integerForKey(control(QStringLiteral("replacement"))->key)));
}

bool SettingsUploadsViewController::randomizeLengthEnabled() const {
    return uploadtables::randomizeTakesLength(m_values.value(QStringLiteral("randomize")));
}

bool SettingsUploadsViewController::shortenerConfigureEnabled() const {
    return uploadtables::shortenerConfigurable(
        uploadtables::shortenerItemToValue(m_values.value(QStringLiteral("shortener"))));
}

QString SettingsUploadsViewController::automaticDeletionHelp() const {
    return uploadtables::automaticDeletionHelp(
        m_values.value(QStringLiteral("automaticDeletionType")));
}

bool SettingsUploadsViewController::automaticDeletionMarkVisible() const {
    return m_values.value(QStringLiteral("automaticDeletionType")) != 0;
}

void SettingsUploadsViewController::setAvailableScreenHeight(int height) {
    if (height == m_screenHeight)
        return;
    m_screenHeight = height;
    Q_EMIT scrollChanged();
}

int SettingsUploadsViewController::scrollHeight() const {
    const double cap = 0.85 * m_screenHeight;
    return m_screenHeight > 0 && kDesignHeight > cap ? int(cap) : kDesignHeight;
}

bool SettingsUploadsViewController::scrollBounces() const {
    return m_screenHeight > 0 && kDesignHeight > 0.85 * m_screenHeight;
}

void SettingsUploadsViewController::setRandomLength(int length) {
    if (uploadtables::isStorableRandomLength(length)) {
        m_services.stores.secure.setInteger(kRandomLengthKey, length);
        m_services.stores.plain.synchronize();
    }
    m_randomLength = length;
    Q_EMIT randomLengthChanged();
}

QString SettingsUploadsViewController::randomLengthLabel() const {
    return uploadstexts::randomLengthLabel(m_randomLength);
}

void SettingsUploadsViewController::setEncryptUploads(bool on) {
    if (m_encryptSheet == on)
        return;
    m_encryptSheet = on;
    Q_EMIT encryptUploadsChanged();
}

void SettingsUploadsViewController::toggleExpertMode(bool on) {
    m_services.stores.plain.setBool(kExpertKey, on);
    Q_EMIT valuesChanged(); // the toggle shows on again
}

void SettingsUploadsViewController::openRandomLengthSheet() {
    m_randomLength = int(
        uploadtables::shownRandomLength(m_services.stores.secure.integerForKey(kRandomLengthKey)));
    Q_EMIT randomLengthChanged();
    Q_EMIT sheetRequested(QStringLiteral("randomLength"));
}

void SettingsUploadsViewController::openEncryptionSheet() {
    setEncryptUploads(m_services.stores.plain.boolForKey(kEncryptKey));
    Q_EMIT sheetRequested(QStringLiteral("encryption"));
}

void SettingsUploadsViewController::closeEncryptionSheet() {
    m_services.stores.plain.setBool(kEncryptKey, m_encryptSheet);
    m_encryptionOn = m_encryptSheet;
    Q_EMIT valuesChanged();
    Q_EMIT endSheetRequested();
}

void SettingsUploadsViewController::openAutomaticDeletionSheet() {
    Q_EMIT sheetRequested(QStringLiteral("automaticDeletion"));
}

void SettingsUploadsViewController::manageFilenameConfig() {
    Q_EMIT manageFilenameRequested();
}

void SettingsUploadsViewController::configureShortener() {
    const qint64 value =
        uploadtables::shortenerItemToValue(m_values.value(QStringLiteral("shortener")));
    m_services.stores.plain.setInteger(control(QStringLiteral("shortener"))->key, value);
    if (value == 0)
        return;
    m_shortener->open(int(value));
    Q_EMIT shortenerSheetRequested(int(value));
}

void SettingsUploadsViewController::openActivityLog() {
    m_services.openWindow(QStringLiteral("activity-log"));
}

void SettingsUploadsViewController::openScheduledDeletions() {
    m_services.openWindow(QStringLiteral("scheduled-deletions"));
}

void SettingsUploadsViewController::openHelp(const QString& path) {
    if (m_services.urls)
        m_services.urls->open(knowledgeBaseUrl(path));
}

void SettingsUploadsViewController::openHashHelp() {
    openHelp(kHashHelp);
}
void SettingsUploadsViewController::openOverrideHelp() {
    openHelp(kOverrideHelp);
}
void SettingsUploadsViewController::openEncryptionHelp() {
    openHelp(kEncryptionHelp);
}
void SettingsUploadsViewController::openZoneHelp() {
    openHelp(kZoneHelp);
}

} // namespace sv
