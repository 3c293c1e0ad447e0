#include "settings/UploadPreferenceTables.h"

#include "links/ShortenerSettings.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>

namespace sv::uploadtables {

namespace {

constexpr std::array<qint64, 10> kDeletionDays{-1, 1, 3, 5, 7, 30, 90, 180, 270, 365};
// Item index → stored value; the inverse is computed.
constexpr std::array<qint64, 11> kShortenerValues{0, 1, 2, 7, 4, 5, 6, 9, 10, 3, 8};

QString hostOf(const shortener::Setting& setting) {
    const QString value = shortener::value(setting);
    const QString host = QUrl(value).host();
    return host.isEmpty() ? value : host;
}

} // namespace

QStringList randomizeItems() {
    return {QStringLiteral("Off"),       QStringLiteral("Random suffix"),
            QStringLiteral("Randomize"), QStringLiteral("Timestamp suffix"),
            QStringLiteral("Timestamp"), QStringLiteral("Mnemonic"),
            QStringLiteral("UUID")};
}

QString randomizeSample(qint64 choice, const QString& separator) {
    static const QStringList formats{
        QStringLiteral("Screen%@Shot%@2023%@01%@01.png"),
        QStringLiteral("Screen%@Shot%@2023%@01%@01%@YKg2ykPG.png"),
        QStringLiteral("YKg2ykPG.png"),
        QStringLiteral("Screen%@Shot%@2023%@01%@01%@1676807202.png"),
        QStringLiteral("1676807202.png"),
        QStringLiteral("towline%@snap%@peroxidized%@maltsters.png"),
        QStringLiteral("239b3cd1%@50b4%@4551%@b643%@fe14945edd03.png")};
    const qsizetype at = choice >= 1 && choice <= 6 ? choice : 0;
    QString sample = formats.at(at);
    return sample.replace(QStringLiteral("%@"), separator);
}

bool randomizeTakesLength(qint64 choice) {
    return choice == 1 || choice == 2;
}

bool isStorableRandomLength(qint64 length) {
    return length >= 1 && length <= 100;
}

qint64 shownRandomLength(qint64 stored) {
    return isStorableRandomLength(stored) ? stored : 12;
}

QStringList replacementItems() {
    return {QStringLiteral("- (dash)"), QStringLiteral("_ (underscore)")};
}

QString separatorFor(qint64 replacement) {
    if (replacement == 1)
        return QStringLiteral("_");
    if (replacement == 2)
        return QStringLiteral("+");
    return QStringLiteral("-");
}

QStringList automaticDeletionTypeItems() {
    return {QStringLiteral("Do not delete"), QStringLiteral("Upload History"),
            QStringLiteral("Upload History & Server")};
}

QStringList automaticDeletionItems() {
    return {QStringLiteral("Never"),          QStringLiteral("After 1 day"),
            QStringLiteral("After 3 days"),   QStringLiteral("After 5 days"),
            QStringLiteral("After 7 days"),   QStringLiteral("After 30 days"),
            QStringLiteral("After 90 days"),  QStringLiteral("After 6 months"),
            QStringLiteral("After 9 months"), QStringLiteral("After 1 year")};
}

qint64 automaticDeletionIndexToDays(qint64 index) {
    return index >= 0 && index < qint64(kDeletionDays.size()) ? kDeletionDays[index] : -1;
}

qint64 automaticDeletionDaysToIndex(qint64 days) {
    for (qsizetype i = 1; i < qsizetype(kDeletionDays.size()); ++i)
        if (kDeletionDays[i] == days)
            return i;
    return 0;
}

QString automaticDeletionHelp(qint64 kind) {
    switch (kind) {
    case 0:
        return QStringLiteral(
            "If automatic file deletion is enabled, uploaded files will be deleted from upload "
            "history (and optionally also from the server) after a certain amount of days. This "
            "only works while Skyvessel is running.");
    case 1:
        return QStringLiteral(
            "Uploaded files will be automatically deleted from the upload history after the "
            "selected amount of time. This only works while Skyvessel is running. This does not "
            "delete the files from the server.");
    case 2:
        return QStringLiteral(
            "Uploaded files will be automatically deleted from the upload history as well as "
            "from the server after the selected amount of time. This only works while Skyvessel "
            "is running and if the connection that was used to upload the file still exists, is "
            "active and supports file deletion. Please note that this might irreversibly delete "
            "the files from the server.");
    default:
        return {};
    }
}

QStringList zoneSizeItems() {
    return {QStringLiteral("small"), QStringLiteral("large")};
}

QStringList zonePositionItems() {
    return {QStringLiteral("left-top"),     QStringLiteral("left-center"),
            QStringLiteral("left-bottom"),  QStringLiteral("right-top"),
            QStringLiteral("right-center"), QStringLiteral("right-bottom"),
            QStringLiteral("top-left"),     QStringLiteral("top-center"),
            QStringLiteral("top-right"),    QStringLiteral("center")};
}

QStringList earlyCopyFormItems() {
    return {QStringLiteral("Plain URL"), QStringLiteral("Markdown")};
}

QStringList shortenerItems() {
    const QString dub =
        hostOf(shortener::kDubWeb).remove(QRegularExpression(QStringLiteral("^app\\.")));
    return {QStringLiteral("Off"),
            shortener::value(shortener::kTezloDefaultHost),
            QStringLiteral("Rebrandly"),
            QStringLiteral("TinyURL"),
            shortener::value(shortener::kBitlyDomain),
            hostOf(shortener::kShortioApi).remove(QRegularExpression(QStringLiteral("^api\\."))),
            hostOf(shortener::kKuttApi),
            dub + QStringLiteral(" (legacy)"),
            dub,
            QStringLiteral("Custom (simple)…"),
            QStringLiteral("Custom (advanced)…")};
}

qint64 shortenerItemToValue(qint64 item) {
    return item >= 0 && item < qint64(kShortenerValues.size()) ? kShortenerValues[item] : 0;
}

qint64 shortenerValueToItem(qint64 value) {
    for (qsizetype i = 0; i < qsizetype(kShortenerValues.size()); ++i)
        if (kShortenerValues[i] == value)
            return i;
    return 0;
}

bool shortenerConfigurable(qint64 value) {
    return value >= 1 && value <= 10;
}

} // namespace sv::uploadtables
