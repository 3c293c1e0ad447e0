#include "app/StatusItemModel.h"

#include "app/VXAppDelegate.h"
#include "app/VXDockProgress.h"
#include "platform/Dispatch.h"
#include "platform/NotificationNames.h"

#include <QPointer>
#include <cmath>

namespace sv {

namespace {

const QString kIdleToolTip = QStringLiteral("Skyvessel");

} // namespace

StatusItemModel::StatusItemModel(Environment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)) {
    m_revert.setSingleShot(true);
    m_revert.setInterval(2000);
    connect(&m_revert, &QTimer::timeout, this, &StatusItemModel::updateMenuBarIcon);
    m_toolTip = kIdleToolTip;

    // Notifications may come from a transfer's thread; the model lives on the main thread.
    QPointer<StatusItemModel> self(this);
    auto onMain = [self](std::function<void(StatusItemModel&)> fn) {
        return [self, fn](const Notification& n) {
            Q_UNUSED(n);
            dispatch::mainOrNow([self, fn] {
                if (self)
                    fn(*self);
            });
        };
    };
    auto observe = [this](const QString& name, NotificationCenter::Handler handler) {
        m_observers.push_back(std::make_unique<ScopedObserver>(name, std::move(handler)));
    };
    observe(notes::updateMenuBarIcon, onMain([](StatusItemModel& m) { m.updateMenuBarIcon(); }));
    observe(notes::updateMenuBarIconWithCachedPercentage,
            onMain([](StatusItemModel& m) { m.updateMenuBarIconWithCachedPercentage(); }));
    observe(notes::setStatusMenubarIcon, [self](const Notification& n) {
        const QString name = n.userInfo.value(QStringLiteral("iconName")).toString();
        dispatch::mainOrNow([self, name] {
            if (self)
                self->setStatusMenubarIcon(name);
        });
    });
    observe(notes::updateMenuBarIconWithPercentage, [self](const Notification& n) {
        const double p = n.userInfo.value(QStringLiteral("percentage")).toString().toDouble();
        dispatch::mainOrNow([self, p] {
            if (self)
                self->updateMenuBarIconWithPercentage(p);
        });
    });
    observe(notes::uploadStart, onMain([](StatusItemModel& m) {
                m.m_cachedPercentage = QStringLiteral("0");
                m.show(VXAppDelegate::getIconName(QStringLiteral("0"), m.m_env.isDarkMenubar()), false);
                m.setToolTip(QStringLiteral("Skyvessel: uploading…"));
            }));
    updateMenuBarIcon();
}

StatusItemModel::~StatusItemModel() = default;

QString StatusItemModel::iconName() const {
    return m_active ? VXAppDelegate::getIconName(QStringLiteral("alt"), m_env.isDarkMenubar()) : m_image;
}

void StatusItemModel::setPopoverActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    if (!active) {
        // Closing restores the cached progress while uploading, else the idle icon.
        if (m_env.isUploading())
            updateMenuBarIconWithCachedPercentage();
        else
            updateMenuBarIcon();
    }
    Q_EMIT iconChanged();
}

void StatusItemModel::show(const QString& name, bool isTemplate) {
    if (name == m_image && isTemplate == m_template)
        return;
    m_image = name;
    m_template = isTemplate;
    Q_EMIT iconChanged();
}

void StatusItemModel::setZippingStatus(const QString& title) {
    if (title == m_zipping)
        return;
    m_zipping = title;
    Q_EMIT toolTipChanged();
}

void StatusItemModel::setToolTip(const QString& text) {
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    Q_EMIT toolTipChanged();
}

void StatusItemModel::updateMenuBarIcon() {
    const bool dark = m_env.isDarkMenubar();
    const bool uploading = m_env.isUploading();
    QString name = VXAppDelegate::getIconName(uploading ? QStringLiteral("0") : QString(), dark);
    const bool offline = !m_env.internetReachable();
    if (offline)
        name = VXAppDelegate::getIconName(QStringLiteral("nonet"), dark);
    show(name, true);
    setToolTip(offline ? QStringLiteral("Skyvessel: offline")
                       : uploading ? QStringLiteral("Skyvessel: uploading…") : kIdleToolTip);
}

void StatusItemModel::setStatusMenubarIcon(const QString& iconName) {
    const bool dark = m_env.isDarkMenubar();
    if ((iconName == QLatin1String("menu-success") || iconName == QLatin1String("menu-error")) && showsDockIcon())
        VXDockProgress::sharedInstance().resetProgress();
    if (iconName == QLatin1String("menu-success")) {
        show(VXAppDelegate::getIconName(QStringLiteral("success"), dark), false);
        setToolTip(QStringLiteral("Skyvessel: uploaded"));
    } else if (iconName == QLatin1String("menu-error")) {
        show(VXAppDelegate::getIconName(QStringLiteral("error"), dark), false);
        setToolTip(QStringLiteral("Skyvessel: the upload failed"));
    } else {
        show(iconName, true);
    }
    m_revert.start();
}

bool StatusItemModel::showsDockIcon() const {
    return m_env.showDockIcon && m_env.showDockIcon();
}

int StatusItemModel::nearestTen(double percentage) {
    return static_cast<int>(std::floor(percentage / 10.0 + 0.5)) * 10;
}

void StatusItemModel::updateMenuBarIconWithPercentage(double percentage) {
    const int n = nearestTen(percentage);
    if (showsDockIcon())
        VXDockProgress::sharedInstance().setProgress(n / 100.0);
    m_cachedPercentage = QString::number(n);
    show(VXAppDelegate::getIconName(m_cachedPercentage, m_env.isDarkMenubar()), false);
    setToolTip(QStringLiteral("Skyvessel: uploading… %1 %").arg(qRound(percentage)));
}

void StatusItemModel::updateMenuBarIconWithCachedPercentage() {
    show(VXAppDelegate::getIconName(m_cachedPercentage, m_env.isDarkMenubar()), false);
}

} // namespace sv
