#include "connections/pages/WizardS3ViewController.h"

#include "connections/pages/PageControls.h"
#include "connections/pages/PageTexts.h"
#include "platform/BrowserService.h"
#include "platform/Log.h"
#include "transports/ProviderHosts.h"
#include "transports/s3/S3RegionTable.h"

namespace sv {

namespace {

const QString kRegionBox = QStringLiteral("combobox_region");

} // namespace

WizardS3ViewController::WizardS3ViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("s3"), parent)
    , m_rows(S3RegionTable::pageRows()) {
    // Row 1 is the global endpoint as this installation knows it.
    m_rows[0].host = providerhosts::value(providerhosts::s3GlobalHost());
}

QString WizardS3ViewController::providerName() const {
    return pagetexts::s3Title();
}

const QList<S3Region>& WizardS3ViewController::regionComboBoxData() const {
    return m_rows;
}

QStringList WizardS3ViewController::regionNames() const {
    QStringList names;
    for (const S3Region& row : m_rows)
        names << row.displayName;
    return names;
}

int WizardS3ViewController::numberOfItemsInComboBox(const QString& box) const {
    return box == kRegionBox ? int(m_rows.size()) : 0;
}

QString WizardS3ViewController::objectValueForItemAtIndex(const QString& box, int index) const {
    if (box != kRegionBox || index < 0 || index >= m_rows.size())
        return {};
    return m_rows.at(index).displayName;
}

template <class T> void WizardS3ViewController::change(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    Q_EMIT formChanged();
}

void WizardS3ViewController::setBucket(const QString& v) {
    change(m_bucket, v);
}
void WizardS3ViewController::setAccessKey(const QString& v) {
    change(m_accessKey, v);
}
void WizardS3ViewController::setSecretKey(const QString& v) {
    change(m_secretKey, v);
}
void WizardS3ViewController::setRegion(int row) {
    change(m_region, row >= 0 && row < m_rows.size() ? row : -1);
}
void WizardS3ViewController::setStorageClass(int item) {
    change(m_storageClass, item >= 0 && item <= 2 ? item : 0);
}
void WizardS3ViewController::setAlias(const QString& v) {
    change(m_alias, v);
}
void WizardS3ViewController::setSsl(bool v) {
    change(m_ssl, v);
}
void WizardS3ViewController::setPathStyle(bool v) {
    change(m_pathStyle, v);
}
void WizardS3ViewController::setAcl(bool v) {
    change(m_acl, v);
}
void WizardS3ViewController::setPresigned(bool v) {
    change(m_presigned, v);
}
void WizardS3ViewController::setReducedRedundancy(bool v) {
    change(m_rr, v);
}
void WizardS3ViewController::setIntelligentTiering(bool v) {
    change(m_it, v);
}

void WizardS3ViewController::mutuallyExclusiveButtonAction(const QString& sender) {
    if (sender == QLatin1String("rr"))
        setIntelligentTiering(false);
    else if (sender == QLatin1String("it"))
        setReducedRedundancy(false);
}

void WizardS3ViewController::showConnection() {
    const Dict& record = connection();
    m_bucket = dict::getString(record, QStringLiteral("s3_bucket"));
    m_accessKey = dict::getString(record, QStringLiteral("s3_access_key"));
    const QString host =
        S3RegionTable::canonicalHost(dict::getString(record, QStringLiteral("s3_region")));
    m_alias = dict::getString(record, QStringLiteral("s3_alias"));
    m_secretKey = storedSecret();
    m_ssl = dict::getBool(record, QStringLiteral("s3_ssl"));
    m_rr = dict::getBool(record, QStringLiteral("s3_reducedRedundancy"));
    m_it = dict::getBool(record, QStringLiteral("s3_intelligentTiering"));
    m_pathStyle = dict::getBool(record, QStringLiteral("s3_pathStyle"));
    m_acl = dict::getBool(record, QStringLiteral("s3_acl"));
    m_presigned = dict::getBool(record, QStringLiteral("s3_presigned"));
    // The first row whose host is exactly the stored one; none when no row has it.
    m_region = -1;
    if (!host.isEmpty())
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.at(i).host == host) {
                m_region = i;
                break;
            }
    m_storageClass = m_rr ? 1 : m_it ? 2 : 0;
}

bool WizardS3ViewController::validateInput() {
    QList<MissingField> missing;
    if (m_bucket.isEmpty())
        missing << MissingField{pagecontrols::textfield_bucketname, pagetexts::bucket()};
    if (m_accessKey.isEmpty())
        missing << MissingField{pagecontrols::textfield_accessKey, pagetexts::accessKey()};
    if (m_secretKey.isEmpty())
        missing << MissingField{pagecontrols::textfield_secretKey, pagetexts::secretKey()};
    if (missing.isEmpty())
        return true;
    showMissingFields(missing);
    return false;
}

void WizardS3ViewController::save() {
    const QString host = m_rows.at(m_region >= 0 ? m_region : 0).host;
    Dict& record = recordForSave(m_bucket);
    record.insert(QStringLiteral("s3_bucket"), m_bucket);
    record.insert(QStringLiteral("s3_access_key"), m_accessKey);
    record.insert(QStringLiteral("s3_alias"), m_alias);
    stageSecret(m_secretKey);
    record.insert(QStringLiteral("s3_ssl"), m_ssl);
    record.insert(QStringLiteral("s3_reducedRedundancy"), m_storageClass == 1);
    record.insert(QStringLiteral("s3_intelligentTiering"), m_storageClass == 2);
    record.insert(QStringLiteral("s3_pathStyle"), m_pathStyle);
    record.insert(QStringLiteral("s3_region"), host);
    record.insert(QStringLiteral("s3_acl"), m_acl);
    record.insert(QStringLiteral("s3_presigned"), m_presigned);
}

QString WizardS3ViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral("/set-up-an-upload-connection/amazon-s3.html"));
}

void WizardS3ViewController::learnMorePlaceholders() {
    const QString url = knowledgeBaseArticle(
        QStringLiteral("/set-up-an-upload-connection/upload-path-placeholders.html"));
    if (const Status opened = browser::openUrl(url); !opened)
        SV_LOG_WARNING(QStringLiteral("Could not open %1: %2").arg(url, opened.error().message));
}

} // namespace sv
