#include "app/ui/TrayIcon.h"

#include "app/AfterTrayIcon.h"
#include "app/MenuBarIcons.h"
#include "app/ShellTexts.h"
#include "app/StatusItemModel.h"
#include "app/StatusMenuModel.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SystemTrayHosts.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/XEmbedTrayIcon.h"
#include "popover/DropMime.h"
#include "popover/DropRouter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolTip>

namespace sv {

namespace {

constexpr int kBalloonMilliseconds = 10000;

// The icon of our own where an XEmbed tray is what the desktop has.
bool useEmbeddedIcon() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && XEmbedTrayIcon::wanted();
}

} // namespace

TrayIcon::TrayIcon(StatusItemModel& item, StatusMenuModel& menu, DropSink* drops, QObject* parent)
    : QObject(parent)
    , m_item(item)
    , m_menuModel(menu)
    , m_menu(std::make_unique<QMenu>())
    , m_drops(drops) {
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    m_menu->setWindowTitle(shelltexts::statusMenuWindowTitle());
    // Its items are made just after the icon shows (and again at each opening).
    aftertrayicon::run(this, [this] { rebuildMenu(); });
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        // The menu and the popover are never open together.
        NotificationCenter::defaultCenter().post(notes::closePopover);
        rebuildMenu();
        m_item.setPopoverActive(true);
    });
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { m_item.setPopoverActive(false); });
    connect(&m_menuModel, &StatusMenuModel::chooseFileRequested, this, [this] {
        auto* dialog =
            new QFileDialog(nullptr, StatusMenuModel::chooseFileTitle(), QDir::homePath());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& path) { m_menuModel.uploadChosenFile(path); });
        // A folder is uploaded too (zipped): the one selected, else the one shown.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            QPushButton* folder = buttons->addButton(StatusMenuModel::chooseFolderTitle(),
                                                     QDialogButtonBox::ActionRole);
            folder->setObjectName(QStringLiteral("chooseFolder"));
            connect(folder, &QPushButton::clicked, dialog, [this, dialog] {
                QString path = dialog->directory().absolutePath();
                const QStringList selected = dialog->selectedFiles();
                if (!selected.isEmpty() && QFileInfo(selected.first()).isDir())
                    path = selected.first();
                dialog->close();
                m_menuModel.uploadChosenFile(path);
            });
        }
        dialog->open();
    });
    connect(&m_menuModel, &StatusMenuModel::chooseImageRequested, this, [this] {
        auto* dialog =
            new QFileDialog(nullptr, StatusMenuModel::chooseImageMessage(), QDir::homePath());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setMimeTypeFilters(StatusMenuModel::imageTypes());
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& path) { m_menuModel.annotateChosenImage(path); });
        dialog->open();
    });
    connect(&m_menuModel, &StatusMenuModel::quitRequested, this, [] { QCoreApplication::exit(0); });

    if (useEmbeddedIcon()) {
        m_embedded = std::make_unique<XEmbedTrayIcon>();
        m_embedded->setWindowTitle(shelltexts::applicationName());
        // One toggle per left press (Ctrl held too: that gives no menu); the menu on the right
        // button, which closes the popover as it opens.
        connect(m_embedded.get(), &XEmbedTrayIcon::leftPressed, this,
                [] { NotificationCenter::defaultCenter().post(notes::TogglePopover); });
        connect(m_embedded.get(), &XEmbedTrayIcon::menuRequested, this, &TrayIcon::showMenu);
        connect(m_embedded.get(), &XEmbedTrayIcon::dropped, this, &TrayIcon::drop);
    } else {
        m_tray = std::make_unique<QSystemTrayIcon>();
        m_tray->setContextMenu(m_menu.get());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [](QSystemTrayIcon::ActivationReason reason) {
                    // A left click opens the popover; the right button keeps the menu.
                    if (reason == QSystemTrayIcon::Trigger)
                        NotificationCenter::defaultCenter().post(notes::TogglePopover);
                });
    }
    connect(&m_item, &StatusItemModel::iconChanged, this, &TrayIcon::refreshIcon);
    connect(&m_item, &StatusItemModel::toolTipChanged, this, [this] {
        if (m_embedded)
            m_embedded->setToolTip(m_item.toolTip());
        else
            m_tray->setToolTip(m_item.toolTip());
    });
    // A theme switch changes which drawing suits the panel.
    qApp->installEventFilter(this);
    refreshIcon();
    if (m_embedded) {
        m_embedded->setToolTip(m_item.toolTip());
        m_embedded->dock();
    } else {
        m_tray->setToolTip(m_item.toolTip());
        m_tray->show();
    }
}

TrayIcon::~TrayIcon() {
    qApp->removeEventFilter(this);
    if (m_tray)
        m_tray->hide();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
    return QObject::eventFilter(watched, event);
}

void TrayIcon::rebuildMenu() {
    menus::rebuild(*m_menu, StatusMenuModel::rows(),
                   [this](const QString& name) { m_menuModel.trigger(name); });
}

void TrayIcon::refreshIcon() {
    const QImage image = menubaricons::image(m_item.iconName(), 64);
    // A missing drawing keeps the icon that is there.
    if (image.isNull())
        return;
    const QIcon icon(QPixmap::fromImage(image));
    if (m_embedded)
        m_embedded->setIcon(icon);
    else
        m_tray->setIcon(icon);
}

bool TrayIcon::trayOnDesktop() {
    if (systemtray::statusNotifierWatcherPresent())
        return true;
    return QGuiApplication::platformName() == QLatin1String("xcb") && XEmbedTrayIcon::trayPresent();
}

bool TrayIcon::trayOnDesktopForIcon() const {
    return m_embedded || trayOnDesktop();
}

bool TrayIcon::isShown() const {
    if (m_embedded)
        return m_embedded->isDocked();
    return QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible();
}

bool TrayIcon::showMessage(const QString& title, const QString& body) {
    if (!isShown())
        return false;
    if (m_embedded) {
        // The embedded icon's balloon: a tip under it for as long as Qt's balloon stays.
        QToolTip::showText(m_embedded->globalGeometry().bottomLeft(),
                           shelltexts::trayBalloon(title, body), m_embedded.get(), {},
                           kBalloonMilliseconds);
        return true;
    }
    m_tray->showMessage(title, body, m_tray->icon(), kBalloonMilliseconds);
    return true;
}

QRect TrayIcon::geometry() const {
    return m_embedded ? m_embedded->globalGeometry() : m_tray->geometry();
}

void TrayIcon::showMenu() {
    const QRect place = geometry();
    m_menu->popup(place.isValid() && !place.isEmpty() ? place.bottomLeft() : QCursor::pos());
}

void TrayIcon::drop(const QMimeData* data, Qt::KeyboardModifiers modifiers, bool overIcon) {
    if (!m_drops || !data)
        return;
    const DropInput input = dropmime::input(*data, DropTarget::StatusItem, modifiers, overIcon);
    SV_LOG_INFO(QStringLiteral("Drop on the tray icon: %1 file(s), %2 text(s), %3 link(s)")
                    .arg(input.paths.size())
                    .arg(input.textItems)
                    .arg(input.url.isEmpty() ? 0 : 1));
    droprouter::route(input, *m_drops);
}

} // namespace sv
