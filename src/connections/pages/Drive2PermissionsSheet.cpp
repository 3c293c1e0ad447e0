#include "connections/pages/Drive2PermissionsSheet.h"

#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

namespace sv {

namespace {
const QString kType = QStringLiteral("googledrive_permissions_type");
const QString kAddress = QStringLiteral("googledrive_permissions_emaildomain");
} // namespace

const QStringList& Drive2PermissionsSheet::types() {
    static const QStringList kTypes{QStringLiteral("anyone"), QStringLiteral("user"),
                                    QStringLiteral("group"), QStringLiteral("domain")};
    return kTypes;
}

Drive2PermissionsSheet::Drive2PermissionsSheet(const Dict& record, QObject* parent)
    : WindowModel(pagetexts::googleDrivePermissionsTitle(), QSize(400, 120), parent)
    , m_record(record) {
    setKeepsGeometry(false);
    m_index = std::max<int>(0, static_cast<int>(types().indexOf(dict::getString(record, kType))));
    m_address = m_index > 0 ? dict::getString(record, kAddress) : QString();
}

QStringList Drive2PermissionsSheet::typeTitles() const {
    return pagetexts::googleDrivePermissionTypes();
}

void Drive2PermissionsSheet::setTypeIndex(int index) {
    if (index < 0 || index >= types().size() || index == m_index)
        return;
    m_index = index;
    if (m_index == 0)
        m_address.clear();
    Q_EMIT changed();
}

bool Drive2PermissionsSheet::setPermissionType(const QString& type) {
    const auto index = types().indexOf(type);
    if (index < 0)
        return false;
    setTypeIndex(static_cast<int>(index));
    return true;
}

void Drive2PermissionsSheet::setAddress(const QString& address) {
    if (address == m_address || (!addressEnabled() && !address.isEmpty()))
        return;
    m_address = address;
    Q_EMIT changed();
}

QString Drive2PermissionsSheet::prompt() const {
    return pagetexts::googleDrivePermissionsPrompt();
}

QString Drive2PermissionsSheet::addressPlaceholder() const {
    if (m_index == 0)
        return {};
    return permissionType() == QLatin1String("domain") ? pagetexts::googleDriveDomainPlaceholder()
                                                       : pagetexts::googleDriveEmailPlaceholder();
}

QString Drive2PermissionsSheet::saveTitle() const {
    return pagetexts::save();
}

QString Drive2PermissionsSheet::cancelTitle() const {
    return pagetexts::cancel();
}

bool Drive2PermissionsSheet::saveAction() {
    const QString address = m_address.trimmed();
    if (m_index > 0 && address.isEmpty()) {
        Alert alert;
        alert.identifier = QStringLiteral("drive2.permissionAddressMissing");
        alert.title = pagetexts::googleDrivePermissionsMissing();
        alert.buttons = {pagetexts::ok()};
        alert.style = AlertStyle::Warning;
        alert.window = QStringLiteral("wizard");
        m_refusal = alert.title;
        AlertService::shared()->show(alert);
        return false;
    }
    m_record.insert(kType, permissionType());
    m_record.insert(kAddress, address);
    const QString key = dict::getString(m_record, connkeys::key);
    const QString type = permissionType();
    // Only the two fields change: what else is stored now stays as it is.
    const Status stored = VXCoreDataService::sharedInstance().updateConnections(
        [&](Dict& connections, QString&) -> Status {
            if (key.isEmpty() || !connections.contains(key))
                return makeError(kAppErrorDomain, 1,
                                 QStringLiteral("The connection is not stored."));
            Dict record = connections.value(key).toMap();
            record.insert(kType, type);
            record.insert(kAddress, address);
            connections.insert(key, record);
            return {};
        });
    if (!stored) {
        SV_LOG_ERROR(QStringLiteral("Google Drive: the sharing could not be stored: %1")
                         .arg(stored.error().message));
        m_refusal = stored.error().message;
        showWarning(QStringLiteral("drive2.permissionNotStored"), m_refusal, {}, {pagetexts::ok()});
        return false;
    }
    Q_EMIT saved(m_record);
    close();
    return true;
}

} // namespace sv
