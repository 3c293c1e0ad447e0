#include "connections/list/ConnectionUploadPreferences.h"

#include "links/VXLandingPageService.h"
#include "settings/UploadPreferenceTables.h"
#include "store/ConnectionDefaults.h"

namespace sv {

namespace {

const QString kRandomize = QStringLiteral("randomizeFilenames");
const QString kHash = QStringLiteral("appendFilehash");
const QString kLanding = QStringLiteral("landingPage");
const QString kLandingType = QStringLiteral("LandingPageType");
const QString kCustomLandingType = QStringLiteral("CustomLandingPageType");
const QString kShortener = QStringLiteral("shortener_5");
const QString kEncrypt = QStringLiteral("encryptUploads");
const QString kDeletionType = QStringLiteral("automaticFileDeletionType");
const QString kDeletionDays = QStringLiteral("automaticFileDeletionDays");
const QString kFilenameConfig = QStringLiteral("filenameConfig");

QString withoutEllipsis(QString title) {
    if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title;
}

} // namespace

QStringList ConnectionUploadPreferences::randomizeItems() {
    return uploadtables::randomizeItems();
}

QStringList ConnectionUploadPreferences::segmentItems() {
    return {QStringLiteral("Use default"), QStringLiteral("Off"), QStringLiteral("On")};
}

QStringList ConnectionUploadPreferences::designItems() {
    QStringList items{QStringLiteral("Use Default")};
    for (qint64 i = 0; i < 5; ++i)
        items << VXLandingPageService::nameForCustomLandingPageType(i);
    return items;
}

QStringList ConnectionUploadPreferences::shortenerItems() {
    QStringList items{QStringLiteral("Use default")};
    for (const QString& title : uploadtables::shortenerItems())
        items << withoutEllipsis(title);
    return items;
}

QStringList ConnectionUploadPreferences::deletionTypeItems() {
    return {QStringLiteral("Use default"), QStringLiteral("Do not delete"),
            QStringLiteral("Upload History"), QStringLiteral("Upload History & Server")};
}

QStringList ConnectionUploadPreferences::deletionDaysItems() {
    QStringList items{QStringLiteral("Use default")};
    items << uploadtables::automaticDeletionItems();
    return items;
}

QString ConnectionUploadPreferences::randomizeSample(int item) {
    return uploadtables::randomizeSample(item, QStringLiteral("-"));
}

qint64 ConnectionUploadPreferences::shortenerItemToValue(int item) {
    return uploadtables::shortenerItemToValue(item - 1);
}

int ConnectionUploadPreferences::shortenerValueToItem(qint64 value) {
    const qint64 item = uploadtables::shortenerValueToItem(value);
    // The table answers 0 ("Off") for a value it does not know as well as for 0 itself.
    if (uploadtables::shortenerItemToValue(item) != value)
        return 0;
    return static_cast<int>(item) + 1;
}

bool ConnectionUploadPreferences::hasLandingPages(const QString& uploadMethod) {
    static const QStringList without{
        QStringLiteral("drive"),      QStringLiteral("drive2"),    QStringLiteral("onedrive"),
        QStringLiteral("wetransfer"), QStringLiteral("box"),       QStringLiteral("flickr"),
        QStringLiteral("pcloud"),     QStringLiteral("nextcloud"), QStringLiteral("kdrive"),
        QStringLiteral("koofr"),      QStringLiteral("zoho"),      QStringLiteral("horizon"),
        QStringLiteral("dropbox"),    QStringLiteral("icloud"),    QStringLiteral("fastmail"),
        QStringLiteral("imgbb"),      QStringLiteral("imgur"),     QStringLiteral("vgy")};
    return !without.contains(uploadMethod);
}

UploadPreferenceSelection ConnectionUploadPreferences::load(const QString& c,
                                                            const ConnectionDefaults& d) {
    UploadPreferenceSelection s;
    auto segment = [&](const QString& key, bool secret) {
        if (!d.keyExists(key, c))
            return 0;
        const bool on = secret ? d.secretBoolForKey(key, c) : d.boolForKey(key, c);
        return on ? 2 : 1;
    };
    s.hash = segment(kHash, false);
    s.landingPage = segment(kLanding, true);
    s.encryption = segment(kEncrypt, false);
    if (d.keyExists(kCustomLandingType, c)) {
        const qint64 design = d.integerForKey(kCustomLandingType, c);
        s.design = design >= 0 && design < 5 ? static_cast<int>(design) + 1 : 0;
    }
    const qint64 randomize = d.secretIntegerForKey(kRandomize, c);
    s.randomize = randomize >= 1 && randomize <= 6 ? static_cast<int>(randomize) : 0;
    if (d.keyExists(kShortener, c))
        s.shortener = shortenerValueToItem(d.integerForKey(kShortener, c));
    if (d.keyExists(kDeletionDays, c))
        s.deletionDays = static_cast<int>(uploadtables::automaticDeletionDaysToIndex(
                             d.integerForKey(kDeletionDays, c))) +
                         1;
    if (d.keyExists(kDeletionType, c)) {
        const qint64 type = d.integerForKey(kDeletionType, c);
        s.deletionType = type >= 0 && type <= 2 ? static_cast<int>(type) + 1 : 0;
    }
    return s;
}

void ConnectionUploadPreferences::save(const QString& c, const UploadPreferenceSelection& s,
                                       const UploadPreferenceSelection& loaded,
                                       ConnectionDefaults d) {
    if (c.isEmpty())
        return;
    auto segment = [&](const QString& key, int value, bool secret) {
        if (value <= 0 || value > 2) {
            d.removeObjectForKey(key, c);
        } else if (secret) {
            d.setSecretBool(value == 2, key, c);
        } else {
            d.setBool(value == 2, key, c);
        }
    };
    segment(kHash, s.hash, false);
    segment(kLanding, s.landingPage, true);
    // Every other control shows what is stored; this one cannot show a value outside its
    // items, so an untouched choice leaves the stored value alone.
    if (s.randomize != loaded.randomize || !d.keyExists(kRandomize, c))
        d.setSecretInteger(s.randomize >= 0 && s.randomize <= 6 ? s.randomize : 0, kRandomize, c);
    if (s.shortener <= 0)
        d.removeObjectForKey(kShortener, c);
    else
        d.setInteger(shortenerItemToValue(s.shortener), kShortener, c);
    segment(kEncrypt, s.encryption, false);
    if (s.design <= 0 || s.design > 5) {
        d.removeObjectForKey(kLandingType, c);
        d.removeObjectForKey(kCustomLandingType, c);
    } else {
        d.setInteger(0, kLandingType, c);
        d.setInteger(s.design - 1, kCustomLandingType, c);
    }
    const qint64 days = uploadtables::automaticDeletionIndexToDays(s.deletionDays - 1);
    if (s.deletionType <= 0 || s.deletionType > 3)
        d.removeObjectForKey(kDeletionType, c);
    else
        d.setInteger(s.deletionType - 1, kDeletionType, c);
    if (s.deletionDays <= 0)
        d.removeObjectForKey(kDeletionDays, c);
    else
        d.setInteger(days, kDeletionDays, c);
}

QStringList ConnectionUploadPreferences::resetKeys() {
    return {kShortener,   kRandomize,    kHash,         kLanding,       kCustomLandingType,
            kLandingType, kDeletionType, kDeletionDays, kFilenameConfig};
}

void ConnectionUploadPreferences::reset(const QString& c, ConnectionDefaults d) {
    if (c.isEmpty())
        return;
    for (const QString& key : resetKeys())
        d.removeObjectForKey(key, c);
}

} // namespace sv
