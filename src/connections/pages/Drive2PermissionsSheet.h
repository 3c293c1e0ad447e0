#pragma once

// The sharing sheet of a Google Drive connection: with whom each uploaded file is shared. Four
// kinds in this order: anyone with the link, a user, a group (by e-mail address) and a domain;
// the address field is empty and disabled for the first. Save refuses a user, group or domain
// without an address ("An email address or domain needs to be entered for this type of
// permission.") and keeps the sheet open; otherwise it writes `googledrive_permissions_type`
// and `googledrive_permissions_emaildomain` into the stored record and closes. The stored kind
// maps back to its entry when the sheet opens (anything else is the first).

#include "platform/Dict.h"
#include "platform/WindowModel.h"

#include <QStringList>

namespace sv {

class Drive2PermissionsSheet : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QStringList typeTitles READ typeTitles CONSTANT)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY changed)
    Q_PROPERTY(QString permissionType READ permissionType WRITE setPermissionType NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(bool addressEnabled READ addressEnabled NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder NOTIFY changed)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
public:
    // The stored values of the four kinds, by entry.
    static const QStringList& types();

    // `record` is the connection as the page holds it (its `key` names the stored one).
    explicit Drive2PermissionsSheet(const Dict& record, QObject* parent = nullptr);

    QStringList typeTitles() const;
    int typeIndex() const { return m_index; }
    // Also clears the address for the first kind.
    void setTypeIndex(int index);
    QString permissionType() const { return types().value(m_index); }
    // One of types(); false for anything else.
    bool setPermissionType(const QString& type);
    QString address() const { return m_address; }
    void setAddress(const QString& address);
    bool addressEnabled() const { return m_index > 0; }
    QString prompt() const;
    QString addressPlaceholder() const;
    QString saveTitle() const;
    QString cancelTitle() const;

    const Dict& record() const { return m_record; }
    // What the last refused save told the user.
    QString refusal() const { return m_refusal; }

    // Checks and stores; true when the sheet closed. A refusal has shown its alert.
    Q_INVOKABLE bool saveAction();
    Q_INVOKABLE void cancelAction() { close(); }

Q_SIGNALS:
    void changed();
    // The record was stored with the new permission.
    void saved(const sv::Dict& record);

private:
    Dict m_record;
    int m_index = 0;
    QString m_address;
    QString m_refusal;
};

} // namespace sv
