#include "popover/ConnectionChooserModel.h"

#include "platform/UserDefaults.h"
#include "popover/ChooserTexts.h"
#include "popover/PopoverLook.h"
#include "store/VXCoreDataService.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace sv {

namespace {

const QString kShowDetailsKey = QStringLiteral("showUploadSummaryDetails");
const QString kDeletionDaysKey = QStringLiteral("automaticFileDeletionDays");
// The letters of rows 10 to 31: the alphabet without the toggle keys d, e, l and s.
const QString kRowLetters = QStringLiteral("abcfghijkmnopqrtuvwxyz");

std::optional<bool> overrideOf(const QString& state) {
    if (state == choosertexts::toggleNone())
        return std::nullopt;
    return state == choosertexts::toggleOn();
}

} // namespace

ConnectionChooserModel::ConnectionChooserModel(const List& records, const QString& filename,
                                               qint64 numberOfFiles, QObject* parent)
    : WindowModel(choosertexts::windowTitle(), QSize(600, 230), parent)
    , m_rows(rowsFor(records))
    , m_filename(filename)
    , m_hasFilename(!filename.isEmpty())
    , m_numberOfFiles(numberOfFiles)
    , m_landingPage(choosertexts::toggleNone())
    , m_urlShortener(choosertexts::toggleNone())
    , m_automaticDeletion(choosertexts::toggleNone())
    , m_encryption(choosertexts::toggleNone())
    , m_openedAt(QDateTime::currentDateTimeUtc())
    , m_showDetails(UserDefaults::standard().boolForKey(kShowDetailsKey)) {
    if (m_hasFilename) {
        m_originalFilename = filename;
        m_originalExtension = QFileInfo(filename).suffix();
    }
    const qint64 days = UserDefaults::standard().integerForKey(kDeletionDaysKey);
    m_expiryDate = m_openedAt.addSecs(days < 1 ? 604800 : days * 86400);
    setInitialSize(QSize(width(), height()));
    setKeepsGeometry(false);
}

List ConnectionChooserModel::chooserRecords() {
    const VXCoreDataService& store = VXCoreDataService::sharedInstance();
    List records = store.getChooserConnections();
    return records.isEmpty() ? store.getConnectionsDictionaryCorrectlySorted() : records;
}

QList<ChooserRow> ConnectionChooserModel::rowsFor(const List& records) {
    QList<ChooserRow> rows;
    for (const QVariant& value : records) {
        const Dict record = dict::toDict(value);
        ChooserRow row;
        row.id = dict::getString(record, QStringLiteral("key"));
        row.type = dict::getString(record, QStringLiteral("uploadMethod"));
        row.imageName = popoverlook::bigImageNameForConnection(record);
        row.name = dict::getString(record, QStringLiteral("name"));
        row.shortcutIndex = rows.size() + 1;
        row.shortcut = shortcutForRow(row.shortcutIndex);
        rows << row;
    }
    return rows;
}

QString ConnectionChooserModel::shortcutForRow(qint64 index) {
    if (index >= 1 && index <= 9)
        return QString::number(index);
    if (index >= 10 && index - 10 < kRowLetters.size())
        return kRowLetters.mid(index - 10, 1);
    return QStringLiteral("a");
}

int ConnectionChooserModel::baseHeightFor(qsizetype rows) {
    if (rows < 4)
        return 230;
    return rows < 6 ? 300 : 400;
}

QString ConnectionChooserModel::nextToggleState(const QString& state) {
    if (state == choosertexts::toggleNone())
        return choosertexts::toggleOff();
    if (state == choosertexts::toggleOff())
        return choosertexts::toggleOn();
    return choosertexts::toggleNone();
}

void ConnectionChooserModel::setFilename(const QString& name) {
    if (name == m_filename)
        return;
    m_filename = name;
    Q_EMIT filenameChanged();
}

void ConnectionChooserModel::setFilenameIsFocused(bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT filenameIsFocusedChanged();
}

void ConnectionChooserModel::setEditing(bool editing) {
    if (editing == m_editing)
        return;
    m_editing = editing;
    Q_EMIT isEditingFilenameChanged();
}

void ConnectionChooserModel::setOverriding(bool overriding) {
    if (overriding == m_overriding)
        return;
    m_overriding = overriding;
    Q_EMIT isOverridingFilenameChanged();
}

void ConnectionChooserModel::setToggle(QString& toggle, const QString& state) {
    const QString value = toggleStates().contains(state) ? state : choosertexts::toggleNone();
    if (value == toggle)
        return;
    const int before = height();
    toggle = value;
    Q_EMIT togglesChanged();
    if (height() != before)
        Q_EMIT heightChanged();
}

void ConnectionChooserModel::setExpiryDate(const QDateTime& date) {
    QDateTime value = date.isValid() ? date.toUTC() : m_expiryDate;
    if (value.toLocalTime().date() < minimumExpiryDate().toLocalTime().date())
        value =
            QDateTime(minimumExpiryDate().toLocalTime().date(), value.toLocalTime().time()).toUTC();
    if (value == m_expiryDate)
        return;
    m_expiryDate = value;
    Q_EMIT expiryDateChanged();
}

void ConnectionChooserModel::setShowDetails(bool show) {
    if (show == m_showDetails)
        return;
    m_showDetails = show;
    UserDefaults::standard().setBool(kShowDetailsKey, show);
    Q_EMIT showDetailsChanged();
    Q_EMIT heightChanged();
}

int ConnectionChooserModel::height() const {
    if (!m_showDetails)
        return baseHeight();
    return baseHeight() + (m_automaticDeletion == choosertexts::toggleOn() ? 102 : 84);
}

ConnectionChooserModel::Header ConnectionChooserModel::header() const {
    if (m_numberOfFiles >= 2)
        return Header::MultipleFiles;
    return m_hasFilename ? Header::NameRow : Header::Gap;
}

QString ConnectionChooserModel::detailsButtonTitle() const {
    return m_showDetails ? choosertexts::hideDetails() : choosertexts::showDetails();
}
QString ConnectionChooserModel::hintText() const {
    return choosertexts::hint();
}
QString ConnectionChooserModel::detailsExplanation() const {
    return choosertexts::detailsExplanation();
}
QString ConnectionChooserModel::landingPageTitle() const {
    return choosertexts::landingPageTitle();
}
QString ConnectionChooserModel::urlShortenerTitle() const {
    return choosertexts::urlShortenerTitle();
}
QString ConnectionChooserModel::automaticDeletionTitle() const {
    return choosertexts::automaticDeletionTitle();
}
QString ConnectionChooserModel::encryptionTitle() const {
    return choosertexts::encryptionTitle();
}
QString ConnectionChooserModel::filenamePlaceholder() const {
    return choosertexts::filenamePlaceholder();
}
QString ConnectionChooserModel::resetFilenameHelp() const {
    return choosertexts::resetFilenameHelp();
}
QString ConnectionChooserModel::filesText() const {
    return choosertexts::numberOfFiles(m_numberOfFiles);
}
QString ConnectionChooserModel::closeTitle() const {
    return choosertexts::close();
}
QString ConnectionChooserModel::dateFormat() const {
    return choosertexts::dateFormat();
}
QStringList ConnectionChooserModel::toggleStates() const {
    return choosertexts::toggleStates();
}

QString ConnectionChooserModel::previewIconName() const {
    static const QMimeDatabase mimes;
    if (QFileInfo(m_filename).suffix().isEmpty())
        return QStringLiteral("folder");
    return mimes.mimeTypeForFile(m_filename, QMimeDatabase::MatchExtension).iconName();
}

QString ConnectionChooserModel::genericPreviewIconName() const {
    static const QMimeDatabase mimes;
    if (QFileInfo(m_filename).suffix().isEmpty())
        return QStringLiteral("folder");
    return mimes.mimeTypeForFile(m_filename, QMimeDatabase::MatchExtension).genericIconName();
}

bool ConnectionChooserModel::pressKey(const QString& key) {
    if (m_focused || m_answered || key.size() != 1)
        return false;
    const QString k = key.toLower();
    if (k == QLatin1String("s"))
        setUrlShortenerState(nextToggleState(m_urlShortener));
    else if (k == QLatin1String("l"))
        setLandingPageState(nextToggleState(m_landingPage));
    else if (k == QLatin1String("d"))
        setAutomaticDeletionState(nextToggleState(m_automaticDeletion));
    else if (k == QLatin1String("e"))
        setEncryptionState(nextToggleState(m_encryption));
    else {
        // The first row with that key: "a" is row 10's, not that of a row beyond 31.
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].shortcut == k) {
                pick(i);
                return true;
            }
        return false;
    }
    return true;
}

ConnectionChooserSelection ConnectionChooserModel::selectionFor(int index) const {
    ConnectionChooserSelection selection;
    selection.connectionKey = m_rows.value(index).id;
    selection.forceLandingPage = overrideOf(m_landingPage);
    selection.forceUrlShortener = overrideOf(m_urlShortener);
    selection.forceAutomaticDeletion = overrideOf(m_automaticDeletion);
    if (m_overriding)
        selection.filename = m_filename;
    selection.forceExpiryDate = m_expiryDate;
    selection.forceEncryption = overrideOf(m_encryption);
    return selection;
}

void ConnectionChooserModel::pick(int index) {
    // A row without a key could not be uploaded to: it is no choice.
    if (m_answered || index < 0 || index >= m_rows.size() || m_rows[index].id.isEmpty())
        return;
    m_answered = true;
    Q_EMIT connectionSelected(selectionFor(index));
}

void ConnectionChooserModel::cancel() {
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT cancelled();
}

void ConnectionChooserModel::startEditing() {
    if (!m_hasFilename || header() != Header::NameRow)
        return;
    setEditing(true);
    setFilenameIsFocused(true);
}

void ConnectionChooserModel::confirmFilename() {
    // Only an edit in progress ends here: a click on the background leaves an untouched name
    // as it came.
    if (!m_hasFilename || !m_editing)
        return;
    setEditing(false);
    setFilenameIsFocused(false);
    QString name = m_filename;
    if (name.isEmpty())
        name = m_originalFilename;
    if (QFileInfo(name).suffix().isEmpty() && !m_originalExtension.isEmpty() &&
        !name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('.') + m_originalExtension;
    setFilename(name);
    setOverriding(true);
}

void ConnectionChooserModel::resetFilename() {
    setOverriding(false);
    setFilename(m_originalFilename);
}

} // namespace sv
