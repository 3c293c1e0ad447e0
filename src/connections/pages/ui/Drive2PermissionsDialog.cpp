#include "connections/pages/ui/Drive2PermissionsDialog.h"

#include "connections/pages/Drive2PermissionsSheet.h"
#include "platform/ui/Bindings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace sv {

Drive2PermissionsDialog::Drive2PermissionsDialog(Drive2PermissionsSheet* model, QWidget* parent)
    : DialogWindow(model, parent) {
    setObjectName(QStringLiteral("drive2-permissions"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    contentLayout()->addLayout(form);

    auto* kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("permissionType"));
    kind->addItems(model->typeTitles());
    bindProperty(kind, model, &Drive2PermissionsSheet::changed,
                 [kind, model] { kind->setCurrentIndex(model->typeIndex()); });
    connect(kind, &QComboBox::activated, model, &Drive2PermissionsSheet::setTypeIndex);
    form->addRow(model->prompt(), kind);

    auto* address = new QLineEdit(this);
    address->setObjectName(QStringLiteral("permissionAddress"));
    address->setMinimumWidth(220);
    bindLineEdit(address, model, &Drive2PermissionsSheet::address,
                 &Drive2PermissionsSheet::setAddress, &Drive2PermissionsSheet::changed);
    bindEnabled(address, model, &Drive2PermissionsSheet::addressEnabled,
                &Drive2PermissionsSheet::changed);
    bindPlaceholder(address, model, &Drive2PermissionsSheet::addressPlaceholder,
                    &Drive2PermissionsSheet::changed);
    form->addRow(QString(), address);

    QPushButton* cancel =
        buttonBox()->addButton(model->cancelTitle(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* save = buttonBox()->addButton(model->saveTitle(), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, model, &Drive2PermissionsSheet::saveAction);
    connect(cancel, &QPushButton::clicked, model, &Drive2PermissionsSheet::cancelAction);
    // Escape and the close button cancel as the button does.
    QPointer<Drive2PermissionsSheet> sheet(model);
    connect(this, &QDialog::rejected, this, [sheet] {
        if (sheet)
            sheet->cancelAction();
    });
    // A sheet of the page goes with the page (the dialog owns a sheet given without a parent).
    if (model->parent() != this)
        connect(model, &QObject::destroyed, this, &QDialog::close);
}

} // namespace sv
