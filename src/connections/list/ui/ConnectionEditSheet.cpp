#include "connections/list/ui/ConnectionEditSheet.h"

#include "connections/list/SettingsConnectionsViewController.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "connections/wizard/WizardPageFactory.h"
#include "connections/wizard/ui/WizardPageWidgets.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace sv::connectioneditsheet {

QDialog* create(const QString& pageIdentifier, const QVariantMap& record, QWidget* parent) {
    auto* sheet = new QDialog(parent);
    sheet->setObjectName(QStringLiteral("editConnectionSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    WizardManageConnectionViewController* pageModel =
        WizardPageFactory::create(pageIdentifier, sheet);
    QWidget* content =
        pageModel ? WizardPageWidgets::create(pageIdentifier, pageModel, sheet) : nullptr;
    if (!content) {
        delete sheet;
        return nullptr;
    }
    pageModel->initWithConnection(record);
    sheet->setWindowTitle(dict::getString(record, connkeys::name));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QObject::connect(pageModel, &WizardManageConnectionViewController::closeRequested, sheet,
                     &QDialog::accept);
    // The form scrolls inside the page: room for its usual fields, within the screen.
    QSize size(560, 600);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    sheet->resize(size);
    return sheet;
}

QDialog* forKey(const QString& key, QWidget* parent) {
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    if (key.isEmpty() || record.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Connection to edit does not exist: %1").arg(key));
        return nullptr;
    }
    record.insert(connkeys::key, key);
    const QString page = SettingsConnectionsViewController::editPageForType(
        dict::getString(record, connkeys::uploadMethod));
    QDialog* sheet = page.isEmpty() ? nullptr : create(page, record, parent);
    if (!sheet)
        SV_LOG_INFO(QStringLiteral("No page edits the %1 connection %2")
                        .arg(dict::getString(record, connkeys::uploadMethod), key));
    return sheet;
}

} // namespace sv::connectioneditsheet
