#include "app/ui/TrayIcon.h"

#include "app/MenuBarIcons.h"
#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace sv {

TrayIcon::TrayIcon(StatusItemModel& item, StatusMenuModel& menu, QObject* parent)
    : QObject(parent), m_item(item), m_menuModel(menu), m_menu(std::make_unique<QMenu>()),
      m_tray(std::make_unique<QSystemTrayIcon>()) {
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    for (const StatusMenuItem& entry : StatusMenuModel::items()) {
        if (entry.name.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry.title);
        action->setObjectName(entry.name);
        const QString name = entry.name;
        connect(action, &QAction::triggered, this, [this, name] { m_menuModel.trigger(name); });
    }
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { m_item.setPopoverActive(true); });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { m_item.setPopoverActive(false); });
    connect(&m_menuModel, &StatusMenuModel::chooseFileRequested, this, [this] {
        auto* dialog = new QFileDialog(nullptr, QStringLiteral("Select File to Upload"), QDir::homePath());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::DontUseNativeDialog, false);
        dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& path) { m_menuModel.uploadChosenFile(path); });
        dialog->open();
    });
    connect(&m_menuModel, &StatusMenuModel::quitRequested, this, [] { QCoreApplication::exit(0); });

    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A left click opens the popover; the right button keeps the menu.
        if (reason == QSystemTrayIcon::Trigger)
            NotificationCenter::defaultCenter().post(notes::TogglePopover);
    });
    connect(&m_item, &StatusItemModel::iconChanged, this, &TrayIcon::refreshIcon);
    connect(&m_item, &StatusItemModel::toolTipChanged, this, [this] { m_tray->setToolTip(m_item.toolTip()); });
    refreshIcon();
    m_tray->setToolTip(m_item.toolTip());
    m_tray->show();
}

TrayIcon::~TrayIcon() {
    m_tray->hide();
}

void TrayIcon::refreshIcon() {
    const QImage image = menubaricons::image(m_item.iconName(), 64);
    // A missing drawing keeps the icon that is there.
    if (!image.isNull())
        m_tray->setIcon(QIcon(QPixmap::fromImage(image)));
}

void TrayIcon::showMenu() {
    const QRect place = m_tray->geometry();
    m_menu->popup(place.isValid() && !place.isEmpty() ? place.bottomLeft() : QCursor::pos());
}

} // namespace sv
